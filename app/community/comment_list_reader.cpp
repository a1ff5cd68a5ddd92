/*
 * Turns the comment list inside a JSON answer into Comment values in one forward pass over the
 * bytes. For each element readComment() collects the members as ScannedValues, reads nested
 * replies through readList(), which calls it again one level deeper, and gives the result to
 * rules::commentOf(). Anything but the plain case throws Unhandled, from whatever depth it is met.
 * Keys and raw texts are views into the document, so its bytes must stay alive and unchanged while
 * the scan runs.
 */
#include "app/community/comment_list_reader.h"

#include "app/community/comment_rules.h"
#include "app/core/records/json_cursor.h"
#include "app/core/records/json_readers.h"

#include <QLocale>
#include <QVarLengthArray>
#include <cstring>

namespace navro::community {

namespace {

using Unhandled = JsonLeftToDecoder;

// Replies nested deeper than this are left to the general reader.
constexpr int maxReplyDepth = 32;

// A member's value as scanned: texts stay bytes of the answer until the rules ask for them;
// objects and lists are checked and passed over ("nested").
class ScannedValue
{
public:
    // Absent is what a lookup of a missing key gives, Null a member written as null. present()
    // treats both as no value; only contains() on the members tells them apart.
    enum Kind : quint8 { Absent, Null, Bool, Whole, Fractional, Text, Nested };

    static ScannedValue scan(JsonCursor &cursor)
    {
        ScannedValue v;
        switch (cursor.peek()) {
        case '"':
            if (!cursor.readRawText(v.m_raw, v.m_escaped))
                throw Unhandled();
            v.m_kind = Text;
            break;
        case 't':
        case 'f':
        case 'n': {
            bool isNull = false;
            if (!cursor.readLiteral(v.m_truth, isNull))
                throw Unhandled();
            v.m_kind = isNull ? Null : Bool;
            break;
        }
        case '{':
        case '[':
            if (!cursor.skipValue())
                throw Unhandled();
            v.m_kind = Nested;
            break;
        // Whatever does not start a text, a literal or a container is tried as a number, so stray
        // characters end in a throw here.
        default: {
            JsonNumber number;
            if (!cursor.readNumber(number))
                throw Unhandled();
            v.m_kind = number.whole ? Whole : Fractional;
            v.m_integer = number.integer;
            v.m_number = number.fraction;
            break;
        }
        }
        return v;
    }

    // Stands for an object or list whose content readComment() scans itself. Recording it still
    // lets add() catch a repeated key, and text() on it throws.
    static ScannedValue nested()
    {
        ScannedValue v;
        v.m_kind = Nested;
        return v;
    }

    bool present() const { return m_kind != Absent && m_kind != Null; }

    // The text form the general reader gives; an object or a list is left to it.
    QString text() const
    {
        switch (m_kind) {
        case Text:
            return JsonCursor::decodeText(m_raw, m_escaped);
        case Whole:
            return QString::number(m_integer);
        case Fractional:
            return QString::number(m_number, 'g', QLocale::FloatingPointShortest);
        case Bool:
            return m_truth ? QStringLiteral("true") : QStringLiteral("false");
        case Nested:
            throw Unhandled();
        case Absent:
        case Null:
            break;
        }
        return QStringLiteral("null");
    }

    // A scanned whole number is returned directly; other present values go through their text
    // form, so the text "12" can count as 12. An object or list throws from text() instead of
    // giving nullopt.
    std::optional<qint64> whole() const
    {
        if (!present())
            return std::nullopt;
        if (m_kind == Whole)
            return m_integer;
        return parseWholeNumber(text());
    }

