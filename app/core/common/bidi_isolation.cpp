/*
 * Scans text for characters that affect direction and, if one is found, copies it between an
 * isolate pair while tracking the isolates opened inside. Text without such characters skips the
 * copy.
 */
#include "app/core/common/bidi_isolation.h"

namespace navro {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Characters that can change the order of what is shown around them.
bool reorders(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

QString bidiIsolated(const QString &text)
{
    bool needed = false;
    for (qsizetype i = 0; i < text.size() && !needed; ++i) {
        char32_t c = text.at(i).unicode();
        // Joins a surrogate pair into one code point, since some right-to-left letters lie beyond
        // 16 bits and their halves alone would not reveal it.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        needed = reorders(c);
    }
    if (!needed)
        return text;

    QString isolated;
    isolated.reserve(text.size() + 2);
    isolated.append(QChar(kFirstStrongIsolate));
    // Counts isolates the text itself has opened. In "PDI, RLI, a, PDI" the first PDI meets zero
    // and is dropped; the last closes the RLI and is kept.
    qsizetype openIsolates = 0;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
            ++openIsolates;
            break;
        case QChar::DirPDI:
            if (openIsolates == 0)
                continue; // it would close the wrapping isolate
            --openIsolates;
            break;
        default:
            break;
        }
        isolated.append(c);
    }
    isolated.append(QChar(kPopDirectionalIsolate));
    return isolated;
}

} // namespace navro
