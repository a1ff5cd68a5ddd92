#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <optional>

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
    // Checks the text at the cursor and passes over it without decoding: its raw bytes (between
    // the quotes) and whether they hold escapes, for decodeText later.
    bool readRawText(QByteArrayView &raw, bool &escaped);
    // The text of raw bytes that readRawText accepted.
    static QString decodeText(QByteArrayView raw, bool escaped);
    bool readNumber(JsonNumber &out);
    // true, false or null: `value` is set for the first two, `isNull` for the last.
    bool readLiteral(bool &value, bool &isNull);
    bool skipValue();
    // With the cursor at a list: how many of its elements seem to be objects, from a quick look
    // at its bytes that checks nothing (a size to reserve for a list of records, never more than
    // reading them would make; not a result).
    qsizetype countListObjectsAhead();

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

// Reads a list found in `document` by following `path` through nested objects from the top (an
// empty path: the document is the list): `readList` is called with the cursor at the list. A
// member on the path that is missing or repeated, malformed JSON anywhere (the list's included),
// or anything after the document: false. With `remainder`, a success comes with the
// document in which the list is written as [], so that the rest of it (an envelope, the
// pagination) can be read with the general decoder cheaply. What `readList` throws passes through.
bool readJsonListAt(QByteArrayView document, std::initializer_list<QByteArrayView> path,
    QByteArray *remainder, const std::function<void(JsonCursor &)> &readList);

// Thrown by a reader working on the bytes when the general decoder has to decide (see
// readJsonList).
struct JsonLeftToDecoder
{
};

// Reads the elements of the list at the cursor with `readElement` (each a record read from an
// object) into a list sized once from a look ahead. Malformed JSON: JsonLeftToDecoder.
template<typename T, typename ReadElement>
QList<T> readJsonElements(JsonCursor &cursor, ReadElement &&readElement)
{
    QList<T> list;
    list.reserve(cursor.countListObjectsAhead());
    if (!cursor.enterList())
        throw JsonLeftToDecoder();
    bool first = true;
    while (cursor.nextElement(first))
        list.append(readElement(cursor));
    if (!cursor.ok())
        throw JsonLeftToDecoder();
    return list;
}

// readJsonListAt with the list's elements read by `readElement` (see readJsonElements); nothing
// where the document does not have that form or `readElement` throws JsonLeftToDecoder.
template<typename T, typename ReadElement>
std::optional<QList<T>> readJsonList(QByteArrayView document,
    std::initializer_list<QByteArrayView> path, QByteArray *remainder, ReadElement &&readElement)
{
    try {
        std::optional<QList<T>> list;
        if (!readJsonListAt(document, path, remainder, [&list, &readElement](JsonCursor &cursor) {
                list = readJsonElements<T>(cursor, readElement);
            }))
            return std::nullopt;
        return list;
    } catch (const JsonLeftToDecoder &) {
        return std::nullopt;
    }
}

} // namespace navro