    bool isInteger() const { return m_kind == Whole; }
    qint64 integer() const { return m_integer; }
    bool isTrue() const { return m_kind == Bool && m_truth; }
    bool isOne() const
    {
        return (m_kind == Whole && m_integer == 1) || (m_kind == Fractional && m_number == 1.0);
    }

private:
    Kind m_kind = Absent;
    bool m_escaped = false;
    bool m_truth = false;
    qint64 m_integer = 0;
    double m_number = 0;
    QByteArrayView m_raw;
};

// The members of one object, by their keys as written (a repeated key is left to the general
// reader, which decides which one counts).
template<qsizetype Prealloc> class ScannedMembers
{
public:
    // Must run for every member, since value() takes the first match and relies on there being one
    // at most.
    void add(QByteArrayView key, const ScannedValue &value)
    {
        if (find(key))
            throw Unhandled();
        m_members.append({key, value});
    }

    void scan(JsonCursor &cursor)
    {
        if (!cursor.enterObject())
            throw Unhandled();
        bool first = true;
        QByteArrayView key;
        while (cursor.nextMember(first, key))
            add(key, ScannedValue::scan(cursor));
        // nextMember() ends the loop at the closing brace and on malformed input alike; only ok()
        // tells the two apart.
        if (!cursor.ok())
            throw Unhandled();
    }

    ScannedValue value(QByteArrayView key) const
    {
        const Member *member = find(key);
        return member ? member->value : ScannedValue();
    }

    bool contains(QByteArrayView key) const { return find(key) != nullptr; }

private:
    struct Member
    {
        QByteArrayView key;
        ScannedValue value;
    };

    // The rules ask for many keys a comment does not have: most differ in length.
    const Member *find(QByteArrayView key) const
    {
        for (const Member &member : m_members) {
            if (member.key.size() == key.size()
                && std::memcmp(member.key.data(), key.data(), size_t(key.size())) == 0)
                return &member;
        }
        return nullptr;
    }

    QVarLengthArray<Member, Prealloc> m_members;
};

using AuthorMembers = ScannedMembers<8>;

// One comment as scanned, in the form the reading rules take.
struct ScannedComment
{
    ScannedMembers<16> members;
    AuthorMembers authorMembers;
    AuthorMembers userMembers;
    // The flags tell an empty object from none: with "author": {} and a filled "user", author()
    // gives the empty author members.
    bool authorIsObject = false;
    bool userIsObject = false;
    // An empty list is not the same as no list: without reply_count, "replies": [] gives a count
    // of 0, while "replies": 3 leaves this unset and the rules take 3 as the count.
    std::optional<QList<Comment>> replyList;

    ScannedValue value(QByteArrayView key) const { return members.value(key); }
    bool contains(QByteArrayView key) const { return members.contains(key); }
    const AuthorMembers &author() const
    {
        // Static because author() returns a reference, which must outlive the call.
        static const AuthorMembers none;
        return authorIsObject ? authorMembers : userIsObject ? userMembers : none;
    }
    std::optional<QList<Comment>> replies() const { return replyList; }
};

QList<Comment> readList(JsonCursor &cursor, int depth);

Comment readComment(JsonCursor &cursor, int depth)
{
    if (cursor.peek() != '{' || !cursor.enterObject())
        throw Unhandled();
    ScannedComment scanned;
    bool first = true;
    QByteArrayView key;
    while (cursor.nextMember(first, key)) {
        const char next = cursor.peek();
        if (next == '{' && (key == "author" || key == "user")) {
            scanned.members.add(key, ScannedValue::nested());
            const bool isAuthor = key == "author";
            (isAuthor ? scanned.authorMembers : scanned.userMembers).scan(cursor);
            (isAuthor ? scanned.authorIsObject : scanned.userIsObject) = true;
        } else if (next == '[' && key == "replies") {
            scanned.members.add(key, ScannedValue::nested());
            // Top-level comments have depth 0, so reply lists are read at depths 0 to 31, and any
            // list on a comment at depth 32 throws, even an empty one. This bounds the recursion.
            if (depth >= maxReplyDepth)
                throw Unhandled();
            scanned.replyList = readList(cursor, depth + 1);
        } else {
            // Also takes an "author" that is not an object and "replies" that is not a list; their
            // flags and replyList then stay unset.
            scanned.members.add(key, ScannedValue::scan(cursor));
        }
    }
    if (!cursor.ok())
        throw Unhandled();
    // The rules can still throw Unhandled, for example when "comment" holds an object and its text
    // is asked for.
    return rules::commentOf(scanned);
}

QList<Comment> readList(JsonCursor &cursor, int depth)
{
    return readJsonElements<Comment>(
        cursor, [depth](JsonCursor &element) { return readComment(element, depth); });
}

} // namespace

std::optional<QList<Comment>> CommentListReader::read(
    QByteArrayView document, std::initializer_list<QByteArrayView> path, QByteArray *remainder)
{
    return readJsonList<Comment>(
        document, path, remainder, [](JsonCursor &cursor) { return readComment(cursor, 0); });
}

} // namespace navro::community
