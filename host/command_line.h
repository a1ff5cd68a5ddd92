#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace navro::host {

// The UTF-8 form of a UTF-16 text; text that is not valid UTF-16 (an unpaired surrogate) gives
// the empty text.
std::string utf8FromUtf16(std::u16string_view text);

// The program's arguments without the program path, as UTF-8 texts, in order. On Windows they
// come from the process's wide command line (argc/argv are not used); elsewhere from argv, where
// an argument that is not valid UTF-8 becomes the empty text.
std::vector<std::string> commandLineArguments(int argc, char **argv);

// Whether the program is to run the video engine check instead of the application: the check's
// switch (platform::videoEngineCheckSwitch) is its one argument.
bool isVideoEngineCheck(const std::vector<std::string> &arguments);

} // namespace navro::host
