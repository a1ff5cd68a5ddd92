// The thread reader that works on the bytes of an answer must give exactly what the general
// reader gives (decoded answer, then Comment::fromJson per element), or leave the answer to it;
// and a page read through the comment calls' reader keeps the envelope's rules either way.

#include "app/community/comment.h"
#include "app/community/comment_api.h"
#include "app/community/comment_list_reader.h"
#include "app/core/records/message_error.h"
#include "tests/support/general_list_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using navro::community::Comment;
using navro::community::CommentApi;
using navro::community::CommentListReader;

namespace {

// The general reader's list for a document of the shape this reader takes.
std::optional<QList<Comment>> generalRead(const QByteArray &document)
{
    // The path names the nested members that hold the list, the same two the fast reader is given.
    // An empty result means the general reader failed, which is a test failure wherever the fast
    // reader had an answer.
    return navro::test::generalListRead<Comment>(document, {"data", "comments"});
}

// Where a comment has no readable date both readers take the time of reading.
bool sameCreated(const QDateTime &a, const QDateTime &b)
{
    // QDateTime equality compares instants alone: 10:00 at +05:30 equals 04:30 UTC. The time spec
    // is compared as well, so readers that agree on the moment but express it differently do not
    // pass here.
    if (a == b && a.timeSpec() == b.timeSpec())
        return true;
    // The readers run one after the other, so two fallback times can differ by some milliseconds.
    // Both must lie within 5 seconds of now; a date far from now on one side and a fallback on the
    // other still count as different.
    const QDateTime now = QDateTime::currentDateTime();
    return qAbs(a.msecsTo(now)) < 5000 && qAbs(b.msecsTo(now)) < 5000;
}

// The first field that differs, or nothing.
QString difference(const Comment &a, const Comment &b)
{
    const auto field = [](const char *name, bool same) { return same ? QString() : name; };
    // The fields are checked in this order and the first mismatch is named. Replies are compared
    // here by number only, their contents below.
    for (const QString &d : {field("id", a.id == b.id), field("postId", a.postId == b.postId),
             field("userId", a.userId == b.userId), field("comment", a.comment == b.comment),
             field("username", a.username == b.username), field("avatar", a.avatar == b.avatar),
             field("firstname", a.firstname == b.firstname),
             field("lastname", a.lastname == b.lastname), field("color", a.color == b.color),
             field("accountType", a.accountType == b.accountType),
             field("parentId", a.parentId == b.parentId),
             field("replyCount", a.replyCount == b.replyCount), field("likes", a.likes == b.likes),
             field("dislikes", a.dislikes == b.dislikes), field("voted", a.voted == b.voted),
             field("edit", a.edit == b.edit), field("spoiler", a.spoiler == b.spoiler),
             field("status", a.status == b.status),
             field("created", sameCreated(a.created, b.created)),
             field("isOnline", a.isOnline == b.isOnline),
             field("replies", a.replies.size() == b.replies.size())}) {
        if (!d.isEmpty())
            return d;
    }
    // Indexing b with a's size relies on the size check above having returned on a mismatch. The
    // recursion builds a path, so a wrong like count two levels down reads
    // "replies[0].replies[1].likes".
    for (qsizetype i = 0; i < a.replies.size(); ++i) {
        const QString d = difference(a.replies[i], b.replies[i]);
        if (!d.isEmpty())
            return QStringLiteral("replies[%1].").arg(i) + d;
    }
    return {};
}

// The fragment goes in unchecked, so a row can pass no comments, several joined by commas, or
// broken text. The pagination member follows the list, so a reader has to get past the list to
// reach the end of the document.
QByteArray page(const QByteArray &comments)
{
    return R"({"success":true,"data":{"comments":[)" + comments
        + R"(],"pagination":{"page":1,"total":3}}})";
}

// Fails the test when the fast reader answers where the general reader fails, or answers
// differently.
void checkAgainstGeneral(const QByteArray &document, bool *taken = nullptr)
{
    // Whether the fast reader answered is handed out before any check can return, so the caller
    // has it even when the comparison fails.
    const auto fast = CommentListReader::read(document, {"data", "comments"});
    if (taken)
        *taken = fast.has_value();
    // Declining is a permitted result and passes silently. Callers that need the fast path to have
    // been used must check `taken` themselves.
    if (!fast)
        return;
    // The verify macros return from this helper only, not from the test that called it, so each
    // caller asks currentTestFailed() before going on. The value and then the sizes are checked
    // first because the loop reads both lists by the same index.
    const auto general = generalRead(document);
    QVERIFY2(general.has_value(), document.left(300).constData());
    QCOMPARE(fast->size(), general->size());
    for (qsizetype i = 0; i < fast->size(); ++i) {
        const QString d = difference(fast->at(i), general->at(i));
        const QByteArray message = (d + QStringLiteral(" in ")).toUtf8() + document.left(300);
        QVERIFY2(d.isEmpty(), message.constData());
    }
}

const QByteArray sample = "{\"id\":\"7\",\"post_id\":3,\"user_id\":4,"
                          "\"comment\":\"Caf\\u00e9 \\\"noir\\\"\\n\","
                          R"("author":{"name":"a","id":"9","username":null,"avatar":"/u/a.png",)"
                          R"("is_online":1},"parent_id":null,"reply_count":2,)"
                          R"("replies":[{"id":8,"content":"r","created":"2026-01-02"}],)"
                          R"("likes":"12","dislikes":1.0,"voted":"like","edit":"true","spoiler":1,)"
                          R"("status":0,"created":"2026-06-01T10:00:00Z","extra":{"a":[1,{}]}})";

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row, so
// both names must change together. The two tests without rows build their own documents.
class TestCommentListReader : public QObject
{
    Q_OBJECT

private slots:
    void matchesGeneralReader_data();
    void matchesGeneralReader();
    void everyTruncationIsLeftToTheGeneralReader();
    void randomCommentsMatchGeneralReader();
    void readsAPage_data();
    void readsAPage();
};

void TestCommentListReader::matchesGeneralReader_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("taken"); // false: left to the general reader

