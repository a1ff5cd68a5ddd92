// Comment records read leniently, their dates and names, the age label, and the thread list's
// merging of polls, sends and pages (no id is ever shown twice).

#include "app/community/comment.h"
#include "app/community/comment_age.h"
#include "app/community/comment_list.h"
#include "app/core/records/format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using navro::community::Comment;
using navro::community::CommentList;

namespace {

// Malformed text gives an empty object here, not an error, so a typo in a test's JSON shows up as
// a comment with default values.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Comments made with the defaults differ in id alone, so the merging rows also show that equal
// author and text do not make two stored comments one.
Comment comment(qint64 id, qint64 userId = 2, const QString &text = QStringLiteral("hello there"))
{
    Comment c;
    c.id = id;
    c.userId = userId;
    c.comment = text;
    return c;
}

} // namespace

// The tests up to displayName read single records through Comment, and the merging test drives a
// CommentList through sequences of steps. Only the date and age tests depend on a time, and the
// age test supplies its own.
class TestCommentRecords : public QObject
{
    Q_OBJECT
private slots:
    void readsLeniently();
    void readsCountsAndFlags_data();
    void readsCountsAndFlags();
    void aReplyThatIsNotAnObjectFailsTheRead();
    void writesAndReadsBack();
    void parseCreated_data();
    void parseCreated();
    void displayName_data();
    void displayName();
    void ageLabels_data();
    void ageLabels();
    void merging_data();
    void merging();
};

void TestCommentRecords::readsLeniently()
{
    // Ids given as text are converted, and a null username counts as absent, so the author's
    // `name` is used instead.
    const Comment c = Comment::fromJson(parse(R"({"id": "7", "post_id": 3,
        "author": {"name": "a", "id": "9", "username": null},
        "replies": [{"id": 8}]})"));
    QCOMPARE(c.id, 7);
    QCOMPARE(c.postId, 3);
    QCOMPARE(c.userId, 9);
    QCOMPARE(c.username, QStringLiteral("a"));
    QCOMPARE(c.replies.size(), 1);
    QCOMPARE(c.replies.first().id, 8);
    // There is no reply_count in the text, so the count comes from the one reply carried.
    QCOMPARE(c.replyCount, 1);
    // An absent parent reads as 0, not as an empty optional; the empty one is for a parent that
    // cannot be read as a number.
    QCOMPARE(c.parentId, std::optional<qint64>(0));
    // The text has no status, so this is the default.
    QCOMPARE(c.status, 1);
    QCOMPARE(c.comment, QString());

    // The author object is `user` when `author` is not an object; top-level keys fill the gaps.
    const Comment d = Comment::fromJson(parse(R"({"author": "x", "user": {"first_name": "Ann"},
        "user_id": 4, "content": "text", "user_lastname": "Lee", "user_color": "#FF0000",
        "user_account_type": "admin", "avatar": 12})"));
    // The user object has no id, so the top-level user_id fills in. The first name comes from the
    // object and the last name again from the top level.
    QCOMPARE(d.userId, 4);
    QCOMPARE(d.firstname, QStringLiteral("Ann"));
    QCOMPARE(d.lastname, QStringLiteral("Lee"));
    QCOMPARE(d.comment, QStringLiteral("text"));
    QCOMPARE(d.color, QStringLiteral("#FF0000"));
    QCOMPARE(d.accountType, QStringLiteral("admin"));
    // A number where text is expected becomes its digits.
    QCOMPARE(d.avatar, QStringLiteral("12"));
}

