#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace navro {

// A JSON number as the general decoder keeps it: a whole number when it is integral within 64
// bits (exact for integer texts), else a fractional one.
struct JsonNumber
{
    bool whole = false;
    qint64 integer = 0;
    double fraction = 0;
};

// A pull reader over the UTF-8 bytes of a JSON text. It checks what it passes over (grammar,
// UTF-8, nesting) and allocates only for the texts it is asked to decode. It is stricter than the
// general decoder: anything unusual (escaped keys, surrogate escapes, numbers beyond a double,
// deep nesting) makes it fail, and the caller falls back to the general decoder, which decides.
// After a failure every call fails.
class JsonCursor
{
public:
    static constexpr int maxDepth = 512;

    explicit JsonCursor(QByteArrayView text);

    bool ok() const { return !m_failed; }
    // The next significant byte ('\0' at the end), without consuming it.
    char peek();
    bool atEnd();
    // Where the next significant byte is.
    const char *position();

    // Consumes '{' (or '[') and opens the container.
    bool enterObject();
    bool enterList();
    // Moves to the next member of the open object: true with its raw key (the bytes between the
    // quotes; keys with escapes fail) and the ':' consumed; false at the closing '}' (consumed)
    // or on failure. `first` is true before the first call for an object.
    bool nextMember(bool &first, QByteArrayView &key);
    // Moves to the next element of the open list; false at the closing ']' or on failure.
    bool nextElement(bool &first);

    bool readText(QString &out);
    bool readNumber(JsonNumber &out);
    // true, false or null: `value` is set for the first two, `isNull` for the last.
    bool readLiteral(bool &value, bool &isNull);
    bool skipValue();

private:
    bool fail();
    void skipSpace();
    bool scanText(QByteArrayView &raw, bool &escaped);
    bool leave(char close);

    const char *m_p;
    const char *m_end;
    int m_depth = 0;
    bool m_failed = false;
};

} // namespace navro
