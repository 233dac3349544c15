// The About box's text: the program's name and version, a rule, an empty
// line, the author line and the line that says where to send reports of
// errors. The address is the one the build was configured with
// (LORVENIX_BUG_ADDRESS); a build that names none sends the user to the
// distributor of the copy instead of showing an address that reaches no one.
#pragma once

#include <string>
#include <string_view>

std::string AboutText(std::string_view bugAddress);
