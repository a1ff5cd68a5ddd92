// The title-details reads of the content service against the local stand-in over real HTTPS:
// every credits and series answer shape, the season and episode normalisation, the manga and
// chapter reads with their failures, and the view reports of guests and signed-in users.

#include "app/catalog/content_api.h"
#include "app/catalog/season.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/view_reporter.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/records/message_error.h"
#include "tests/catalog/catalog_test_helpers.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace navro;
using navro::platform::MemorySecureStorage;
using navro::test::standIn;
using navro::test::StandInService;

// The data tables carry JSON values as columns, and addColumn and QFETCH handle column types
// through Qt's metatype system.
Q_DECLARE_METATYPE(QJsonValue)

namespace {

// Drives a coroutine to its end from an ordinary test slot, with a limit of 30 seconds. The
// outcome carries either the value or the stored exception, so a failing read does not throw into
// the slot; failureMessage reads the error side.
template<typename T> navro::test::TaskOutcome<T> run(QCoro::Task<T> task)
{
    return navro::test::runTask(std::move(task), std::chrono::seconds(30));
}

// Gives an empty text for a read that did not fail, so comparing the result with QString() is the
// success check used throughout. QCOMPARE leaves the slot on a mismatch, which is why the tests
// make this check before they dereference the outcome's value.
template<typename T> QString failureMessage(navro::test::TaskOutcome<T> &outcome)
{
    if (!outcome.error)
        return {};
    // An exception_ptr can be inspected only by throwing it again. Another kind of std::exception
    // comes back inside a marker, so it cannot match a prefix such as "Network error: " by
    // accident. The stored error stays in place, so the function can be called twice on one
    // outcome.
    try {
        std::rethrow_exception(outcome.error);
    } catch (const MessageError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("<not a MessageError: ") + QString::fromUtf8(e.what()) + u'>';
    }
    return {};
}

// Builds the service's success answer around the data. Tests of failing answers skip this helper
// and send their whole body themselves.
QJsonObject envelope(const QJsonValue &data)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Text that is not a JSON object comes out as an empty object and not as an error, so a typing
// slip in a sample shows up as an unexpected result in the test.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// For example, the text 2 is parsed as [2] and its first element, the number 2, is returned; a
// list is wrapped in a second list and comes back whole. Text that does not parse gives an
// undefined value.
QJsonValue value(const char *json)
{
    // Wrapped so that bare values (texts, numbers) can be written too.
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().first();
}

// Makes a result comparable with the expected JSON in one step. Array comparison goes by position,
// so the order of the entries is checked along with their members.
QJsonArray objects(const QList<QJsonObject> &list)
{
    QJsonArray array;
    for (const QJsonObject &o : list)
        array.append(o);
    return array;
}

const QString seriesCreditsPath = QStringLiteral("/api/content/serie/66/credits");

} // namespace

// The slots share one local service, reached through standIn(), and talk to it through a fresh
// ContentApi. A shape test sets an answer for a path, runs the read and compares; a test that sets
// none works on the service's own data. Answers are set before the read starts, and the path must
// carry the same ids as the call.
class TestTitleDetails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    // Qt Test calls init before each slot and also before each data row, so an answer set for one
    // row does not reach the next.
    void init() { standIn().reset(); }

    void movieCreditShapes_data();
    void movieCreditShapes();
    void seriesCreditShapes_data();
    void seriesCreditShapes();
    void creditsOfTheSeed();
    void seriesShapes_data();
    void seriesShapes();
    void extraDataOrder_data();
    void extraDataOrder();

    void seasonNormalisation_data();
    void seasonNormalisation();
    void seasonAndEpisodeShapes_data();
    void seasonAndEpisodeShapes();
    void episodeNormalisation();
    void compareByEpisodeNumber_data();
    void compareByEpisodeNumber();
    void seriesStartingAtSeasonTwo();
    void seasonRecord();

    void mangaReads();
    void listFaults_data();
    void listFaults();

    void viewReports_data();
    void viewReports();
};

// The expected column shows that entries pass through unchanged: a movie's credits gain no default
// name, department or job, unlike the cast and crew of a series.
void TestTitleDetails::movieCreditShapes_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QJsonValue>("expected");
    QTest::newRow("list") << value(R"([{"name":"A"},{"name":"B"}])")
                          << value(R"([{"name":"A"},{"name":"B"}])");
    // A success answer whose data is a text counts as no credits, not as a failure.
    QTest::newRow("text") << value(R"("none")") << value("[]");
    QTest::newRow("people") << value(R"({"people":[{"name":"P"}]})") << value(R"([{"name":"P"}])");
    QTest::newRow("cast, crew not read")
        << value(R"({"cast":[{"name":"C"}],"crew":[{"name":"D"}]})") << value(R"([{"name":"C"}])");
    // An object that holds none of the known lists is taken as a single credit and wrapped in a
    // list. The series read handles such an object differently.
    QTest::newRow("one credit") << value(R"({"name":"Solo","job":"Director"})")
                                << value(R"([{"name":"Solo","job":"Director"}])");
}