    // Takes only what stands between the list's brackets. Rows that need a different envelope are
    // added with newRow further down.
    const auto row = [](const char *name, const QByteArray &comments, bool taken) {
        QTest::newRow(name) << page(comments) << taken;
    };
    // The usual shapes are read on the fast path.
    row("empty thread", "", true);
    row("mixed sample", sample, true);
    row("empty comment", "{}", true);
    row("author not an object, user is",
        R"({"author":"x","user":{"first_name":"Ann"},"user_id":4,"content":"text",)"
        R"("user_lastname":"Lee","avatar":12})",
        true);
    // Both objects carry an id, so readers that disagree on which one to use would differ in
    // userId, 5 against 6.
    row("author object wins over user", R"({"user":{"id":5},"author":{"id":6}})", true);
    // Text that is no number, a number as text under the other key, null, and no parent at all.
    // The parent is optional, so "none" and 0 are different results and the readers must agree on
    // each.
    row("parent keys", R"({"parent_id":"x"},{"parentId":"15"},{"parent_id":null},{"id":2})", true);
    row("counts",
        R"({"replies":4},{"reply_count":"2","replies":[{},{},{}]},{"reply_count":null,)"
        R"("replies":[{}]},{"replies":2.5},{"replies":"3"})",
        true);
    row("flags",
        R"({"edit":true},{"edit":1},{"edit":"true"},{"edit":"TRUE"},{"is_online":1},)"
        R"({"is_online":"1"},{"is_online":1.0},{"is_online":false},{"is_online":null})",
        true);
    // 5.0 and 1e2 are whole numbers in another notation, 12.5 is not, and " 4 " has blanks around
    // the digits. The readers must agree on which of these count as integers.
    row("numbers as texts and fractions",
        R"({"id":5.0,"likes":12.5,"spoiler":"3","status":1e2,)"
        R"("dislikes":-0,"user_id":" 4 "})",
        true);
    row("texts from numbers and truth values",
        R"({"comment":12.5,"voted":true,"username":0,)"
        R"("color":1e300,"avatar":-7})",
        true);
    // This is 2^53 + 1, which a double cannot hold: passing through one would turn it into
    // 9007199254740992. It is given both as a number and as text.
    row("beyond 2^53", R"({"id":9007199254740993,"likes":"9007199254740993"})", true);
    // The id is above 9223372036854775807, the largest signed 64-bit value, and -1e19 is below the
    // smallest, so neither can be stored as it stands.
    row("beyond 64 bits", R"({"id":99999999999999999999,"likes":-1e19})", true);
    // The unreadable dates give the time of reading, so these elements may need the near-now
    // branch of sameCreated; the first two must match exactly.
    row("dates",
        R"({"created":"2026-06-01 10:00:00"},{"created":"2026-06-01T10:00:00+05:30"},)"
        R"({"created":"x"},{"created":""},{"created":17},{"created":"2026-13-01"})",
        true);
    // Characters of two, three and four bytes, written raw rather than as JSON escapes.
    row("utf-8 text", "{\"comment\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC\"}", true);
    row("blanks everywhere", " { \"id\" : 1 ,\n\t\"comment\" : \"t\" } ", true);
    row("nested replies", R"({"id":1,"replies":[{"id":2,"replies":[{"id":3,"replies":[]}]}]})",
        true);
    row("unknown members skipped", R"({"id":1,"cast":[{"n":"a"}],"meta":{"x":{"y":"\u0041"}}})",
        true);
    // Lists and objects are accepted where no value is taken from them: `user` beside an author
    // object, and an unknown member inside the author. The rows below put them in members that are
    // read, and there the reader declines.
    row("objects in members the rules do not take",
        R"({"id":1,"user":[1],"author":{"badges":[{"a":1}],"name":"n"}})", true);

