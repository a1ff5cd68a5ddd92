// The library's readers and rules as tables: a page of a paged list, the collection record, the
// request status labels and the retry rule, the success rule and the filing and retry answers,
// the search result's action and the first step of a request, and the texts of history rows.
#include "app/catalog/title_routes.h"
#include "app/library/collection.h"
#include "app/library/collection_detail_screen.h"
#include "app/library/content_request_service.h"
#include "app/library/history_entry.h"
#include "app/library/request_rules.h"
#include "app/ui/paged_list_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace navro;
using namespace navro::library;

namespace {

// Text that does not parse gives an empty object, not an error, so a typing mistake in a literal
// shows up as missing keys in the check that uses it.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// A function ending in _data fills the table for the test of the same name, and QFETCH reads each
// column by name and type, so both sides change together. The tests share no state and run in any
// order. Where a column cannot be empty, -1 or "-" stands for a failure or a missing value.
class TestLibraryRules : public QObject
{
    Q_OBJECT
private slots:
    // ---- readPageInfo
    void pageInfo_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("hasMore"); // 1 / 0, or -1: the page fails
        // The reader tries these keys from left to right, which the row with three candidates
        // below depends on.
        const QStringList favourites {"items", "favorites", "data"};
        // Builds the text "[1,2,...,40]": a comma follows each number except the last, which gets
        // the closing bracket.
        QString forty = QStringLiteral("[");
        for (int i = 1; i <= 40; ++i)
            forty += QString::number(i) + (i < 40 ? QStringLiteral(",") : QStringLiteral("]"));
        // Drops the last number only: the comma and the bracket in the pattern keep it from
        // matching anywhere but at the end, and 39 entries remain.
        QString thirtyNine = forty;
        thirtyNine.replace(QStringLiteral(",40]"), QStringLiteral("]"));
        // A full page of 40 would suggest more, but the flag sent along says no and wins over the
        // count.
        QTest::newRow("40 under favorites, pagination.hasNext false")
            << QStringLiteral("{\"favorites\": %1, \"pagination\": {\"hasNext\": false}}")
                   .arg(forty)
            << favourites << 40 << 0;
        // The test reads with a page size of 40. With no flag the count decides: 40 of 40 means
        // there may be another page, 39 of 40 in the next row means the end.
        QTest::newRow("40 without a flag: a full page has more")
            << QStringLiteral("{\"favorites\": %1}").arg(forty) << favourites << 40 << 1;
        QTest::newRow("39 without a flag")
            << QStringLiteral("{\"data\": %1}").arg(thirtyNine) << favourites << 39 << 0;
        // Two flags that disagree: the one inside "pagination" is read before those at the top
        // level, so false stands.
        QTest::newRow("the first present flag wins")
            << "{\"items\": [1], \"pagination\": {\"has_more\": false}, \"hasNext\": true}"
            << favourites << 1 << 0;
        QTest::newRow("pagination that is no object is ignored")
            << "{\"items\": [1], \"pagination\": 3, \"has_next\": true}" << favourites << 1 << 1;
        // One entry would be far from a full page, so the expected "more" can come only from
        // has_more; the null before it is passed over instead of being read as false.
        QTest::newRow("null flags count as absent")
            << "{\"items\": [1], \"pagination\": {\"hasNext\": null}, \"has_more\": true}"
            << favourites << 1 << 1;
        // A flag has to be a real boolean. 1 is not converted but makes the reader throw; the 0 in
        // the items column is never compared for such a row.
        QTest::newRow("a flag sent as 1 fails the page")
            << "{\"items\": [1], \"hasNext\": 1}" << favourites << 0 << -1;
        QTest::newRow("a flag sent as text fails the page")
            << "{\"items\": [1], \"pagination\": {\"hasNextPage\": \"yes\"}}" << favourites << 0
            << -1;
        // "items" holds an object and is passed over, and the search stops at "favorites": two
        // entries, not the three under "data".
        QTest::newRow("the first key holding a list, in order")
            << "{\"items\": {\"a\": 1}, \"favorites\": [1, 2], \"data\": [1, 2, 3]}" << favourites
            << 2 << 0;
        // A missing list is an empty last page, not a failure, unlike a flag of the wrong type.
        QTest::newRow("no list at all")
            << "{\"collections\": 5}" << QStringList {"collections", "items"} << 0 << 0;
    }
    void pageInfo()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, keys);
        QFETCH(int, items);
        QFETCH(int, hasMore);
        const QJsonObject object = QJsonDocument::fromJson(answer.toUtf8()).object();
        try {
            const ui::PageResult page = ui::readPageInfo(40, keys, object);
            // Reached when the reader did not throw, which is wrong for a row marked -1.
            QVERIFY2(hasMore != -1, "the page should have failed");
            QCOMPARE(page.items.size(), items);
            QCOMPARE(page.hasMore, hasMore == 1);
        } catch (const std::runtime_error &) {
            // An exception is right for the rows marked -1 and a failure for the others. Another
            // kind of exception is not caught here and fails the test as well.
            QCOMPARE(hasMore, -1);
        }
    }

    // ---- Collection.fromJson
    void collectionReader_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<qint64>("count"); // -1: the reader fails
        QTest::addColumn<int>("items");
        // The required fields without the outer braces, so that a row can add its own keys. One
        // date has a space and no zone, the other a T and a Z; both have to be readable.
        const QString dates
            = QStringLiteral("\"id\": 1, \"name\": \"N\", \"created_at\": \"2026-01-02 10:00:00\", "
                             "\"updated_at\": \"2026-01-02T10:00:00Z\"");
        // The second item has no type and still has to count as an item.
        const QString two = QStringLiteral(
            "[{\"id\": 1, \"title\": \"A\", \"type\": \"movie\"}, {\"id\": 2, \"title\": \"B\"}]");
        // With no count sent, the length of the list is used: 2.
        QTest::newRow("two items, no count")
            << "{" + dates + ", \"items\": " + two + "}" << qint64(2) << 2;
        // The count can exceed the items sent along: 9 are stated while 2 are listed, and both
        // numbers are kept as they are.
        QTest::newRow("items_count wins over the list")
            << "{" + dates + ", \"items_count\": 9, \"items\": " + two + "}" << qint64(9) << 2;
        // A count may come as text, "7" here, though an id given as text is refused further down.
        QTest::newRow("total given as text 7")
            << "{" + dates + ", \"total\": \"7\"}" << qint64(7) << 0;
        // An unreadable count gives 0 and leaves the collection usable, where an unreadable
        // required field fails it.
        QTest::newRow("items_count that is no number")
            << "{" + dates + ", \"items_count\": \"x\"}" << qint64(0) << 0;
        // An object is not taken as a list, so there are no items and its one key is not counted;
        // the next source, total, gives 4.
        QTest::newRow("items as an object: falls to total")
            << "{" + dates + ", \"items\": {\"a\": 1}, \"total\": 4}" << qint64(4) << 0;
        QTest::newRow("items as an object, no total")
            << "{" + dates + ", \"items\": {}}" << qint64(0) << 0;
        // The id, the name and both dates are required and must have the right type. Each of this
        // row and the next three breaks one of them, and the whole record fails.
        QTest::newRow("an id given as text")
            << "{\"id\": \"1\", \"name\": \"N\", \"created_at\": \"2026-01-02\", \"updated_at\": "
               "\"2026-01-02\"}"
            << qint64(-1) << 0;
        QTest::newRow("created_at missing")
            << "{\"id\": 1, \"name\": \"N\", \"updated_at\": \"2026-01-02\"}" << qint64(-1) << 0;
        QTest::newRow("a name that is no text")
            << "{\"id\": 1, \"name\": 5, \"created_at\": \"2026-01-02\", \"updated_at\": "
               "\"2026-01-02\"}"
            << qint64(-1) << 0;
        QTest::newRow("a date that does not parse")
            << "{\"id\": 1, \"name\": \"N\", \"created_at\": \"yesterday\", \"updated_at\": "
               "\"2026-01-02\"}"
            << qint64(-1) << 0;
        // The description may be absent, as in the rows above, but one of the wrong type still
        // fails the record.
        QTest::newRow("a description that is no text")
            << "{" + dates + ", \"description\": 3}" << qint64(-1) << 0;
    }
    void collectionReader()
    {
        QFETCH(QString, object);
        QFETCH(qint64, count);
        QFETCH(int, items);
        const QJsonObject json = QJsonDocument::fromJson(object.toUtf8()).object();
        try {
            const Collection c = Collection::fromJson(json);
            QVERIFY2(count != -1, "the reader should have failed");
            QCOMPARE(c.itemsCount, count);
            QCOMPARE(c.items.size(), items);
        } catch (const std::exception &) {
            // Catches any standard exception, wider than the page test above, so the kind that the
            // reader throws is not fixed here.
            QCOMPARE(count, qint64(-1));
        }
    }
    void collectionDatesWithoutZoneAreLocal()
    {
        const Collection c = Collection::fromJson(
            json("{\"id\": 3, \"name\": \"x\", \"created_at\": \"2026-03-04 05:06:07\", "
                 "\"updated_at\": \"2026-03-04T05:06:07+02:00\"}"));
        // The date sent without a zone keeps its clock time as local time, so this check and the
        // next hold in whichever zone the test runs.
        QCOMPARE(c.createdAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(c.createdAt.time(), QTime(5, 6, 7));
        // 05:06:07 at an offset of +02:00 is 03:06:07 in UTC; a given offset is applied, not
        // dropped.
        QCOMPARE(c.updatedAt.toUTC().time(), QTime(3, 6, 7));
        // Written and read back, a collection is the same.
        QCOMPARE(Collection::fromJson(c.toJson()).id, c.id);
        // Comparing the whole moment shows that writing the date out and reading it back does not
        // shift it by the zone.
        QCOMPARE(Collection::fromJson(c.toJson()).createdAt, c.createdAt);
    }

    // ---- Titles of a collection by kind, and what a tap opens.
    void kindsAndOpening()
    {
        QList<ContentItem> items;
        for (const char *type : {"movie", "serie", "series", "manga", "episode", "Movie"}) {
            ContentItem item;
            // The size is read before the item is appended, so the ids run from 1 to 6 and
            // items[3], the manga, has id 4.
            item.id = items.size() + 1;
            item.type = QString::fromLatin1(type);
            items << item;
        }
        // A value unlike the item's own id 4, so that the checks below can tell the two apart.
        items[3].mangaId = 91;
        const auto kinds = CollectionDetailScreen::sortByKind(items);
        // Four of the six items are sorted in. "Movie" with a capital is not a film here, "serie"
        // and "series" both count as series, and "episode" belongs to none of the three groups.
        QCOMPARE(kinds.movies.size(), 1);
        QCOMPARE(kinds.series.size(), 2);
        QCOMPARE(kinds.manga.size(), 1);
        QCOMPARE(CollectionDetailScreen::countText(1), QStringLiteral("1 item"));
        QCOMPARE(CollectionDetailScreen::countText(6), QStringLiteral("6 items"));
        const Manga manga = CollectionDetailScreen::mangaOf(items[3]);
        // The two ids change places: the manga's id comes from mangaId, 91, while the item's own
        // id, 4, becomes the postId.
        QCOMPARE(manga.id, qint64(91));
        QCOMPARE(manga.postId, std::optional<qint64>(4));
        QCOMPARE(manga.type, QStringLiteral("manga"));
        // A manga without its manga id opens nothing.
        items[3].mangaId.reset();
        TitleRoutes routes;
        int opened = 0;
        // Counts the calls and builds no page. The test asks whether a route is requested at all,
        // so a null route is enough and no widget is needed.
        routes.mangaDetails = [&opened](const Manga &) -> ui::Route * {
            ++opened;
            return nullptr;
        };
        CollectionDetailScreen::routeFor(items[3], routes);
        QCOMPARE(opened, 0);
        items[3].mangaId = 91;
        CollectionDetailScreen::routeFor(items[3], routes);
        QCOMPARE(opened, 1);
    }

    // ---- requestStatusLabel, the retry rule and the poll test.
    void statusLabels_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        // "retry" and "polled" are checked apart from the label, because rows below share a label
        // and differ in one of them.
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("polled");
        // The label's first rule wins; the retry rule reads the declined word on its own.
        QTest::newRow("status_raw 1 beats declined text")
            << "{\"status_raw\": 1, \"status_text\": \"declined\"}"
            << "Completed"
            << "#22c55e" << true << false;
        // The number is compared by value, so 1.0 is as good as 1; the next row shows that the
        // text "1" counts too.
        QTest::newRow("raw 1.0 equals 1") << "{\"status_raw\": 1.0}"
                                          << "Completed"
                                          << "#22c55e" << false << false;
        QTest::newRow("text \"1\" is done too") << "{\"status_raw\": \"1\"}"
                                                << "Completed"
                                                << "#22c55e" << false << false;
        // Written with a capital, so the word is compared without regard to case.
        QTest::newRow("approved") << "{\"status_text\": \"Approved\"}"
                                  << "Completed"
                                  << "#22c55e" << false << false;
        // The first refusal can be retried without any can_retry, since no retry has been counted
        // yet.
        QTest::newRow("declined, no retry yet") << "{\"status_raw\": 2}"
                                                << "Declined"
                                                << "#ef4444" << true << false;
        // One counted retry uses up the chance: the label turns final and the retry goes away
        // together with it.
        QTest::newRow("declined after one retry")
            << "{\"status_text\": \"rejected\", \"retry_count\": 1}"
            << "Declined (Final)"
            << "#ef4444" << false << false;
        // can_retry from the service opens the retry again but leaves the label alone, so
        // "Declined (Final)" and a retry can appear together.
        QTest::newRow("declined twice but the service allows it")
            << "{\"status_raw\": 2, \"retry_count\": 1, \"can_retry\": true}"
            << "Declined (Final)"
            << "#ef4444" << true << false;
        // The progress is cut, not rounded: 42.7 shows as 42, not 43.
        QTest::newRow("processing 42.7 %") << "{\"status_raw\": 3, \"progress_pct\": 42.7}"
                                           << "Processing 42%"
                                           << "#38bdf8" << false << true;
        QTest::newRow("processing without progress") << "{\"status\": \"processing\"}"
                                                     << "Processing..."
                                                     << "#38bdf8" << false << true;
        // The label accepts this spelling as processing, but the poll test does not, so such a
        // request shows as running without being asked about again.
        QTest::newRow("IN_PROGRESS shows but is not polled") << "{\"status_text\": \"IN_PROGRESS\"}"
                                                             << "Processing..."
                                                             << "#38bdf8" << false << false;
        // The same word in "status" was polled two rows above; a status_raw of 0 beside it takes
        // the request out of the poll while the label still reads the word.
        QTest::newRow("processing only in status is not polled")
            << "{\"status_raw\": 0, \"status\": \"processing\"}"
            << "Processing..."
            << "#38bdf8" << false << false;
        // A failed request stays open to a retry after three of them; the limit of one applies to
        // declined requests.
        QTest::newRow("failed with retries") << "{\"status_raw\": 4, \"retry_count\": 3}"
                                             << "Failed"
                                             << "#ef4444" << true << false;
        // Pending offers no retry by itself, as the next row shows; can_retry alone adds it.
        QTest::newRow("pending with can_retry")
            << "{\"status_text\": \"pending\", \"can_retry\": true}"
            << "Pending Review"
            << "#f59e0b" << true << false;
        QTest::newRow("raw 0 alone") << "{\"status_raw\": 0}"
                                     << "Pending Review"
                                     << "#f59e0b" << false << false;
        // A text that no rule knows is shown as it came, in a white that is partly transparent.
        // Its colour is the one with an alpha part, and the comparison below depends on that.
        QTest::newRow("free text as sent") << "{\"status_text\": \"Queued\"}"
                                           << "Queued"
                                           << "#b2ffffff" << false << false;
        // A number without a meaning is shown as its digits instead of an empty label.
        QTest::newRow("a number that is no status") << "{\"status\": 9}"
                                                    << "9"
                                                    << "#b2ffffff" << false << false;
    }
    void statusLabels()
    {
        QFETCH(QString, row);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        QFETCH(bool, retry);
        QFETCH(bool, polled);
        const QJsonObject object = QJsonDocument::fromJson(row.toUtf8()).object();
        const RequestRules::StatusLabel shown = RequestRules::requestStatusLabel(object);
        QCOMPARE(shown.text, label);
        // "#22c55e" has 7 characters and is compared without alpha, "#b2ffffff" has 9 and is
        // compared with it; a wrong alpha would go unnoticed in the short form.
        QCOMPARE(shown.colour.name(colour.size() > 7 ? QColor::HexArgb : QColor::HexRgb), colour);
        QCOMPARE(RequestRules::canRetry(object), retry);
        QCOMPARE(RequestRules::isProcessingRequest(object), polled);
    }
    void openRequests()
    {
        const QList<QJsonObject> requests {json("{\"tmdb_id\": 10, \"status_raw\": 2}"),
            json("{\"tmdb_id\": \"11\", \"status_raw\": 4}"),
            json("{\"tmdb_id\": 12, \"status_text\": \"failed\"}"),
            json("{\"tmdb_id\": 13, \"status_raw\": \"failed\"}")};
        QVERIFY(RequestRules::hasOpenRequest(requests, QJsonValue(10))); // declined is open
        // A failed request does not block a new one, whether the failure comes as the number 4, as
        // the word in status_text or as the word in status_raw. For 14 there is no request at all.
        QVERIFY(!RequestRules::hasOpenRequest(requests, QJsonValue(11)));
        QVERIFY(!RequestRules::hasOpenRequest(requests, QJsonValue(12)));
        QVERIFY(!RequestRules::hasOpenRequest(requests, QJsonValue(13)));
        QVERIFY(!RequestRules::hasOpenRequest(requests, QJsonValue(14)));
        // Ids match across types: the text "10" finds the request stored with the number 10.
        QVERIFY(RequestRules::hasOpenRequest(requests, QJsonValue(QStringLiteral("10"))));
    }

    // ---- The success rule and the answers of filing and retrying.
    void answers_data()
    {
        // Chooses the reader: filing and retrying share the success rule but take their message
        // from the answer in a different order.
        QTest::addColumn<bool>("create"); // else retry
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message"); // "-": none
        QTest::addColumn<bool>("available");
        QTest::addColumn<qint64>("postId"); // -1: none
        QTest::addColumn<QString>("mediaType");
        QTest::newRow("success true") << true << 200 << "{\"success\": true, \"message\": \"ok\"}"
                                      << true << "ok" << false << qint64(-1) << "-";
        // Either sign is enough: a code of 200 makes it a success although the success field says
        // false.
        QTest::newRow("code 200 with success false")
            << true << 200 << "{\"success\": false, \"code\": 200}" << true << "-" << false
            << qint64(-1) << "-";
        // The code counts as a number only; the text "200" does not make a success.
        QTest::newRow("code as text is not the rule")
            << true << 200 << "{\"code\": \"200\"}" << false << "-" << false << qint64(-1) << "-";
        // The HTTP status comes first: with 201 instead of 200 even "success": true is refused.
        QTest::newRow("201 is refused")
            << true << 201 << "{\"success\": true}" << false << "-" << false << qint64(-1) << "-";
        // When filing, the message inside the error object wins over the one at the top. The
        // entry's id 61.8 is cut to 61.
        QTest::newRow("409 with details")
            << true << 409
            << "{\"success\": false, \"message\": \"top\", \"error\": {\"message\": \"Already "
               "here\", \"details\": {\"already_available\": true, \"existing_post_id\": 61.8, "
               "\"media_type\": \"tv\", \"title\": \"T\"}}}"
            << false << "Already here" << true << qint64(61) << "tv";
        // Both places carry the same keys with different values: those under "data" win, so the
        // title is available as entry 5 and not 2. The request itself is still no success.
        QTest::newRow("data overrides the details")
            << true << 409
            << "{\"error\": {\"details\": {\"already_available\": false, \"existing_post_id\": "
               "2}}, \"data\": {\"already_available\": true, \"existing_post_id\": 5}}"
            << false << "-" << true << qint64(5) << "-";
        QTest::newRow("error as text") << true << 500 << "{\"error\": \"boom\"}" << false << "boom"
                                       << false << qint64(-1) << "-";
        // The reverse of filing: here the message at the top wins over the one inside the error
        // object, which serves in the next row as the fallback.
        QTest::newRow("retry: message wins over an error object")
            << false << 400 << "{\"message\": \"top\", \"error\": {\"message\": \"inner\"}}"
            << false << "top" << false << qint64(-1) << "-";
        QTest::newRow("retry: error object")
            << false << 400 << "{\"error\": {\"message\": \"inner\"}}" << false << "inner" << false
            << qint64(-1) << "-";
        // An error object without a message leaves the message empty; the object is not turned
        // into text.
        QTest::newRow("retry: error object without message")
            << false << 400 << "{\"error\": {\"code\": 1}}" << false << "-" << false << qint64(-1)
            << "-";
        // An error that is a plain number is shown as its digits, "7", and is kept although the
        // answer counts as a success.
        QTest::newRow("retry: code 200") << false << 200 << "{\"code\": 200, \"error\": 7}" << true
                                         << "7" << false << qint64(-1) << "-";
    }
    void answers()
    {
        QFETCH(bool, create);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(bool, available);
        QFETCH(qint64, postId);
        QFETCH(QString, mediaType);
        const QJsonObject object = QJsonDocument::fromJson(body.toUtf8()).object();
        // A mistyped body would parse to an empty object and could match a row that expects
        // nothing, so that is ruled out first.
        QVERIFY(!object.isEmpty());
        const RequestResult r = create ? ContentRequestService::readCreateAnswer(status, object)
                                       : ContentRequestService::readRetryAnswer(status, object);
        QCOMPARE(r.success, success);
        // "-" stands for a missing message, which keeps it distinct from an empty one.
        QCOMPARE(r.message.value_or(QStringLiteral("-")), message);
        QCOMPARE(r.alreadyAvailable, available);
        QCOMPARE(r.existingPostId.value_or(-1), postId);
        QCOMPARE(r.mediaType.value_or(QStringLiteral("-")), mediaType);
    }
    void listAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::newRow("accepted list")
            << 200 << QByteArray("{\"success\": true, \"data\": [{}, {}]}") << 2;
        // The same rule as for filing: the code of 200 outweighs the false.
        QTest::newRow("code 200") << 200
                                  << QByteArray(
                                         "{\"success\": false, \"code\": 200, \"data\": [{}]}")
                                  << 1;
        // The row under "data" is ignored because the answer as a whole is not a success.
        QTest::newRow("success false, no code")
            << 200 << QByteArray("{\"success\": false, \"data\": [{}]}") << 0;
        QTest::newRow("data as an object")
            << 200 << QByteArray("{\"success\": true, \"data\": {}}") << 0;
        // One bad element drops the whole list: the result is 0 rows, not the one good row.
        QTest::newRow("an element that is no map")
            << 200 << QByteArray("{\"success\": true, \"data\": [{}, 3]}") << 0;
        // An answer that is no JSON gives an empty list and throws nothing, so a caller cannot
        // tell it from having no requests.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>oops</html>") << 0;
        QTest::newRow("another status")
            << 500 << QByteArray("{\"success\": true, \"data\": [{}]}") << 0;
    }
    void listAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QCOMPARE(ContentRequestService::readList(status, body).size(), rows);
    }
    // QJsonObject writes its keys sorted, which would put image first and tmdb_id last here; the
    // body is therefore written from a list of pairs. The quotes inside the name check that texts
    // are still escaped.
    void orderedBody()
    {
        // The keys go in the given order; a missing value is null.
        QCOMPARE(ContentRequestService::orderedJson({{QStringLiteral("tmdb_id"), QJsonValue(5)},
                     {QStringLiteral("media_type"), QJsonValue(QStringLiteral("tv"))},
                     {QStringLiteral("name"), QJsonValue(QStringLiteral("a \"b\""))},
                     {QStringLiteral("image"), QJsonValue(QJsonValue::Null)}}),
            QByteArray(
                "{\"tmdb_id\":5,\"media_type\":\"tv\",\"name\":\"a \\\"b\\\"\",\"image\":null}"));
    }

    // ---- The search tab: the action of a result and the first step of a request.
    void searchActions_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<bool>("busy");
        // The button's action and the first step after a press come from two separate rules, so
        // each row fixes both.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("firstStep");
        using A = RequestRules::Action;
        using S = RequestRules::FirstStep;
        // A request already filed wins over everything in the row: the button says so and a press
        // does nothing.
        QTest::newRow("requested: no action, no request")
            << "{\"id\": 1}" << true << false << int(A::Requested) << int(S::Stop);
        // Being busy stops the press but does not change the button, because actionFor() is not
        // told about it.
        QTest::newRow("busy: no second filing")
            << "{\"id\": 1}" << false << true << int(A::Request) << int(S::Stop);
        // The entry's id is known, so the film can be offered at once without asking the service.
        QTest::newRow("a film in the catalog with its entry")
            << "{\"id\": 1, \"already_exists\": true, \"existing_post_id\": 5}" << false << false
            << int(A::GoToMovie) << int(S::OfferAvailable);
        // No id to open and no request allowed leaves just the message. In the next row
        // can_request is absent, which counts as allowed, and the availability is checked instead.
        QTest::newRow("a film in the catalog without its entry, not requestable")
            << "{\"id\": 1, \"already_exists\": true, \"can_request\": false}" << false << false
            << int(A::GoToMovie) << int(S::AlreadyAvailableToast);
        QTest::newRow("a film in the catalog without its entry, requestable")
            << "{\"id\": 1, \"already_exists\": true}" << false << false << int(A::GoToMovie)
            << int(S::CheckAvailability);
        // The entry's id is present here too, but for a series that may be requested the season
        // form comes before the offer to open it.
        QTest::newRow("a series that can take a season")
            << "{\"id\": 1, \"already_exists\": true, \"is_series\": true, \"existing_post_id\": 5}"
            << false << false << int(A::WatchAndSeason) << int(S::SeasonForm);
        // With requests refused, the same series falls back to the offer; the button's action does
        // not change.
        QTest::newRow("a series that cannot be requested")
            << "{\"id\": 1, \"already_exists\": true, \"is_series\": true, \"existing_post_id\": "
               "5, \"can_request\": false}"
            << false << false << int(A::WatchAndSeason) << int(S::OfferAvailable);
        // The two rules read the kind differently: media_type "tv" is enough for the button, but
        // the season form needs is_series.
        QTest::newRow("tv without is_series goes to the check")
            << "{\"id\": 1, \"already_exists\": true, \"media_type\": \"tv\"}" << false << false
            << int(A::WatchAndSeason) << int(S::CheckAvailability);
        QTest::newRow("not in the catalog")
            << "{\"id\": 1, \"media_type\": \"tv\"}" << false << false << int(A::Request)
            << int(S::CheckAvailability);
    }
    void searchActions()
    {
        QFETCH(QString, row);
        QFETCH(bool, requested);
        QFETCH(bool, busy);
        QFETCH(int, action);
        QFETCH(int, firstStep);
        const QJsonObject object = QJsonDocument::fromJson(row.toUtf8()).object();
        // Compared as int because the table holds the enums as numbers. actionFor() takes the row
        // after reading, firstStep() the raw object.
        QCOMPARE(
            int(RequestRules::actionFor(RequestRules::readSearchRow(object), requested)), action);
        QCOMPARE(int(RequestRules::firstStep(object, busy, requested)), firstStep);
    }
    void searchRowTexts()
    {
        // A series row as it may arrive: name stands in for the missing title and first_air_date
        // for the release date. Ids sent as fractions are cut, 9.0 to 9 and 4.9 to 4.
        const auto row = RequestRules::readSearchRow(
            json("{\"id\": 9.0, \"name\": \"N\", \"first_air_date\": \"2019-03-02\", "
                 "\"media_type\": \"tv\", \"existing_post_id\": 4.9}"));
        QCOMPARE(row.id, std::optional<qint64>(9));
        QCOMPARE(row.title, std::optional<QString>(QStringLiteral("N")));
        QCOMPARE(row.kind, QStringLiteral("TV"));
        QCOMPARE(row.year, QStringLiteral("2019"));
        QVERIFY(row.isSeries);
        QCOMPARE(row.postId, std::optional<qint64>(4));
        // The least a row can hold: with no media type the kind falls back to "MOVIE", and an
        // empty date gives an empty year.
        const auto bare
            = RequestRules::readSearchRow(json("{\"title\": \"\", \"release_date\": \"\"}"));
        QCOMPARE(bare.title, std::optional<QString>(QString())); // an empty text counts as given
        QCOMPARE(bare.kind, QStringLiteral("MOVIE"));
        QVERIFY(bare.year.isEmpty());
    }
    void seasonForm_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<qint64>("next");
        // The second season has no name and gets one from its number. The next season is 3, one
        // after the highest listed.
        QTest::newRow("seasons 1 and 2") << "{\"existing_seasons\": [{\"season_number\": 1, "
                                            "\"name\": \"Season 1\"}, {\"season_number\": 2}]}"
                                         << "Season 1, Season 2" << qint64(3);
        QTest::newRow("none listed") << "{}"
                                     << "Available in catalog" << qint64(1);
        // One season is listed, yet the next is 1 and not 2: the suggestion follows the season
        // numbers, not the length of the list.
        QTest::newRow("a season number missing")
            << "{\"existing_seasons\": [{\"name\": \"Pilot\"}]}"
            << "Pilot" << qint64(1);
    }
    void seasonForm()
    {
        QFETCH(QString, row);
        QFETCH(QString, existing);
        QFETCH(qint64, next);
        const QJsonObject object = QJsonDocument::fromJson(row.toUtf8()).object();
        QCOMPARE(RequestRules::existingSeasonsText(object), existing);
        QCOMPARE(RequestRules::nextSeason(object), next);
    }
    void seasonNumbers()
    {
        // Blanks around the number are dropped. A season has to be at least 1, so "0" is refused
        // like a word.
        QCOMPARE(RequestRules::parseSeason(QStringLiteral(" 3 ")), std::optional<qint64>(3));
        QVERIFY(!RequestRules::parseSeason(QStringLiteral("0")));
        QVERIFY(!RequestRules::parseSeason(QStringLiteral("two")));
        QVERIFY(!RequestRules::parseEpisode(QStringLiteral("")));
        QVERIFY(!RequestRules::parseEpisode(QStringLiteral("x")));
        // An episode has no such lower bound: -1 is accepted where a season of 0 is not.
        QCOMPARE(RequestRules::parseEpisode(QStringLiteral("-1")), std::optional<qint64>(-1));
        QCOMPARE(RequestRules::seasonDetail(3, 4), QStringLiteral("Season 3 Ep 4"));
        QCOMPARE(RequestRules::seasonDetail(2, std::nullopt), QStringLiteral("Season 2"));
        const ContentItem entry = RequestRules::catalogEntry(
            true, QStringLiteral("s"), 61, QStringLiteral("/p.jpg"), QStringLiteral("T"));
        // The true passed first marks a series and sets both type and self to "serie"; the "s"
        // passed after it ends up in neither.
        QCOMPARE(entry.type, QStringLiteral("serie"));
        QCOMPARE(entry.self, QStringLiteral("serie"));
        // A bare path is completed to an image address of width 500, while a full address is kept
        // unchanged in the next check. Without an image the text stays empty.
        QVERIFY(entry.image.endsWith(QStringLiteral("/t/p/w500/p.jpg")));
        QCOMPARE(
            RequestRules::catalogEntry(false, {}, 1, QStringLiteral("https://x/p.jpg"), {}).image,
            QStringLiteral("https://x/p.jpg"));
        QCOMPARE(RequestRules::catalogEntry(false, {}, 1, {}, {}).image, QString());
    }

    // ---- History rows.
    void playbackTime_data()
    {
        // The argument is in microseconds, while the history rows further down carry milliseconds.
        QTest::addColumn<qint64>("microseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0:00";
        // 75 s are 1 minute and 15 s. Below an hour the minutes have no leading zero.
        QTest::newRow("75 s") << qint64(75'000'000) << "1:15";
        // 3,725 s are 1 hour, 2 minutes and 5 s; once hours show, the minutes are padded to two
        // digits.
        QTest::newRow("3,725 s") << qint64(3'725'000'000LL) << "1:02:05";
        QTest::newRow("90.5 s truncates") << qint64(90'500'000) << "1:30";
        // One microsecond short of an hour: the fraction is cut, so it must not round up to
        // 1:00:00.
        QTest::newRow("59:59") << qint64(3'599'999'999LL) << "59:59";
        QTest::newRow("one hour") << qint64(3'600'000'000LL) << "1:00:00";
    }
    void playbackTime()
    {
        QFETCH(qint64, microseconds);
        QFETCH(QString, text);
        QCOMPARE(formatPlaybackTime(microseconds), text);
    }
    void releaseYears_data()
    {
        QTest::addColumn<QString>("date");
        // Tells an absent date from an empty one, which a text column alone cannot; the date of
        // such a row is not used.
        QTest::addColumn<bool>("none");
        QTest::addColumn<QString>("year");
        QTest::newRow("a date") << "2021-07-04" << false << "2021";
        // Shorter than the four characters of a year: what is there is shown instead of failing.
        QTest::newRow("two characters") << "21" << false << "21";
        QTest::newRow("empty") << "" << false << "N/A";
        QTest::newRow("none") << "" << true << "N/A";
    }
    void releaseYears()
    {
        QFETCH(QString, date);
        QFETCH(bool, none);
        QFETCH(QString, year);
        QCOMPARE(releaseYear(none ? std::nullopt : std::optional<QString>(date)), year);
    }
    void historyRows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("watched");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("kind");
        // Content that can be read, shared by the rows that test the numbers. Its kind is shown in
        // capitals with the year: "SERIES • 2021".
        const QString title = "\"content\": {\"id\": 7, \"title\": \"T\", \"type\": \"series\", "
                              "\"release_date\": \"2021-07-04\"}";
        // Times are in milliseconds: 90500 is 90.5 s, shown as 1:30. The share is 90500 / 3600000
        // = 2.51 %, cut to 2 %.
        QTest::newRow("90.5 s of an hour")
            << "{\"id\": 1, " + title + ", \"position\": 90500, \"duration\": 3600000}" << true
            << "Last watched: 1:30 of 1:00:00"
            << "2%"
            << "SERIES • 2021";
        // A missing length counts as 0, and the share has to come out as 0 % without a division by
        // zero.
        QTest::newRow("no length") << "{\"id\": 1, " + title + ", \"position\": 5000}" << true
                                   << "Last watched: 0:05 of 0:00"
                                   << "0%"
                                   << "SERIES • 2021";
        // A position past the end is not capped: 150000 of 100000 gives 150 %, so a bar drawn from
        // this share needs its own limit.
        QTest::newRow("past its end")
            << "{\"id\": 1, " + title + ", \"position\": 150000, \"duration\": 100000}" << true
            << "Last watched: 2:30 of 1:40"
            << "150%"
            << "SERIES • 2021";
        // A text is not converted to a number; the entry as a whole becomes unreadable.
        QTest::newRow("a position that is no whole number")
            << "{\"id\": 1, " + title + ", \"position\": \"5\"}" << false << ""
            << ""
            << "";
        QTest::newRow("no content") << "{\"id\": 1}" << false << ""
                                    << ""
                                    << "";
        QTest::newRow("content that cannot be read")
            << "{\"id\": 1, \"content\": {\"id\": \"x y\"}}" << false << ""
            << ""
            << "";
    }
    void historyRows()
    {
        QFETCH(QString, entry);
        QFETCH(bool, readable);
        QFETCH(QString, watched);
        QFETCH(QString, percent);
        QFETCH(QString, kind);
        const HistoryEntry row
            = HistoryEntry::fromJson(QJsonDocument::fromJson(entry.toUtf8()).object());
        QCOMPARE(row.isReadable(), readable);
        // Checked for the unreadable rows too: an entry that cannot be shown still has to keep its
        // id.
        QCOMPARE(row.id, std::optional<qint64>(1));
        // An unreadable entry has no texts to compare; its columns are empty only to fill the
        // table.
        if (!readable)
            return;
        QCOMPARE(row.lastWatchedText(), watched);
        QCOMPARE(row.percentText(), percent);
        QCOMPARE(row.kindText(), kind);
    }
    void historyKeys()
    {
        // The entry's own id, 4, wins over the content's id, 9. The content's id serves when the
        // entry has none, and with neither there is no key.
        QCOMPARE(HistoryEntry::keyOf(json("{\"id\": 4, \"content\": {\"id\": 9}}")),
            std::optional<qint64>(4));
        QCOMPARE(HistoryEntry::keyOf(json("{\"content\": {\"id\": 9}}")), std::optional<qint64>(9));
        QVERIFY(!HistoryEntry::keyOf(json("{\"content\": {}}")));
    }
};

// Runs without a GUI application, so no test here may create a widget; the screen class is used
// through its static functions only.
QTEST_GUILESS_MAIN(TestLibraryRules)
#include "test_library_rules.moc"