void TestCommentRecords::readsCountsAndFlags_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("replyCount");
    QTest::addColumn<int>("repliesCarried");
    QTest::addColumn<QString>("parentId"); // "none" or the number
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("online"); // "none", "true", "false"
    QTest::addColumn<qint64>("likes");

    // A number in `replies` is taken as the count and nothing is carried, so replyCount can be
    // larger than the list.
    QTest::newRow("replies as a number")
        << QByteArray(R"({"replies": 4})") << qint64(4) << 0 << "0" << false << "none" << qint64(0);
    // The explicit count wins even when it disagrees with the list: 2 is reported while all three
    // replies are kept.
    QTest::newRow("reply_count text beats the list")
        << QByteArray(R"({"reply_count": "2", "replies": [{}, {}, {}]})") << qint64(2) << 3 << "0"
        << false << "none" << qint64(0);
    // Unreadable text leaves the parent empty, where a missing parent gives "0" in the other rows.
    QTest::newRow("parent not a whole number") << QByteArray(R"({"parent_id": "x"})") << qint64(0)
                                               << 0 << "none" << false << "none" << qint64(0);
    QTest::newRow("parentId key") << QByteArray(R"({"parentId": "15"})") << qint64(0) << 0 << "15"
                                  << false << "none" << qint64(0);
    QTest::newRow("edit true") << QByteArray(R"({"edit": true})") << qint64(0) << 0 << "0" << true
                               << "none" << qint64(0);
    QTest::newRow("edit text true") << QByteArray(R"({"edit": "true"})") << qint64(0) << 0 << "0"
                                    << true << "none" << qint64(0);
    // The two flags follow different rules: `edit` accepts true and the text "true" but not the
    // number 1, while `is_online` accepts the number 1 but not the text "1".
    QTest::newRow("edit number 1")
        << QByteArray(R"({"edit": 1})") << qint64(0) << 0 << "0" << false << "none" << qint64(0);
    QTest::newRow("online number 1") << QByteArray(R"({"is_online": 1})") << qint64(0) << 0 << "0"
                                     << false << "true" << qint64(0);
    QTest::newRow("online text 1") << QByteArray(R"({"is_online": "1"})") << qint64(0) << 0 << "0"
                                   << false << "false" << qint64(0);
    // The author's flag is preferred over the top-level one, even when they contradict each other.
    QTest::newRow("online from the author")
        << QByteArray(R"({"author": {"is_online": true}, "is_online": false})") << qint64(0) << 0
        << "0" << false << "true" << qint64(0);
    QTest::newRow("likes as text") << QByteArray(R"({"likes": "12"})") << qint64(0) << 0 << "0"
                                   << false << "none" << qint64(12);
    // A fraction is not rounded or cut to 12; the field falls back to 0.
    QTest::newRow("likes fractional") << QByteArray(R"({"likes": 12.5})") << qint64(0) << 0 << "0"
                                      << false << "none" << qint64(0);
    // Values of the wrong kind fall back to defaults without an exception. An element of `replies`
    // that is no object is treated more strictly, as the next test shows.
    QTest::newRow("wrong kinds everywhere")
        << QByteArray(R"({"id": [], "likes": {}, "reply_count": true, "replies": "many",
            "comment": null, "created": 17})")
        << qint64(0) << 0 << "0" << false << "none" << qint64(0);
}

void TestCommentRecords::readsCountsAndFlags()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, replyCount);
    QFETCH(int, repliesCarried);
    QFETCH(QString, parentId);
    QFETCH(bool, edit);
    QFETCH(QString, online);
    QFETCH(qint64, likes);
    const Comment c = Comment::fromJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(c.replyCount, replyCount);
    QCOMPARE(c.replies.size(), repliesCarried);
    // The optional fields are turned into words so that "none" is told apart from 0 here and from
    // false below; comparing plain values would hide that difference.
    QCOMPARE(c.parentId ? QString::number(*c.parentId) : QStringLiteral("none"), parentId);
    QCOMPARE(c.edit, edit);
    QCOMPARE(c.isOnline ? (*c.isOnline ? QStringLiteral("true") : QStringLiteral("false"))
                        : QStringLiteral("none"),
        online);
    QCOMPARE(c.likes, likes);
}

void TestCommentRecords::aReplyThatIsNotAnObjectFailsTheRead()
{
    // The valid first reply does not save the read: one bad element makes the whole comment throw,
    // not just lose that reply.
    QVERIFY_THROWS_EXCEPTION(
        navro::FormatError, Comment::fromJson(parse(R"({"id": 1, "replies": [{"id": 2}, 3]})")));
}

void TestCommentRecords::writesAndReadsBack()
{
    // The text claims 7 replies but carries one. Reading keeps the 7, and writing it out and
    // reading it back gives 1.
    Comment c = Comment::fromJson(parse(R"({"id": 5, "post_id": 9, "user_id": 2,
        "comment": "A long enough text", "author": {"username": "bob", "firstname": "Bob"},
        "parent_id": 3, "reply_count": 7, "replies": [{"id": 6}], "likes": 2, "voted": "like",
        "edit": true, "created": "2026-01-02T03:04:05Z"})"));
    const Comment back = Comment::fromJson(c.toJson());
    QCOMPARE(back.id, 5);
    QCOMPARE(back.username, QStringLiteral("bob"));
    QCOMPARE(back.firstname, QStringLiteral("Bob"));
    QCOMPARE(back.parentId, std::optional<qint64>(3));
    QCOMPARE(back.replyCount, 1); // the count of the replies written
    QCOMPARE(back.voted, QStringLiteral("like"));
    QVERIFY(back.edit);
    QCOMPARE(back.created, c.created);
}

