#include "AboutText.h"

#include "ProgramVersion.h"

std::string AboutText(std::string_view bugAddress) {
    const std::string reportLine = bugAddress.empty()
                                       ? "Please report errors to whoever gave you this copy of Lorvenix"
                                       : "Please report errors to " + std::string(bugAddress);
    return std::string(ProgramVersion) + "\r\n" + std::string(29, '-') +
           "\r\n\r\nWritten by the Lorvenix developers\r\n" + reportLine;
}