void TestTitleDetails::movieCreditShapes()
{
    QFETCH(QJsonValue, data);
    QFETCH(QJsonValue, expected);
    // The answer is set for id 1, the id asked for below.
    standIn().setAnswer(QStringLiteral("/api/content/movie/1/credits"), 200, envelope(data));
    ContentApi api;
    auto outcome = run(api.fetchMovieCredits(1));
    QCOMPARE(failureMessage(outcome), QString());
    QCOMPARE(objects(*outcome.value), expected.toArray());
}

void TestTitleDetails::seriesCreditShapes_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QJsonValue>("expected"); // null: the call fails
    QTest::newRow("list") << value(R"([{"name":"A"}])") << value(R"([{"name":"A"}])");
    // The second cast entry shows which spelling wins: character_name "Foe" beats character "x",
    // and image fills the absent profile_path. Its absent name becomes "Unknown". Crew entries get
    // an empty character and null pictures, and entry 4, with nothing but an id, also gets the
    // default department and job. The cast comes before the crew.
    QTest::newRow("cast and crew normalised") << value(
        R"({"cast":[{"id":1,"name":"Ann","character":"Hero","profile_path":"/a.jpg"},
                             {"id":2,"character_name":"Foe","character":"x","image":"/b.jpg"}],
                     "crew":[{"id":3,"name":"Cid","job":"Producer","department":"Production"},
                             {"id":4}]})") << value(R"([
            {"id":1,"name":"Ann","character":"Hero","profile_path":"/a.jpg","image":"/a.jpg",
             "department":"Acting","job":"Actor"},
            {"id":2,"name":"Unknown","character":"Foe","profile_path":"/b.jpg","image":"/b.jpg",
             "department":"Acting","job":"Actor"},
            {"id":3,"name":"Cid","character":"","profile_path":null,"image":null,
             "department":"Production","job":"Producer"},
            {"id":4,"name":"Unknown","character":"","profile_path":null,"image":null,
             "department":"Crew","job":"Crew Member"}])");
    // Once a cast list is present the crew must be a list too. The read then fails as a whole and
    // does not return the cast alone. The null in the expected column marks this failure.
    QTest::newRow("cast without a crew list fails")
        << value(R"({"cast":[{"name":"A"}],"crew":"none"})") << QJsonValue(QJsonValue::Null);
    QTest::newRow("people") << value(R"({"people":[{"name":"P"}]})") << value(R"([{"name":"P"}])");
    // Under a nested credits object just the cast is returned, and as it was sent: the entry keeps
    // its single member and the crew entry is left out.
    QTest::newRow("nested credits cast")
        << value(R"({"credits":{"cast":[{"name":"N"}],"crew":[{"name":"x"}]}})")
        << value(R"([{"name":"N"}])");
    // Here an object without a known list gives an empty list, where the movie read would wrap it
    // as one credit.
    QTest::newRow("anything else") << value(R"({"other":1})") << value("[]");
    QTest::newRow("text") << value(R"("none")") << value("[]");
}

void TestTitleDetails::seriesCreditShapes()
{
    QFETCH(QJsonValue, data);
    QFETCH(QJsonValue, expected);
    standIn().setAnswer(seriesCreditsPath, 200, envelope(data));
    ContentApi api;
    auto outcome = run(api.fetchSeriesCredits(66));
    // A failed read has no value to compare, so this branch returns before the dereference below.
    // The text after the prefix is left open.
    if (expected.isNull()) {
        QVERIFY(failureMessage(outcome).startsWith(QStringLiteral("Network error: ")));
        return;
    }
    QCOMPARE(failureMessage(outcome), QString());
    QCOMPARE(objects(*outcome.value), expected.toArray());
}

void TestTitleDetails::creditsOfTheSeed()
{
    // The stand-in's own {cast, crew} answer: cast first, normalised, then the crew.
    ContentApi api;
    // No answer is set in this slot, so both reads see the service's own data. The department of
    // the first entry proves the normalisation ran, since cast entries are given "Acting".
    auto series = run(api.fetchSeriesCredits(66));
    QCOMPARE(failureMessage(series), QString());
    QVERIFY(!series.value->isEmpty());
    QCOMPARE(series.value->first().value(QLatin1String("department")).toString(),
        QStringLiteral("Acting"));
    auto movie = run(api.fetchMovieCredits(1));
    QCOMPARE(failureMessage(movie), QString());
    QVERIFY(!movie.value->isEmpty());
}

