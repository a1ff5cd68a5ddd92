/*
 * Walks JSON bytes in a forward pass, checking grammar and UTF-8 on the way and decoding only the
 * texts asked for. A caller enters a container, calls nextMember or nextElement until it gives
 * false, reads or skips one value after each true, and then checks ok(), because false means
 * either the end or a failure. A failure lasts, since fail() also moves the position to the end of
 * the input. readJsonListAt drives the cursor along a path, hands it to a callback at the list,
 * and can cut the list out by its first and last positions.
 */
#include "app/core/records/json_cursor.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace navro {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of a non-ASCII character at p (no overlong forms,
// no surrogates, nothing above U+10FFFF), or 0.
int utf8Length(const char *p, const char *end)
{
    // Reads without a bounds check, so each branch below compares `left` with the sequence length
    // before it looks past the lead byte.
    const auto b = [&](int i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char lead = b(0);
    const qsizetype left = end - p;
    // Leads start at C2 because C0 and C1 could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(b(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(b(1)) || !isContinuation(b(2)))
            return 0;
        // E0 followed by less than A0 would be overlong: E0 80 80 spells U+0000 in three bytes.
        if (lead == 0xE0 && b(1) < 0xA0)
            return 0;
        // ED A0 80 would be U+D800, the first surrogate.
        if (lead == 0xED && b(1) > 0x9F)
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(b(1)) || !isContinuation(b(2)) || !isContinuation(b(3)))
            return 0;
        // The same two limits for four bytes: F0 80 starts an overlong form, and F4 90 would be
        // U+110000, just past the last code point.
        if (lead == 0xF0 && b(1) < 0x90)
            return 0;
        if (lead == 0xF4 && b(1) > 0x8F)
            return 0;
        return 4;
    }
    return 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the four hex digits at p, or -1.
int hex4(const char *p)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// The bounds are -2^63 and 2^63. The upper one is exclusive because 2^63 itself does not fit in
// qint64; this is what makes the cast in readNumber well defined.
bool isWholeDouble(double value)
{
    return std::trunc(value) == value && value >= -9.2233720368547758e18
        && value < 9.2233720368547758e18;
}

} // namespace

JsonCursor::JsonCursor(QByteArrayView text)
    : m_p(text.data())
    , m_end(text.data() + text.size())
{ }

// Returns false so that callers can write `return fail()`. With the position at the end, peek()
// gives '\0' and later reads fail their own checks. atEnd() is then true as well, so it proves
// nothing without ok().
bool JsonCursor::fail()
{
    m_failed = true;
    m_p = m_end;
    return false;
}

void JsonCursor::skipSpace()
{
    while (m_p < m_end && isSpace(*m_p))
        ++m_p;
}

char JsonCursor::peek()
{
    skipSpace();
    return m_p < m_end ? *m_p : '\0';
}

bool JsonCursor::atEnd()
{
    skipSpace();
    return m_p == m_end;
}

const char *JsonCursor::position()
{
    skipSpace();
    return m_p;
}

bool JsonCursor::enterObject()
{
    // The depth is raised before the comparison, so the 513th nested container fails; leave()
    // lowers it again.
    if (peek() != '{' || ++m_depth > maxDepth)
        return fail();
    ++m_p;
    return true;
}

bool JsonCursor::enterList()
{
    if (peek() != '[' || ++m_depth > maxDepth)
        return fail();
    ++m_p;
    return true;
}

// Gives false on success too: nextMember and nextElement pass it on as "no more", and only ok()
// tells a proper close from a failure.
bool JsonCursor::leave(char close)
{
    if (m_failed || peek() != close)
        return fail();
    ++m_p;
    --m_depth;
    return false;
}

bool JsonCursor::nextMember(bool &first, QByteArrayView &key)
{
    if (m_failed)
        return false;
    const char c = peek();
    if (first && c == '}')
        return leave('}');
    if (!first) {
        if (c == '}')
            return leave('}');
        if (c != ',')
            return fail();
        ++m_p;
    }
    first = false;
    // After a comma a key is required, so the trailing comma in {"a":1,} fails here.
    if (peek() != '"')
        return fail();
    bool escaped = false;
    if (!scanText(key, escaped) || escaped)
        return fail();
    if (peek() != ':')
        return fail();
    ++m_p;
    return true;
}

// A trailing comma, as in [1,], still gives true; the value read that follows then fails on the
// ']'. The caller must therefore read or skip exactly one value after each true.
bool JsonCursor::nextElement(bool &first)
{
    if (m_failed)
        return false;
    const char c = peek();
    if (c == ']')
        return leave(']');
    if (!first) {
        if (c != ',')
            return fail();
        ++m_p;
    }
    first = false;
    return true;
}

