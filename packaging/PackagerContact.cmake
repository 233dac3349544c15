# Read by cpack as it makes the package: without an address for error reports
# configured, the maintainer is the person making the package, from DEBEMAIL
# (and DEBFULLNAME); with neither, cpack stops and says what to set.
if(NOT CPACK_PACKAGE_CONTACT)
  if("$ENV{DEBEMAIL}" STREQUAL "")
    message(FATAL_ERROR "The package needs a maintainer's address: set DEBEMAIL to yours "
                        "(DEBFULLNAME to your name) before cpack, or configure with "
                        "-DLORVENIX_BUG_ADDRESS=ADDRESS, which the About box then shows too")
  endif()
  set(packager "$ENV{DEBFULLNAME}")
  if(packager STREQUAL "")
    set(packager "Lorvenix packager")
  endif()
  set(CPACK_PACKAGE_CONTACT "${packager} <$ENV{DEBEMAIL}>")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
endif()