void TestTitleDetails::seriesShapes_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QJsonValue>("expected");
    // The first entry of the list is the series; the second entry and the sibling member x are
    // dropped.
    QTest::newRow("series list") << value(R"({"series":[{"id":1},{"id":2}],"x":1})")
                                 << value(R"({"id":1})");
    QTest::newRow("empty series list") << value(R"({"series":[]})") << value("{}");
    // A bare list also yields its first entry, and episodes_count is filled from
    // number_of_episodes, here 8.
    QTest::newRow("list with episode total")
        << value(R"([{"id":1,"number_of_episodes":8}])")
        << value(R"({"id":1,"number_of_episodes":8,"episodes_count":8})");
    QTest::newRow("text") << value(R"("x")") << value("{}");
    // Members of details override those beside it, so the title becomes "New" while id 1 stays.
    // The details object itself is kept, and no episodes_count is added although an episode total
    // of 3 is now present.
    QTest::newRow("details merged over data")
        << value(R"({"id":1,"title":"Old","details":{"title":"New","number_of_episodes":3}})")
        << value(R"({"id":1,"title":"New","number_of_episodes":3,
                     "details":{"title":"New","number_of_episodes":3}})");
    QTest::newRow("plain with episode total")
        << value(R"({"id":1,"number_of_episodes":5})")
        << value(R"({"id":1,"number_of_episodes":5,"episodes_count":5})");
    // The total fills episodes_count only when it is absent: the 4 that was sent stays and is not
    // replaced by 5.
    QTest::newRow("plain keeps its own count")
        << value(R"({"id":1,"episodes_count":4,"number_of_episodes":5})")
        << value(R"({"id":1,"episodes_count":4,"number_of_episodes":5})");
}

void TestTitleDetails::seriesShapes()
{
    QFETCH(QJsonValue, data);
    QFETCH(QJsonValue, expected);
    standIn().setAnswer(QStringLiteral("/api/content/serie/66"), 200, envelope(data));
    ContentApi api;
    auto outcome = run(api.fetchSeries(66));
    QCOMPARE(failureMessage(outcome), QString());
    // The whole object is compared, so a member added or lost by the read fails the test as much
    // as a wrong value does.
    QCOMPARE(*outcome.value, expected.toObject());
}

// The record's extra data keeps the service's order of its members, whichever shape of the
// series answer holds it.
void TestTitleDetails::extraDataOrder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("order");
    const QString extra = QString::fromUtf8(R"({"studio":"N","aired":"2019","country":"JP"})");
    // The order is chosen to differ from the alphabetical one, which would be aired, country,
    // studio. QJsonObject sorts its members by key, so a read that relied on it would be caught.
    const QStringList serviceOrder {"studio", "aired", "country"};
    QTest::newRow("movie") << QStringLiteral("/api/content/movie/60")
                           << QString::fromUtf8(R"({"id":60,"data":%1})").arg(extra)
                           << serviceOrder;
    QTest::newRow("series: plain")
        << QStringLiteral("/api/content/serie/66")
        << QString::fromUtf8(R"({"data":%1,"id":66})").arg(extra) << serviceOrder;
    // The second series carries a data object of its own with the member z. Taking the order from
    // the wrong list entry would therefore be noticed.
    QTest::newRow("series: series list")
        << QStringLiteral("/api/content/serie/66")
        << QString::fromUtf8(R"({"series":[{"id":66,"data":%1},{"id":2,"data":{"z":1}}]})")
               .arg(extra)
        << serviceOrder;
    QTest::newRow("series: a list")
        << QStringLiteral("/api/content/serie/66")
        << QString::fromUtf8(R"([{"data":%1}])").arg(extra) << serviceOrder;
    // Both levels have a data object here. The one inside details wins, for the fields as well as
    // for the order, so z must not appear.
    QTest::newRow("series: details carry the data")
        << QStringLiteral("/api/content/serie/66")
        << QString::fromUtf8(R"({"data":{"z":1},"details":{"data":%1}})").arg(extra)
        << serviceOrder;
    // With no data inside details, the outer object remains the source of both the members and
    // their order.
    QTest::newRow("series: details without data")
        << QStringLiteral("/api/content/serie/66")
        << QString::fromUtf8(R"({"data":%1,"details":{"title":"T"}})").arg(extra) << serviceOrder;
}