void TestCommentRecords::parseCreated_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid = "now"

    // Each readable row names this moment, except the one with fractions, which is 250 ms later.
    // For example, 22:04:05 on 1 January at -05:00 is five hours earlier than UTC, giving 03:04:05
    // on 2 January; an offset applied with the wrong sign would miss by ten hours.
    const QDateTime utc(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QTest::newRow("no zone is UTC") << "2026-01-02T03:04:05" << utc;
    QTest::newRow("space separator") << "2026-01-02 03:04:05" << utc;
    QTest::newRow("Z") << "2026-01-02T03:04:05Z" << utc;
    QTest::newRow("fractions") << "2026-01-02T03:04:05.250Z" << utc.addMSecs(250);
    QTest::newRow("plus offset") << "2026-01-02T05:04:05+02:00" << utc;
    QTest::newRow("minus offset") << "2026-01-01T22:04:05-05:00" << utc;
    QTest::newRow("compact offset") << "2026-01-02T05:04:05+0200" << utc;
    // A date without a time is not read as midnight. It falls back to the current time like
    // unreadable text.
    QTest::newRow("date alone") << "2026-01-02" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("words") << "yesterday" << QDateTime();
    QTest::newRow("month 13") << "2026-13-02T03:04:05" << QDateTime();
    QTest::newRow("hour 25") << "2026-01-02T25:04:05" << QDateTime();
    QTest::newRow("zone without a time") << "2026-01-02Z" << QDateTime();
}

void TestCommentRecords::parseCreated()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // Taken before the call so that a fallback time can be bounded on both sides: not earlier than
    // this, not later than the check below.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime parsed = Comment::parseCreated(text);
    // Holds for unreadable text too, as parsing falls back to a usable time and not to an invalid
    // one.
    QVERIFY(parsed.isValid());
    if (expected.isValid()) {
        // Milliseconds since the epoch are compared, so the row does not depend on the zone in
        // which the result is expressed.
        QCOMPARE(parsed.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    } else {
        QVERIFY(parsed >= before);
        QVERIFY(parsed <= QDateTime::currentDateTime());
    }
}

void TestCommentRecords::displayName_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    // A first name of "User" is treated as no name, so the username is shown. When that is "User"
    // as well, or nothing is given, the label is still "User".
    QTest::newRow("first name User falls to username")
        << QByteArray(R"({"firstname": "User", "username": "kai"})") << "kai";
    QTest::newRow("first and last trimmed")
        << QByteArray(R"({"firstname": " Ann ", "lastname": " Lee "})") << "Ann Lee";
    QTest::newRow("nothing") << QByteArray(R"({})") << "User";
    QTest::newRow("both User") << QByteArray(R"({"firstname": "User", "username": "User"})")
                               << "User";
    // Blanks alone count as missing, and the username is trimmed too.
    QTest::newRow("blank first name")
        << QByteArray(R"({"firstname": "  ", "username": " zed "})") << "zed";
}

void TestCommentRecords::displayName()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QCOMPARE(Comment::fromJson(QJsonDocument::fromJson(json).object()).displayName(), name);
}

void TestCommentRecords::ageLabels_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("label");
    // A 64-bit type, so that the products below match the column's type; Qt Test rejects a row
    // whose value has another type.
    const qint64 day = 86400;
    // The rows sit on both sides of the limits between units: 59 seconds is still "Just now" and
    // 60 is a minute.
    QTest::newRow("59 s") << qint64(59) << "Just now";
    QTest::newRow("60 s") << qint64(60) << "1m ago";
    // This is 86340 seconds, one minute short of a day. The label rounds down, so it stays at 23
    // hours.
    QTest::newRow("23 h 59 min") << 23 * 3600 + 59 * qint64(60) << "23h ago";
    QTest::newRow("6 days") << 6 * day << "6d ago";
    QTest::newRow("7 days") << 7 * day << "1w ago";
    // 29 days are four full weeks and one day; from 30 days the label counts in months.
    QTest::newRow("29 days") << 29 * day << "4w ago";
    QTest::newRow("30 days") << 30 * day << "1mo ago";
    // Months of 30 days give 12 for 364 days, so "12mo" can appear just before the change to years
    // at 365.
    QTest::newRow("364 days") << 364 * day << "12mo ago";
    QTest::newRow("365 days") << 365 * day << "1y ago";
    // A negative age puts the comment an hour after now, as can happen when clocks disagree.
    QTest::newRow("future") << qint64(-3600) << "Just now";
}