// The cursor must be on the opening quote, which callers establish with peek(). On success `raw`
// points into the document's own bytes, so it is usable only as long as they are.
bool JsonCursor::scanText(QByteArrayView &raw, bool &escaped)
{
    const char *p = m_p + 1;
    const char *const start = p;
    escaped = false;
    for (;;) {
        // Runs over plain ASCII quickly and stops only at bytes that need a decision: quote,
        // backslash, control character or the start of a longer UTF-8 sequence.
        while (p < m_end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++p;
        }
        if (p >= m_end)
            return fail();
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c == '\\') {
            escaped = true;
            if (m_end - p < 2)
                return fail();
            switch (p[1]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                p += 2;
                continue;
            case 'u': {
                if (m_end - p < 6)
                    return fail();
                const int unit = hex4(p + 2);
                // Surrogate escapes are left to the general decoder.
                if (unit < 0 || (unit >= 0xD800 && unit <= 0xDFFF))
                    return fail();
                p += 6;
                continue;
            }
            default:
                return fail();
            }
        }
        // JSON allows control characters in a text only as escapes, so a raw line break fails.
        if (c < 0x20)
            return fail();
        const int length = utf8Length(p, m_end);
        if (length == 0)
            return fail();
        p += length;
    }
    raw = QByteArrayView(start, p - start);
    m_p = p + 1;
    return true;
}

bool JsonCursor::readRawText(QByteArrayView &raw, bool &escaped)
{
    if (peek() != '"')
        return fail();
    return scanText(raw, escaped);
}

bool JsonCursor::readText(QString &out)
{
    QByteArrayView raw;
    bool escaped = false;
    if (!readRawText(raw, escaped))
        return false;
    out = decodeText(raw, escaped);
    return true;
}

QString JsonCursor::decodeText(QByteArrayView raw, bool escaped)
{
    if (!escaped)
        return QString::fromUtf8(raw);
    QString out;
    // Enough for the whole result: an escape of two or six bytes gives one UTF-16 unit, and UTF-8
    // never needs more units than bytes.
    out.reserve(raw.size());
    const char *p = raw.data();
    const char *const end = raw.data() + raw.size();
    while (p < end) {
        const char *run = p;
        while (p < end && *p != '\\')
            ++p;
        if (p > run)
            out.append(QString::fromUtf8(run, p - run));
        if (p == end)
            break;
        const char e = p[1];
        p += 2;
        switch (e) {
        case 'b':
            out.append(QChar(u'\b'));
            break;
        case 'f':
            out.append(QChar(u'\f'));
            break;
        case 'n':
            out.append(QChar(u'\n'));
            break;
        case 'r':
            out.append(QChar(u'\r'));
            break;
        case 't':
            out.append(QChar(u'\t'));
            break;
        case 'u':
            out.append(QChar(char16_t(hex4(p))));
            p += 4;
            break;
        default: // '"', '\\', '/'
            out.append(QLatin1Char(e));
            break;
        }
    }
    return out;
}

bool JsonCursor::readNumber(JsonNumber &out)
{
    skipSpace();
    const char *const start = m_p;
    const char *p = m_p;
    if (p < m_end && *p == '-')
        ++p;
    if (p >= m_end)
        return fail();
    // A leading zero ends the integer part, so "01" stops after the 0 and the left-over 1 fails
    // the next separator or end check.
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        while (p < m_end && isDigit(*p))
            ++p;
    } else {
        return fail();
    }
    bool integral = true;
    if (p < m_end && *p == '.') {
        ++p;
        if (p >= m_end || !isDigit(*p))
            return fail();
        while (p < m_end && isDigit(*p))
            ++p;
        integral = false;
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < m_end && (*p == '+' || *p == '-'))
            ++p;
        if (p >= m_end || !isDigit(*p))
            return fail();
        while (p < m_end && isDigit(*p))
            ++p;
        integral = false;
    }
    m_p = p;
    if (integral) {
        // Keeps all 64-bit integers exact, which a double could not above 2^53. A text such as
        // 9223372036854775808 is out of range here and falls through to the double.
        const auto [end, error] = std::from_chars(start, p, out.integer);
        if (error == std::errc() && end == p) {
            out.whole = true;
            out.fraction = static_cast<double>(out.integer);
            return true;
        }
    }
    // Values beyond a double (and below its smallest) are left to the general decoder.
    const auto [end, error] = std::from_chars(start, p, out.fraction);
    if (error != std::errc() || end != p || !std::isfinite(out.fraction))
        return fail();
    // Integral values written another way count as whole too: 1e3 becomes 1000 and 2.0 becomes 2,
    // while 1.5 keeps only its fraction.
    out.whole = isWholeDouble(out.fraction);
    out.integer = out.whole ? static_cast<qint64>(out.fraction) : 0;
    return true;
}