void TestTitleDetails::extraDataOrder()
{
    QFETCH(QString, path);
    QFETCH(QString, data);
    QFETCH(QStringList, order);
    // The body is put together as text because passing it through envelope() would sort the
    // members before they were sent and leave no service order to check.
    standIn().setRawAnswer(path, 200, QString::fromUtf8(R"({"success":true,"data":%1})").arg(data),
        QStringLiteral("application/json"));
    ContentApi api;
    auto outcome = run(path.contains(QLatin1String("/movie/")) ? api.fetchMovieRecord(60)
                                                               : api.fetchSeriesRecord(66));
    QCOMPARE(failureMessage(outcome), QString());
    QCOMPARE(outcome.value->extraOrder, order);
    // The parsed object has lost the order, so the record carries it separately in extraOrder, and
    // additionalRows needs both to list the rows as the service sent them.
    const QJsonObject extra = outcome.value->fields.value(QLatin1String("data")).toObject();
    QStringList labels;
    for (const TitleDetailRow &row :
        TitleDetailsRules::additionalRows(extra, outcome.value->extraOrder))
        labels.append(row.label);
    // Expected labels are the keys with a capital first letter, still in service order: studio,
    // aired, country.
    QCOMPARE(labels, (QStringList {"Studio", "Aired", "Country"}));
}

void TestTitleDetails::seasonNormalisation_data()
{
    QTest::addColumn<QJsonValue>("seasons");
    QTest::addColumn<QJsonValue>("expected");
    // Either spelling is copied into episode_count and the original member stays beside it, so 3
    // and 4 each appear twice in the result.
    QTest::newRow("other count spellings")
        << value(R"([{"id":1,"season_number":1,"name":"One","episodes_count":3},
                     {"id":2,"season_number":2,"name":"Two","episodeCount":4}])")
        << value(R"([{"id":1,"season_number":1,"name":"One","episodes_count":3,"episode_count":3},
                     {"id":2,"season_number":2,"name":"Two","episodeCount":4,"episode_count":4}])");
    // A season needs an episode count other than zero to be listed. The first entry has none, the
    // second has 0, and the result is an empty list, not a failure.
    QTest::newRow("no count or zero dropped") << value(R"([{"id":1,"season_number":1,"name":"A"},
                     {"id":2,"season_number":2,"name":"B","episode_count":0}])")
                                              << value("[]");
    // The count keeps its JSON type: "12" stays a text here and is turned into a number only when
    // a Season record is read from the object.
    QTest::newRow("count as text kept")
        << value(R"([{"id":1,"season_number":1,"name":"A","episode_count":"12"}])")
        << value(R"([{"id":1,"season_number":1,"name":"A","episode_count":"12"}])");
    // An empty name is treated like an absent one. The first entry gets season_number 3 from
    // seasonNumber and from that the name "Season 3"; the second has no number in either spelling,
    // so it is named "Season Unknown" and no season_number is added.
    QTest::newRow("names filled")
        << value(R"([{"id":1,"seasonNumber":3,"name":"","episode_count":1},
                     {"id":2,"episode_count":1}])")
        << value(
               R"([{"id":1,"seasonNumber":3,"season_number":3,"name":"Season 3","episode_count":1},
                     {"id":2,"name":"Season Unknown","episode_count":1}])");
}

void TestTitleDetails::seasonNormalisation()
{
    QFETCH(QJsonValue, seasons);
    QFETCH(QJsonValue, expected);
    // Through the service in both accepted shapes.
    for (const QJsonValue &data :
        {seasons, QJsonValue(QJsonObject {{QStringLiteral("seasons"), seasons}})}) {
        // Each pass sets the answer for the same path anew, first the bare list and then the
        // object with a seasons member. Both must give the same result.
        standIn().setAnswer(QStringLiteral("/api/content/serie/66/seasons"), 200, envelope(data));
        ContentApi api;
        auto outcome = run(api.fetchSeasons(66));
        QCOMPARE(failureMessage(outcome), QString());
        QCOMPARE(objects(*outcome.value), expected.toArray());
    }
}