    // Unusual input never gives a result of its own.
    row("text member holds an object", R"({"comment":{"a":1}})", false);
    row("number member holds a list", R"({"likes":[]})", false);
    row("author member holds a list", R"({"author":{"name":["a"]}})", false);
    row("reply not an object", R"({"id":1,"replies":[{"id":2},3]})", false);
    row("element not an object", R"({"id":1},5)", false);
    // Declining on a repeated member leaves the choice between the two values to the general
    // reader. The same holds for a repeat inside the author and for a repeated `data`.
    row("duplicate member", R"({"id":1,"id":2})", false);
    row("duplicate author", R"({"author":{"id":1},"author":{"id":2}})", false);
    row("duplicate member in the author", R"({"author":{"id":1,"id":2}})", false);
    // The key decodes to "id", though its bytes do not spell it.
    row("escaped key", R"({"\u0069d":1})", false);
    row("surrogate pair escape", R"({"comment":"\ud83c\udfac"})", false);
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte.
    row("invalid utf-8", "{\"comment\":\"\xC3\x28\"}", false);
    // Forty levels of replies are declined while the three levels of the "nested replies" row are
    // accepted, so nesting is followed only up to a limit.
    row("deep replies",
        QByteArray(R"({"replies":[)").repeated(40) + "{}" + QByteArray("]}").repeated(40), false);
    row("trailing comma", R"({"id":1},)", false);

    QTest::newRow("comments not a list")
        << QByteArray(R"({"success":true,"data":{"comments":{}}})") << false;
    QTest::newRow("data repeated")
        << QByteArray(R"({"data":{"comments":[]},"data":{"comments":[{"id":1}]}})") << false;
    QTest::newRow("no data") << QByteArray(R"({"comments":[]})") << false;
    QTest::newRow("trailing garbage") << page(R"({"id":1})") + "x" << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCommentListReader::matchesGeneralReader()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, taken);
    bool fastTaken = false;
    checkAgainstGeneral(document, &fastTaken);
    // A failed comparison has already been reported, so the test stops before adding a second
    // failure about `taken`. Otherwise the expectation is exact: a row marked true also fails when
    // the fast reader starts to decline it.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fastTaken, taken);
}

void TestCommentListReader::everyTruncationIsLeftToTheGeneralReader()
{
    // The whole document must be accepted first; otherwise the loop would pass simply because the
    // reader declines this text at any length.
    const QByteArray document = page(sample + "," + sample);
    QVERIFY(CommentListReader::read(document, {"data", "comments"}).has_value());
    // Each length below the full size lacks at least the last brace. That includes cuts inside the
    // pagination, after the list is complete, so a reader that stopped at the end of the list
    // would fail here.
    for (qsizetype length = 0; length < document.size(); ++length) {
        QVERIFY2(!CommentListReader::read(document.left(length), {"data", "comments"}),
            QByteArray::number(length).constData());
    }
}