bool JsonCursor::readLiteral(bool &value, bool &isNull)
{
    skipSpace();
    // Only the prefix is compared; in "truex" the x is left for the next separator or end check to
    // refuse.
    const auto rest = QByteArrayView(m_p, m_end - m_p);
    value = false;
    isNull = false;
    if (rest.startsWith("true")) {
        value = true;
        m_p += 4;
    } else if (rest.startsWith("false")) {
        m_p += 5;
    } else if (rest.startsWith("null")) {
        isNull = true;
        m_p += 4;
    } else {
        return fail();
    }
    return true;
}

// Counts the '{' found at depth 1: [{"a":{}},{"b":[]},3] gives 2, as the inner {} opens at depth
// 2. The cursor stays at the list, so the real reading still starts there. Malformed input only
// makes the count less useful.
qsizetype JsonCursor::countListObjectsAhead()
{
    if (peek() != '[')
        return 0;
    int depth = 0;
    qsizetype objects = 0;
    for (const char *p = m_p; p < m_end; ++p) {
        switch (*p) {
        case '"': {
            // To the closing quote: the next one after an even run of backslashes.
            const char *q = p + 1;
            for (;;) {
                // When q has reached the end the length is 0 and memchr gives null, which ends the
                // count for an unclosed text.
                q = static_cast<const char *>(std::memchr(q, '"', size_t(m_end - q)));
                if (!q)
                    return objects;
                const char *run = q;
                // Counts the backslashes directly before the quote, never going back past the
                // opening one. In \" there is one, so the quote belongs to the text; in \\" there
                // are two, so it closes.
                while (run > p + 1 && run[-1] == '\\')
                    --run;
                if ((q - run) % 2 == 0)
                    break;
                ++q;
            }
            p = q;
            break;
        }
        case '{':
            objects += depth == 1 ? 1 : 0;
            ++depth;
            break;
        case '[':
            ++depth;
            break;
        case ']':
        case '}':
            if (--depth == 0)
                return objects;
            break;
        default:
            break;
        }
    }
    return objects;
}

// Recurses for nested containers; the depth limit in enterObject and enterList bounds the
// recursion.
bool JsonCursor::skipValue()
{
    switch (peek()) {
    case '{': {
        if (!enterObject())
            return false;
        bool first = true;
        QByteArrayView key;
        while (nextMember(first, key)) {
            if (!skipValue())
                return false;
        }
        // The loop also ends on a failure, so its end alone does not mean the object was closed.
        return ok();
    }
    case '[': {
        if (!enterList())
            return false;
        bool first = true;
        while (nextElement(first)) {
            if (!skipValue())
                return false;
        }
        return ok();
    }
    case '"': {
        QByteArrayView raw;
        bool escaped = false;
        return scanText(raw, escaped);
    }
    case 't':
    case 'f':
    case 'n': {
        bool value = false;
        bool isNull = false;
        return readLiteral(value, isNull);
    }
    // Stray bytes and the '\0' of the end land here too, and readNumber refuses them.
    default: {
        JsonNumber number;
        return readNumber(number);
    }
    }
}

namespace {

bool descendTo(JsonCursor &cursor, const QByteArrayView *step, const QByteArrayView *end,
    const std::function<void(JsonCursor &)> &readList, const char *&begin, const char *&stop)
{
    if (step == end) {
        // position() skips spaces first, so `begin` is the list's '[' itself. `stop` is right only
        // if readList consumes the whole list.
        begin = cursor.position();
        readList(cursor);
        if (!cursor.ok())
            return false;
        stop = cursor.position();
        return true;
    }
    if (!cursor.enterObject())
        return false;
    bool seen = false;
    bool first = true;
    QByteArrayView key;
    // Goes on after the path member is found, so that the rest of the object is checked and a
    // second member of the same name is noticed.
    while (cursor.nextMember(first, key)) {
        if (key == *step) {
            if (seen || !descendTo(cursor, step + 1, end, readList, begin, stop))
                return false;
            seen = true;
        } else if (!cursor.skipValue()) {
            return false;
        }
    }
    return cursor.ok() && seen;
}

} // namespace

bool readJsonListAt(QByteArrayView document, std::initializer_list<QByteArrayView> path,
    QByteArray *remainder, const std::function<void(JsonCursor &)> &readList)
{
    JsonCursor cursor(document);
    const char *begin = nullptr;
    const char *stop = nullptr;
    // The atEnd() check refuses anything but spaces after the top-level value.
    if (!descendTo(cursor, path.begin(), path.end(), readList, begin, stop) || !cursor.atEnd())
        return false;
    if (remainder) {
        const char *const start = document.data();
        const char *const finish = document.data() + document.size();
        remainder->clear();
        remainder->reserve((begin - start) + 2 + (finish - stop));
        // For {"data":[1,2],"page":3} with the path "data" this gives {"data":[],"page":3}. On
        // failure `remainder` is left untouched.
        remainder->append(start, begin - start).append("[]").append(stop, finish - stop);
    }
    return true;
}

} // namespace navro