// The answers a series may give for its seasons and episodes: a shape without the list lists
// nothing (a series without seasons, a season without episodes); only the series-wide list refuses
// a data that is no object.
void TestTitleDetails::seasonAndEpisodeShapes_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<int>("count"); // -1: the read fails with "Network error: "
    QTest::newRow("seasons: data is a text") << "seasons" << value(R"("none")") << 0;
    QTest::newRow("seasons: data is null") << "seasons" << value("null") << 0;
    QTest::newRow("seasons: object without seasons") << "seasons" << value(R"({"total":3})") << 0;
    QTest::newRow("seasons: seasons is a text") << "seasons" << value(R"({"seasons":"soon"})") << 0;
    QTest::newRow("seasons: a listed one")
        << "seasons" << value(R"({"seasons":[{"id":5,"season_number":1,"episode_count":2}]})") << 1;
    QTest::newRow("season episodes: object without episodes")
        << "seasonEpisodes" << value(R"({"count":0})") << 0;
    QTest::newRow("season episodes: data is a text") << "seasonEpisodes" << value(R"("none")") << 0;
    QTest::newRow("season episodes: listed under episodes")
        << "seasonEpisodes" << value(R"({"episodes":[{"id":8,"episode_number":1,"series_id":66}]})")
        << 1;
    QTest::newRow("series episodes: object without episodes")
        << "seriesEpisodes" << value(R"({"count":0})") << 0;
    QTest::newRow("series episodes: data is a list") << "seriesEpisodes" << value("[]") << -1;
}

// The operation column picks the read and the paths it needs. The three branches return different
// types, so each reduces its outcome to a message and a size, which are judged together at the
// end.
void TestTitleDetails::seasonAndEpisodeShapes()
{
    QFETCH(QString, operation);
    QFETCH(QJsonValue, data);
    QFETCH(int, count);
    ContentApi api;
    // Starting at -1 keeps a failed read apart from one that listed nothing, which gives 0.
    qsizetype got = -1;
    QString message;
    if (operation == QLatin1String("seasons")) {
        standIn().setAnswer(QStringLiteral("/api/content/serie/66/seasons"), 200, envelope(data));
        auto outcome = run(api.fetchSeasons(66));
        message = failureMessage(outcome);
        if (outcome.ok())
            got = outcome.value->size();
    } else if (operation == QLatin1String("seasonEpisodes")) {
        // fetchSeasonEpisodes takes a season number, but the episodes path takes a season id. It
        // reads the season list first, finds number 2 there with id 77 and then asks for season
        // 77, so both answers are needed. The count of 4 matters too, since a season without one
        // is dropped from the list.
        standIn().setAnswer(QStringLiteral("/api/content/serie/66/seasons"), 200,
            envelope(value(R"([{"id":77,"season_number":2,"episode_count":4}])")));
        standIn().setAnswer(QStringLiteral("/api/content/season/77/episodes"), 200, envelope(data));
        auto outcome = run(api.fetchSeasonEpisodes(66, 2));
        message = failureMessage(outcome);
        if (outcome.ok())
            got = outcome.value->size();
    } else {
        // The series-wide list lives under "series" in the path, while the other series reads use
        // "serie".
        standIn().setAnswer(QStringLiteral("/api/content/series/66/episodes"), 200, envelope(data));
        auto outcome = run(api.fetchSeriesEpisodes(66));
        message = failureMessage(outcome);
        if (outcome.ok())
            got = outcome.value->size();
    }
    if (count < 0) {
        QVERIFY2(message.startsWith(QStringLiteral("Network error: ")), qPrintable(message));
    } else {
        QCOMPARE(message, QString());
        QCOMPARE(got, qsizetype(count));
    }
}

// Calls the static normalisation directly, without the service. The second argument, 2, is the
// season number for entries that bring none of their own.
void TestTitleDetails::episodeNormalisation()
{
    const QJsonArray episodes = value(R"([
        {"id":1,"episode_number":10,"series_id":9,"name":"Ten","overview":"o"},
        {"id":2,"episodeNumber":4,"series_id":9,"description":"d"},
        {"id":3,"title_number":"1","series_id":9,"title":"","seasonNumber":7},
        {"id":4,"episode_number":"x","series_id":9,"name":"Bad"}])")
                                    .toArray();
    // The result is sorted by episode number: "x" cannot be read and counts as 0, then come "1", 4
    // and 10. Entry 3 keeps its own season 7 and takes its number from title_number, still as a
    // text. Its empty title becomes an empty name, while entry 2, with neither name nor title, is
    // called "Episode 4". A description fills an absent overview; with neither, the overview is
    // empty.
    const QList<QJsonObject> result = ContentApi::normaliseEpisodes(episodes, 2);
    QCOMPARE(objects(result),
        value(R"([
        {"id":4,"episode_number":"x","series_id":9,"name":"Bad","season_number":2,"overview":""},
        {"id":3,"title_number":"1","episode_number":"1","series_id":9,"title":"","name":"",
         "seasonNumber":7,"season_number":7,"overview":""},
        {"id":2,"episodeNumber":4,"episode_number":4,"series_id":9,"season_number":2,
         "name":"Episode 4","description":"d","overview":"d"},
        {"id":1,"episode_number":10,"series_id":9,"season_number":2,"name":"Ten","overview":"o"}])")
            .toArray());
}