// Random comments built from the members the rules read and from values of every kind.
void TestCommentListReader::randomCommentsMatchGeneralReader()
{
    // Several keys feed the same field, such as post_id and postId, and may be drawn together in
    // one comment. That compares the order of preference of the two readers as well as their
    // conversions.
    const QList<QByteArray> keys = {"id", "post_id", "postId", "user_id", "userId", "comment",
        "content", "message", "username", "user_name", "name", "avatar", "user_avatar", "firstname",
        "first_name", "user_firstname", "lastname", "last_name", "user_lastname", "color",
        "user_color", "account_type", "user_account_type", "parent_id", "parentId", "reply_count",
        "replies", "likes", "dislikes", "voted", "edit", "spoiler", "status", "created",
        "is_online", "author", "user", "other"};
    const QList<QByteArray> authorKeys
        = {"id", "username", "name", "display_name", "avatar", "profile_image", "firstname",
            "first_name", "lastname", "color", "account_type", "is_online", "other"};
    // The two long numbers sit on either side of the signed 64-bit limit.
    const QList<QByteArray> values = {"null", "true", "false", "0", "1", "-3", "2.5", "1e3", "1.0",
        "9223372036854775807", "9223372036854775808", "1e308", "\"\"", "\"12\"", "\" 7 \"",
        "\"7.5\"", "\"x\"", "\"true\"", "\"User\"", "\"2026-06-01T10:00:00Z\"",
        "\"2026-06-01 10:00:00\"", "\"\\u00e9\\n\"", "[]", "[1]", "{}", "[{}]", "[{\"id\":3}]"};
    // The fixed seed gives the same comments on each run, so a failing round can be repeated.
    // Adding a key or a value shifts the draws that follow.
    QRandomGenerator random(20261217);
    const auto object = [&](const QList<QByteArray> &from, int members, bool nested) -> QByteArray {
        QByteArray text = "{";
        QList<QByteArray> used;
        for (int m = 0; m < members; ++m) {
            const QByteArray &key = from[random.bounded(from.size())];
            // A repeated key is skipped, not redrawn, so an object can have fewer members than
            // asked for. Duplicates would only make the fast reader decline.
            if (used.contains(key))
                continue;
            used.append(key);
            QByteArray value = values[random.bounded(values.size())];
            // About half of the author and user members become objects; the others keep a plain
            // value, which covers falling back from one to the other.
            if (nested && (key == "author" || key == "user") && random.bounded(2) == 0) {
                value = "{";
                for (int a = 0; a < 3; ++a) {
                    const QByteArray &authorKey = authorKeys[random.bounded(authorKeys.size())];
                    // The quotes are part of the search, so "name" is not taken as present because
                    // "username" is.
                    if (!value.contains(QByteArray("\"" + authorKey + "\"")))
                        value += (value.size() > 1 ? "," : "") + ("\"" + authorKey + "\":")
                            + values[random.bounded(values.size())];
                }
                value += "}";
            }
            text += (text.size() > 1 ? "," : "") + ("\"" + key + "\":") + value;
        }
        return text + "}";
    };
    int taken = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray comments;
        const int count = 1 + int(random.bounded(3));
        for (int i = 0; i < count; ++i)
            comments += (i ? "," : "") + object(keys, int(random.bounded(10)), true);
        bool fastTaken = false;
        checkAgainstGeneral(page(comments), &fastTaken);
        if (QTest::currentTestFailed())
            return;
        // Declined rounds pass without comparing anything, and one odd comment is enough to
        // decline its whole page. Counting the accepted rounds shows that the loop really compared
        // results.
        taken += fastTaken ? 1 : 0;
    }
    // Most random comments are plain enough for the fast path.
    QVERIFY2(taken > 300, QByteArray::number(taken).constData());
}

// A page through the calls' reader: the same comments, the same failures, whether the thread is
// read from the bytes or decoded.
void TestCommentListReader::readsAPage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome"); // the ids read, or the failure's kind

    // Only top-level ids are listed, so reply 3 does not appear in the outcome.
    QTest::newRow("a page") << 200 << page(R"({"id":1},{"id":2,"replies":[{"id":3}]})") << "1,2";
    // An object in `comment` makes the fast reader decline, yet both comments must still come back
    // through decoding.
    QTest::newRow("a page the bytes reader leaves")
        << 200 << page(R"({"id":1,"comment":{"a":1}},{"id":2})") << "1,2";
    // Without a true `success` the page is empty even though a comment is present, and no
    // exception is thrown. A missing `success` counts the same.
    QTest::newRow("not a success")
        << 200 << QByteArray(R"({"success":false,"data":{"comments":[{"id":1}]}})") << "";
    QTest::newRow("success missing")
        << 200 << QByteArray(R"({"data":{"comments":[{"id":1}]}})") << "";
    QTest::newRow("data not an object")
        << 200 << QByteArray(R"({"success":true,"data":[1]})") << "format";
    QTest::newRow("no comments") << 200 << QByteArray(R"({"success":true,"data":{}})") << "";
    QTest::newRow("a comment that is not an object") << 200 << page(R"({"id":1},7)") << "format";
    QTest::newRow("a reply that is not an object")
        << 200 << page(R"({"id":1,"replies":[7]})") << "format";
    // An empty body is a page without comments, whereas a body that is not JSON is a format
    // failure.
    QTest::newRow("empty body") << 200 << QByteArray() << "";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "format";
    // The body is a valid page, so it is the status that causes the failure.
    QTest::newRow("an error status") << 500 << page(R"({"id":1})") << "message";
}

void TestCommentListReader::readsAPage()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QString got;
    // `got` is set only after the whole page has been read, so a failure never leaves a partial
    // list of ids. An empty outcome therefore means a page without comments, not an error.
    try {
        QStringList ids;
        for (const Comment &c : CommentApi::readCommentPage(status, QStringLiteral("Error"), body))
            ids.append(QString::number(c.id));
        got = ids.join(QLatin1Char(','));
    } catch (const navro::FormatError &) {
        got = QStringLiteral("format");
    } catch (const navro::MessageError &) {
        got = QStringLiteral("message");
    }
    QCOMPARE(got, outcome);
}

QTEST_GUILESS_MAIN(TestCommentListReader)

#include "test_comment_list_reader.moc"