void TestCommentRecords::ageLabels()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, label);
    // The current time is passed in and fixed, so the labels do not depend on when the test runs.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    QCOMPARE(navro::community::formatCommentAge(now.addSecs(-seconds), now), label);
}

// Each step: "load:1,2", "poll:5,4,1", "more:2,3", "temp:-9", "sent:9", "drop:-9", "del:2".
// The temporary comment -9 and the stored 9 are the same author and text; all others differ.
void TestCommentRecords::merging_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<qint64>>("shown");

    // Ids 3 and 2 are already shown, so only 5 and 4 go in front, in the poll's own order. Comment
    // 1 stays although the poll does not mention it.
    QTest::newRow("poll adds only unseen ids at the top, in order")
        << QStringList {"load:3,2,1", "poll:5,4,3,2"} << QList<qint64> {5, 4, 3, 2, 1};
    QTest::newRow("poll of known ids changes nothing")
        << QStringList {"load:3,2,1", "poll:3,2"} << QList<qint64> {3, 2, 1};
    // The stored comment replaces the temporary one before the poll arrives, so the poll finds 9
    // already known.
    QTest::newRow("send answer before the poll") << QStringList {"load:2,1", "temp:-9", "drop:-9",
        "sent:9", "poll:9,2,1"} << QList<qint64> {9, 2, 1};
    // The poll brings the stored comment while the temporary one may still be listed. The later
    // removal of -9 and insertion of 9 must leave a single 9.
    QTest::newRow("poll before the send answer") << QStringList {"load:2,1", "temp:-9",
        "poll:9,2,1", "drop:-9", "sent:9"} << QList<qint64> {9, 2, 1};
    // The late send answer must not add a second 9 or disturb the 8 that arrived in the same poll.
    QTest::newRow("poll with another comment before the send answer") << QStringList {
        "load:2,1", "temp:-9", "poll:9,8,2", "drop:-9", "sent:9"} << QList<qint64> {9, 8, 2, 1};
    // Two new comments push the older ones down, so the next page starts again with 3, which is
    // already shown. Only 2 and 1 are appended.
    QTest::newRow("next page repeats rows after new comments at the top") << QStringList {
        "load:4,3", "poll:6,5,4,3", "more:3,2,1"} << QList<qint64> {6, 5, 4, 3, 2, 1};
    QTest::newRow("load replaces everything and drops a repeated id")
        << QStringList {"load:4,3", "load:3,3,2"} << QList<qint64> {3, 2};
    // A removed id is not remembered, so the next poll treats 2 as unseen and puts it at the top
    // instead of back between 3 and 1.
    QTest::newRow("deleted comment leaves, a poll may bring it back")
        << QStringList {"load:3,2,1", "del:2", "poll:3,2,1"} << QList<qint64> {2, 3, 1};
    QTest::newRow("failed send removes the temporary comment")
        << QStringList {"load:2,1", "temp:-9", "drop:-9"} << QList<qint64> {2, 1};
}

void TestCommentRecords::merging()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<qint64>, shown);
    const auto parseIds = [](const QString &text) {
        QList<Comment> list;
        for (const QString &id : text.split(QLatin1Char(','))) {
            const qint64 value = id.toLongLong();
            // -9 and 9 are one comment of user 7 (its temporary and its stored form).
            list.append(std::abs(value) == 9 ? comment(value, 7, QStringLiteral("my own words"))
                                             : comment(value));
        }
        return list;
    };
    // One list lives through all the steps of a row, so each step acts on what the earlier ones
    // left.
    CommentList list;
    for (const QString &step : steps) {
        // The word before the colon picks the call and the ids after it build the comments. Sends
        // and removals use only the first id. Temporary and stored comments go through the same
        // insertion, just as a dropped send and a deletion share the same removal.
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const QList<Comment> page = parseIds(step.section(QLatin1Char(':'), 1));
        if (kind == QLatin1String("load"))
            list.replaceAll(page);
        else if (kind == QLatin1String("poll"))
            list.mergeAtTop(page);
        else if (kind == QLatin1String("more"))
            list.append(page);
        else if (kind == QLatin1String("temp") || kind == QLatin1String("sent"))
            list.insertAtTop(page.first());
        else if (kind == QLatin1String("drop") || kind == QLatin1String("del"))
            list.remove(page.first().id);
        else
            QFAIL(qPrintable(step));
    }
    // The exact order is compared, so a duplicate, a lost comment or a wrong position all fail the
    // row.
    QCOMPARE(list.ids(), shown);
}

// Runs without a display, since nothing here draws. The moc output included below is needed
// because the test class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCommentRecords)
#include "test_comment_records.moc"