void TestTitleDetails::compareByEpisodeNumber_data()
{
    QTest::addColumn<QJsonValue>("first");
    QTest::addColumn<QJsonValue>("second");
    QTest::addColumn<int>("sign");
    QTest::newRow("smaller") << value("2") << value("10") << -1;
    // The comparison is by numeric value, so the text "10" is greater than 2; compared as texts it
    // would come first.
    QTest::newRow("text against number") << value(R"("10")") << value("2") << 1;
    QTest::newRow("equal") << value(R"("3")") << value("3") << 0;
    QTest::newRow("unreadable is 0") << value(R"("x")") << value("0") << 0;
    QTest::newRow("absent is 0") << QJsonValue() << value("1") << -1;
}

void TestTitleDetails::compareByEpisodeNumber()
{
    QFETCH(QJsonValue, first);
    QFETCH(QJsonValue, second);
    QFETCH(int, sign);
    QJsonObject a, b;
    if (!first.isUndefined())
        a.insert(QStringLiteral("episode_number"), first);
    b.insert(QStringLiteral("episode_number"), second);
    const int result = ContentApi::compareByEpisodeNumber(a, b);
    // Reduces the result to -1, 0 or 1, because the comparison promises a sign and not a
    // particular size: 8 becomes 1 and -8 becomes -1.
    QCOMPARE((result > 0) - (result < 0), sign);
}

// Works on the service's own series 66, whose first season has the number 2. It shows that a
// season is looked up by its number and not by its place in the list.
void TestTitleDetails::seriesStartingAtSeasonTwo()
{
    ContentApi api;
    auto seasons = run(api.fetchSeasons(66));
    QCOMPARE(failureMessage(seasons), QString());
    QVERIFY(!seasons.value->isEmpty());
    const Season first = Season::fromJson(seasons.value->first());
    QCOMPARE(first.seasonNumber, 2);
    QCOMPARE(first.seriesId, 66);

    auto episodes = run(api.fetchSeasonEpisodes(66, 2));
    QCOMPARE(failureMessage(episodes), QString());
    QVERIFY(episodes.value->size() > 1);
    // Starting from 0 with a strict comparison demands positive numbers, ascending order and no
    // duplicates in one pass.
    qint64 previous = 0;
    for (const QJsonObject &episode : *episodes.value) {
        const Episode record = Episode::fromJson(episode);
        QCOMPARE(record.seasonNumber, 2);
        QVERIFY(record.episodeNumber > previous);
        previous = record.episodeNumber;
    }

    // Season 1 is not in the list, so the read must fail with the number it was asked for and not
    // fall back to the first season it has.
    auto missing = run(api.fetchSeasonEpisodes(66, 1));
    QVERIFY(failureMessage(missing).startsWith(QStringLiteral("Network error: ")));
    QVERIFY(
        failureMessage(missing).contains(QStringLiteral("Season not found for season number: 1")));

    // This read returns finished Episode records, while the read for one season returns JSON
    // objects that were converted above. It covers the whole series, so it cannot hold fewer
    // episodes than season 2 alone.
    auto wide = run(api.fetchSeriesEpisodes(66));
    QCOMPARE(failureMessage(wide), QString());
    QVERIFY(wide.value->size() >= episodes.value->size());
    QCOMPARE(wide.value->first().seriesId, 66);
}

void TestTitleDetails::seasonRecord()
{
    // Numbers sent as texts are accepted, so "5" and "3" become 5 and 3. The name is absent and is
    // built from the season number.
    const Season season = Season::fromJson(
        obj(R"({"id":"5","season_number":2,"episode_count":"3","series_id":9})"));
    QCOMPARE(season.id, 5);
    QCOMPARE(season.name, QStringLiteral("Season 2"));
    QCOMPARE(season.episodeCount, 3);
    // Writing the record out and reading it back must lose nothing, including the name that was
    // filled in.
    QCOMPARE(Season::fromJson(season.toJson()), season);
    // An object without series_id, and one whose id is the text "ab", make fromJson throw instead
    // of returning a record with an invented value.
    QVERIFY_THROWS_EXCEPTION(
        std::exception, Season::fromJson(obj(R"({"id":1,"season_number":1})")));
    QVERIFY_THROWS_EXCEPTION(
        std::exception, Season::fromJson(obj(R"({"id":"ab","season_number":1,"series_id":1})")));
}

