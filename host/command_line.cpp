/*
 * Turns the program's arguments into UTF-8 texts and recognizes the one switch that selects the
 * video engine check. Text that cannot be converted becomes empty instead of being repaired.
 */
#include "host/command_line.h"

#include "app/platform/app_entry_point.h"

#include <QStringDecoder>

namespace navro::host {

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return {};
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
            // below as F0 9F 98 80. The extra increment skips the second half.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return {};
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

bool isVideoEngineCheck(const std::vector<std::string> &arguments)
{
    return arguments.size() == 1 && arguments.front() == platform::videoEngineCheckSwitch;
}

#ifndef Q_OS_WIN
std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const std::string_view raw(argv[i]);
        // Stateless makes a sequence cut off at the end of the argument count as an error.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(QByteArrayView(raw.data(), qsizetype(raw.size())));
        // The empty text keeps the argument's place, so an invalid second argument still stops
        // isVideoEngineCheck() from matching.
        arguments.push_back(decoder.hasError() ? std::string() : std::string(raw));
    }
    return arguments;
}
#endif

} // namespace navro::host
