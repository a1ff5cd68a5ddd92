// Windows: the arguments come from the process's wide command line.
#include "host/command_line.h"

#include <shellapi.h>
#include <windows.h>

namespace navro::host {

std::vector<std::string> commandLineArguments(int, char **)
{
    std::vector<std::string> arguments;
    int count = 0;
    // Splits the process's own command line, so both parameters go unused; the result is a single
    // block that LocalFree releases below.
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return arguments;
    // Starts at 1 to leave out the program's name: "app a b" gives {a, b}.
    for (int i = 1; i < count; ++i) {
        const wchar_t *argument = split[i];
        arguments.push_back(utf8FromUtf16(
            std::u16string_view(reinterpret_cast<const char16_t *>(argument), wcslen(argument))));
    }
    LocalFree(split);
    return arguments;
}

} // namespace navro::host