// The reads form a chain on the service's own data: the first volume's id selects the chapters of
// that volume, and the first chapter's id selects the pages. The emptiness checks must therefore
// stay ahead of the calls to first().
void TestTitleDetails::mangaReads()
{
    ContentApi api;
    auto manga = run(api.fetchManga(91));
    QCOMPARE(failureMessage(manga), QString());
    QCOMPARE(manga.value->id, 91);
    auto volumes = run(api.fetchMangaVolumes(91));
    QCOMPARE(failureMessage(volumes), QString());
    QVERIFY(!volumes.value->isEmpty());
    QCOMPARE(volumes.value->first().mangaId, 91);
    auto chapters = run(api.fetchMangaChapters(91));
    QCOMPARE(failureMessage(chapters), QString());
    QVERIFY(!chapters.value->isEmpty());
    auto volumeChapters = run(api.fetchVolumeChapters(volumes.value->first().id));
    QCOMPARE(failureMessage(volumeChapters), QString());
    for (const MangaChapter &chapter : *volumeChapters.value)
        QCOMPARE(chapter.volumeId, volumes.value->first().id);
    auto pages = run(api.fetchChapterPages(chapters.value->first().id));
    QCOMPARE(failureMessage(pages), QString());
    QVERIFY(!pages.value->isEmpty());
    // Page pictures must come out as full https addresses, not as paths relative to the service.
    QVERIFY(pages.value->first().imageUrl.startsWith(QStringLiteral("https://")));

    // Manga reads put their own text in front of a failure, where the series reads use "Network
    // error: ".
    auto missing = run(api.fetchManga(999999));
    QVERIFY(failureMessage(missing).startsWith(QStringLiteral("Failed to load manga details: ")));
}

// The body column is the complete answer, not just its data, because these cases are about the
// parts around the data.
void TestTitleDetails::listFaults_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<QString>("prefix");
    // A list read that gets no list fails rather than showing an empty list.
    QTest::newRow("chapters: object answer")
        << "chapters"
        << "/api/content/manga/91/chapters" << value(R"({"chapters":"none"})")
        << "Failed to load manga chapters: ";
    QTest::newRow("pages: success false")
        << "pages"
        << "/api/content/chapter/1/pages" << value(R"({"success":false,"error":"Chapter locked"})")
        << "Failed to load chapter pages: ";
    QTest::newRow("seasons: success false")
        << "seasons"
        << "/api/content/serie/66/seasons" << value(R"({"success":false,"error":"Gone"})")
        << "Network error: ";
    // The path is that of the season list although the operation reads episodes: that list is the
    // first request of fetchSeasonEpisodes, and a failure there must end the whole read. The body
    // has no error text, so the message has to fall back to "Unknown error".
    QTest::newRow("episodes: success false")
        << "episodes"
        << "/api/content/serie/66/seasons" << value(R"({"success":false})") << "Network error: ";
}

void TestTitleDetails::listFaults()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QJsonValue, body);
    QFETCH(QString, prefix);
    // The status is 200 in each case, so the failure has to be recognised from the body alone.
    standIn().setAnswer(path, 200, body);
    ContentApi api;
    QString message;
    if (operation == QLatin1String("chapters")) {
        auto outcome = run(api.fetchMangaChapters(91));
        message = failureMessage(outcome);
    } else if (operation == QLatin1String("pages")) {
        auto outcome = run(api.fetchChapterPages(1));
        message = failureMessage(outcome);
        // The service's own error text must survive behind the prefix, so that the reason reaches
        // the caller.
        QVERIFY(message.contains(QStringLiteral("Chapter locked")));
    } else if (operation == QLatin1String("seasons")) {
        auto outcome = run(api.fetchSeasons(66));
        message = failureMessage(outcome);
    } else {
        auto outcome = run(api.fetchSeasonEpisodes(66, 2));
        message = failureMessage(outcome);
        QVERIFY(message.contains(QStringLiteral("Unknown error")));
    }
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
}

// The kind column selects the report and is also the content_type expected in the award. The
// awarded id of an episode is its own id, 43, while the counter path names it by series 66, season
// 2 and episode 3. Guests earn no award, so their 0 is not compared with anything.
void TestTitleDetails::viewReports_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("counterPath");
    QTest::addColumn<qint64>("awardedId");
    QTest::newRow("guest movie") << false << "movie"
                                 << "/api/content/movie/1/increment-view" << qint64(0);
    QTest::newRow("signed-in movie") << true << "movie"
                                     << "/api/content/movie/1/increment-view" << qint64(1);
    QTest::newRow("guest episode")
        << false << "episode"
        << "/api/content/serie/66/season/2/episode/3/increment-view" << qint64(0);
    QTest::newRow("signed-in episode")
        << true << "episode"
        << "/api/content/serie/66/season/2/episode/3/increment-view" << qint64(43);
    QTest::newRow("signed-in manga") << true << "manga"
                                     << "/api/content/manga/91/increment-view" << qint64(91);
    QTest::newRow("guest manga") << false << "manga"
                                 << "/api/content/manga/91/increment-view" << qint64(0);
}

// A view leads to one counter request for a guest and to a counter and an award request for a
// signed-in user. The test sets up the session, clears the request log, reports one view and then
// examines what the service received.
void TestTitleDetails::viewReports()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, kind);
    QFETCH(QString, counterPath);
    QFETCH(qint64, awardedId);

    MemorySecureStorage storage;
    // The token has to be in the storage before the session is built, because the session restores
    // itself from there. For a guest the storage stays empty.
    if (signedIn) {
        QJsonObject token = standIn().issueSession(StandInService::Alice, 3600);
        // The time of issue and the lifetime of 3600 seconds are stored along with the token, in
        // UTC, so that it counts as fresh when the session reads it.
        token[QStringLiteral("issued_at")]
            = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        token[QStringLiteral("expires_in")] = 3600;
        storage.setEntry(TokenStore::tokenKey,
            QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)));
    }
    AuthSession session {TokenStore(&storage)};
    // Waiting is right only while the restore is still running. If it had already ended,
    // restoreFinished would not come again and the wait would run out after 20 seconds.
    if (session.isRestoring()) {
        QSignalSpy restored(&session, &AuthSession::restoreFinished);
        QVERIFY(restored.wait(20000));
    }
    QCOMPARE(session.isAuthenticated(), signedIn);
    // Cleared after the restore and just before the report, so that the count below covers the
    // requests of this one view.
    test::clearContentLog();

    // The client gets the same storage as the session, so its requests can carry the token of the
    // signed-in user.
    ContentApi api(&storage);
    const qsizetype expected = signedIn ? 2 : 1;
    if (kind == QLatin1String("movie")) {
        ViewReporter::reportMovieView(&session, api, 1);
    } else if (kind == QLatin1String("episode")) {
        ViewReporter::reportEpisodeView(&session, api, 43, 66, 2, 3);
    } else {
        // The manga report is a task that returns the new number of views, so it is run to its end
        // here. The value is an optional inside the outcome, hence the two dereferences. The movie
        // and episode reports give nothing to wait for.
        auto views = run(ViewReporter::reportMangaView(&session, api, 91));
        QVERIFY(views.value->has_value());
        QVERIFY(**views.value > 0);
    }
    // Requests of the movie and episode reports may still be under way, so the log is polled for
    // up to 20 seconds until it holds the expected number of entries.
    QTRY_COMPARE_WITH_TIMEOUT(test::contentLog().size(), expected, 20000);

    const QJsonArray log = test::contentLog();
    QJsonObject counter, award;
    // Entries are told apart by path, so the order in which the counter and the award arrive does
    // not matter. If no entry has the expected counter path, the check below fails and prints the
    // log.
    for (const QJsonValue &entry : log) {
        const QJsonObject request = entry.toObject();
        if (request.value(QLatin1String("path")).toString() == counterPath)
            counter = request;
        else if (request.value(QLatin1String("path")).toString() == "/api/user/increment-xp")
            award = request;
    }
    QVERIFY2(!counter.isEmpty(), qPrintable(QJsonDocument(log).toJson()));
    QCOMPARE(counter.value(QLatin1String("method")).toString(), QStringLiteral("POST"));
    QCOMPARE(counter.value(QLatin1String("authorization")).toBool(), signedIn);
    // A signed-in user's counter request carries an empty JSON object, a guest's carries no body
    // at all.
    QCOMPARE(counter.value(QLatin1String("body")).toString(),
        signedIn ? QStringLiteral("{}") : QString());
    QCOMPARE(award.isEmpty(), !signedIn);
    if (signedIn) {
        // The body is compared as text, so the order of the members and the lack of spaces count
        // too. For the episode it reads
        // {"action":"view_content","content_id":43,"content_type":"episode"}, with the id as a
        // number and the kind in quotes.
        QCOMPARE(award.value(QLatin1String("body")).toString(),
            QString::fromUtf8(R"({"action":"view_content","content_id":%1,"content_type":"%2"})")
                .arg(awardedId)
                .arg(kind));
        QVERIFY(award.value(QLatin1String("authorization")).toBool());
    }
}

QTEST_MAIN(TestTitleDetails)
#include "test_title_details.moc"
