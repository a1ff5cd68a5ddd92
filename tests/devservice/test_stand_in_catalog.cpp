// The stand-in's public catalog reads and view counters, as the content service reads them.
#include "tests/devservice/http_probe.h"
#include "tests/support/stand_in_service.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

using navro::test::HttpProbe;
using navro::test::standIn;
using navro::test::StandInService;

namespace {
QString api(const QString &path)
{
    return QStringLiteral("https://api.navro.test/api/content") + path;
}
} // namespace

class TestStandInCatalog : public QObject
{
    Q_OBJECT

private slots:
    // Called for its side effect, once before the first test; the returned reference is dropped.
    void initTestCase() { standIn(); }
    // Qt Test calls this before each test function and each data row, so a reset comes between a
    // test that raises a counter or sets a fault and the next one.
    void init() { standIn().reset(); }

    void homeListsHaveMoviesThenSeries();
    void listsPageSortFilterAndSearch_data();
    void listsPageSortFilterAndSearch();
    void seriesDetailsSeasonsAndEpisodes();
    void mangaVolumesChaptersAndPages();
    void missingRecordsAndBadQueries_data();
    void missingRecordsAndBadQueries();
    void viewCountersCount();
    void catalogIdsAndPostIdsNeverCollide();
    void imagesAreServedAndDistinct();
    void faultOnACatalogRead();
};

void TestStandInCatalog::homeListsHaveMoviesThenSeries()
{
    for (const char *path : {"/featured", "/trending"}) {
        const auto answer = HttpProbe::get(api(QLatin1String(path)));
        QCOMPARE(answer.status, 200);
        const QJsonObject data = answer.data().toObject();
        // The loop below says nothing about an empty array, so both lists must first be shown to
        // hold something.
        QVERIFY(!data.value(QLatin1String("movies")).toArray().isEmpty());
        QVERIFY(!data.value(QLatin1String("series")).toArray().isEmpty());
        for (const QJsonValue &series : data.value(QLatin1String("series")).toArray())
            QVERIFY(series.toObject().contains(QLatin1String("first_air_date")));
    }
}

// A count or total of -1 means the row fixes no number: the list then only has to be non-empty,
// and the total goes unchecked.
void TestStandInCatalog::listsPageSortFilterAndSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("hasNext");
    QTest::newRow("movies first page") << "/movies?page=1&limit=24&sort=newest"
                                       << "movies" << 24 << 60 << true;
    // 60 movies at 24 a page fill pages of 24, 24 and 12, so page 3 holds 12 and has no next page.
    QTest::newRow("movies last page") << "/movies?page=3&limit=24&sort=popular"
                                      << "movies" << 12 << 60 << false;
    QTest::newRow("movies by genre") << "/movies?page=1&limit=24&sort=newest&genre=Drama"
                                     << "movies" << -1 << -1 << false;
    QTest::newRow("series search") << "/series?page=1&limit=24&sort=newest&query=Lantern"
                                   << "series" << -1 << -1 << false;
    // %25 is an encoded percent sign. It must be searched for as plain text and match no title;
    // taken as a wildcard it would match all 60 movies.
    QTest::newRow("search with wildcard text") << "/movies?page=1&limit=24&sort=newest&query=%25"
                                               << "movies" << 0 << 0 << false;
    // 30 mangas at 24 a page leave 6 for a second page, hence hasNext.
    QTest::newRow("mangas by views") << "/mangas?page=1&limit=24&sort_by=views&sort_order=desc"
                                     << "mangas" << 24 << 30 << true;
}

void TestStandInCatalog::listsPageSortFilterAndSearch()
{
    QFETCH(QString, query);
    QFETCH(QString, key);
    QFETCH(int, count);
    QFETCH(int, total);
    QFETCH(bool, hasNext);
    const auto answer = HttpProbe::get(api(query));
    QCOMPARE(answer.status, 200);
    const QJsonObject data = answer.data().toObject();
    const QJsonArray list = data.value(key).toArray();
    const QJsonObject pagination = data.value(QLatin1String("pagination")).toObject();
    if (count >= 0)
        QCOMPARE(list.size(), count);
    else
        QVERIFY(!list.isEmpty());
    if (total >= 0)
        QCOMPARE(pagination.value(QLatin1String("total")).toInteger(), total);
    QCOMPARE(pagination.value(QLatin1String("hasNext")).toBool(), hasNext);
    // This check and the two after it are picked by the text of the query, not by a column, so a
    // new row with the same parameter gets them without further work.
    if (query.contains(QLatin1String("genre=Drama"))) {
        for (const QJsonValue &item : list)
            QVERIFY(item.toObject()
                        .value(QLatin1String("genres"))
                        .toArray()
                        .contains(QStringLiteral("Drama")));
    }
    if (query.contains(QLatin1String("query=Lantern"))) {
        for (const QJsonValue &item : list)
            QVERIFY(item.toObject()
                        .value(QLatin1String("title"))
                        .toString()
                        .contains(QLatin1String("Lantern")));
    }
    // Compares each manga with the one before it. Equal view counts pass, since descending order
    // allows ties.
    if (query.contains(QLatin1String("sort_by=views"))) {
        for (qsizetype i = 1; i < list.size(); ++i)
            QVERIFY(list.at(i - 1).toObject().value(QLatin1String("view")).toInteger()
                >= list.at(i).toObject().value(QLatin1String("view")).toInteger());
    }
}

// Walks from the series to its seasons and on to their episodes, taking the season id from the
// answer before it, and checks that the counts stored in the parent records agree with the lists
// actually served.
void TestStandInCatalog::seriesDetailsSeasonsAndEpisodes()
{
    // Series 66 numbers its seasons from 2.
    const auto series = HttpProbe::get(api(QStringLiteral("/serie/66")));
    QCOMPARE(series.status, 200);
    const auto seasons = HttpProbe::get(api(QStringLiteral("/serie/66/seasons"))).data().toArray();
    QVERIFY(!seasons.isEmpty());
    // Relies on the list being non-empty, checked just above, and on the lowest season coming
    // first.
    const QJsonObject first = seasons.first().toObject();
    QCOMPARE(first.value(QLatin1String("season_number")).toInteger(), 2);
    QCOMPARE(first.value(QLatin1String("series_id")).toInteger(), 66);
    // This route takes the season's record id, not its season number; the two are separate fields.
    const auto episodes
        = HttpProbe::get(api(QStringLiteral("/season/%1/episodes")
                                 .arg(first.value(QLatin1String("id")).toInteger())))
              .data()
              .toArray();
    QCOMPARE(episodes.size(), first.value(QLatin1String("episode_count")).toInteger());
    QCOMPARE(episodes.first().toObject().value(QLatin1String("series_id")).toInteger(), 66);
    // The list across all seasons sits under the plural /series/, while the other reads of this
    // series use /serie/. Its size must equal episodes_count from the series record.
    const auto all = HttpProbe::get(api(QStringLiteral("/series/66/episodes"))).data().toObject();
    QCOMPARE(all.value(QLatin1String("episodes")).toArray().size(),
        series.data().toObject().value(QLatin1String("episodes_count")).toInteger());
    const auto credits = HttpProbe::get(api(QStringLiteral("/serie/66/credits"))).data().toObject();
    QVERIFY(!credits.value(QLatin1String("cast")).toArray().isEmpty());
    // The crew may be empty but must be present as an array. toArray() would turn a missing key
    // into an empty array and hide the difference.
    QVERIFY(credits.value(QLatin1String("crew")).isArray());
    const auto similar = HttpProbe::get(api(QStringLiteral("/serie/66/similar"))).data().toArray();
    // Eight is the upper limit; a shorter list passes as well.
    QVERIFY(similar.size() <= 8);
}

void TestStandInCatalog::mangaVolumesChaptersAndPages()
{
    const auto manga = HttpProbe::get(api(QStringLiteral("/manga/95")));
    QCOMPARE(manga.status, 200);
    QCOMPARE(manga.data().toObject().value(QLatin1String("post_id")).toInteger(), 95);
    const auto volumes = HttpProbe::get(api(QStringLiteral("/manga/95/volumes"))).data().toArray();
    QCOMPARE(volumes.size(), 2);
    const qint64 volume = volumes.first().toObject().value(QLatin1String("id")).toInteger();
    const auto chapters
        = HttpProbe::get(api(QStringLiteral("/volume/%1/chapters").arg(volume))).data().toArray();
    // The first of the two volumes has 3 chapters and the whole manga has 6, which leaves 3 for
    // the other volume.
    QCOMPARE(chapters.size(), 3);
    QCOMPARE(HttpProbe::get(api(QStringLiteral("/manga/95/chapters"))).data().toArray().size(), 6);
    const qint64 chapter = chapters.first().toObject().value(QLatin1String("id")).toInteger();
    const auto pages
        = HttpProbe::get(api(QStringLiteral("/chapter/%1/pages").arg(chapter))).data().toArray();
    QVERIFY(pages.size() >= 4);
    const QString image = pages.first().toObject().value(QLatin1String("image_url")).toString();
    QVERIFY(image.startsWith(standIn().origin().toString()));
    QCOMPARE(HttpProbe::get(image).status, 200);
}

// Ids and routes that don't exist give 404; a known route with a query value it can't accept gives
// 400.
void TestStandInCatalog::missingRecordsAndBadQueries_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("movie") << "/movie/9999" << 404 << QByteArray("Not Found");
    // Id 3 exists, but as a movie (see /movie/3 in the tests below), so a series lookup must not
    // find it.
    QTest::newRow("series id of a movie") << "/serie/3" << 404 << QByteArray("Not Found");
    QTest::newRow("chapter") << "/chapter/99999/pages" << 404 << QByteArray("Not Found");
    QTest::newRow("bad sort") << "/movies?page=1&limit=24&sort=loudest" << 400
                              << QByteArray("Bad Request");
    QTest::newRow("bad manga sort") << "/mangas?page=1&limit=24&sort_by=colour&sort_order=desc"
                                    << 400 << QByteArray("Bad Request");
    QTest::newRow("bad page") << "/series?page=two&limit=24&sort=newest" << 400
                              << QByteArray("Bad Request");
    QTest::newRow("unknown route") << "/nothing-here" << 404 << QByteArray("Not Found");
}

void TestStandInCatalog::missingRecordsAndBadQueries()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    const auto answer = HttpProbe::get(api(path));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.reason, reason);
    // The default of true makes a missing "success" key fail here; with the usual default of false
    // it would pass unnoticed.
    QCOMPARE(answer.json().value(QLatin1String("success")).toBool(true), false);
    QVERIFY(!answer.json().value(QLatin1String("error")).toString().isEmpty());
}

void TestStandInCatalog::viewCountersCount()
{
    // Compares with a value read beforehand, so the test doesn't depend on the stored number. The
    // record calls this field "view", while the answer to the increment calls it "views".
    const qint64 before = HttpProbe::get(api(QStringLiteral("/manga/95")))
                              .data()
                              .toObject()
                              .value(QLatin1String("view"))
                              .toInteger();
    const auto answer
        = HttpProbe::send("POST", QUrl(api(QStringLiteral("/manga/95/increment-view"))));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.data().toObject().value(QLatin1String("views")).toInteger(), before + 1);
    QCOMPARE(
        HttpProbe::send("POST", QUrl(api(QStringLiteral("/movie/3/increment-view")))).status, 200);
    // An episode is addressed here by series id, season number and episode number. Season 2 is the
    // first season of series 66.
    QCOMPARE(HttpProbe::send(
                 "POST", QUrl(api(QStringLiteral("/serie/66/season/2/episode/1/increment-view"))))
                 .status,
        200);
    // Series 66 has no season 1.
    QCOMPARE(HttpProbe::send(
                 "POST", QUrl(api(QStringLiteral("/serie/66/season/1/episode/1/increment-view"))))
                 .status,
        404);
}

// Puts the ids of movies, series, mangas and posts into one set and compares its size with the
// number of items read. If a movie and a post shared an id, 160 items would leave only 159 ids.
void TestStandInCatalog::catalogIdsAndPostIdsNeverCollide()
{
    QSet<qint64> ids;
    qsizetype expected = 0;
    // Adds the list's full length to `expected` but each id only once to `ids`, so any repeat,
    // within a list or between lists, makes the two differ.
    const auto collect = [&](const QString &path, const char *key) {
        const QJsonArray list
            = HttpProbe::get(path).data().toObject().value(QLatin1String(key)).toArray();
        expected += list.size();
        for (const QJsonValue &item : list)
            ids.insert(item.toObject().value(QLatin1String("id")).toInteger());
    };
    // A limit of 100 is meant to bring each list in a single page, as no further pages are asked
    // for.
    collect(api(QStringLiteral("/movies?page=1&limit=100&sort=newest")), "movies");
    collect(api(QStringLiteral("/series?page=1&limit=100&sort=newest")), "series");
    collect(
        api(QStringLiteral("/mangas?page=1&limit=100&sort_by=created&sort_order=desc")), "mangas");
    // Posts belong to the community API, so the URL is written out instead of going through api().
    collect(
        QStringLiteral("https://api.navro.test/api/community/posts?page=1&limit=100&sort=newest"),
        "posts");
    // Guards the comparison below: a failed read would give an empty list, add nothing to either
    // side and still look free of collisions. Movies and mangas make up 90 of the 160, series and
    // posts the other 70.
    QCOMPARE(expected, 160);
    QCOMPARE(ids.size(), expected);
}

void TestStandInCatalog::imagesAreServedAndDistinct()
{
    const QJsonObject movie = HttpProbe::get(api(QStringLiteral("/movie/3"))).data().toObject();
    // The stored poster is a path without a leading slash, so the host is added with one.
    const auto poster = HttpProbe::get(QStringLiteral("https://api.navro.test/")
        + movie.value(QLatin1String("poster")).toString());
    const auto backdrop = HttpProbe::get(
        QStringLiteral("https://api.navro.test/") + movie.value(QLatin1String("cover")).toString());
    QCOMPARE(poster.status, 200);
    QCOMPARE(poster.header("Content-Type"), QByteArray("image/jpeg"));
    QCOMPARE(backdrop.status, 200);
    QVERIFY(poster.body != backdrop.body);
    QImage image;
    // Decodes the bytes, since the status and Content-Type alone don't show that the body is a
    // real picture.
    QVERIFY(image.loadFromData(poster.body));
    QCOMPARE(image.size(), QSize(300, 450));
    // Names that climb out of the upload folder are refused.
    QCOMPARE(HttpProbe::get(
                 QStringLiteral("https://api.navro.test/public/upload/poster/..%2F..%2Fseed.json"))
                 .status,
        404);
}

void TestStandInCatalog::faultOnACatalogRead()
{
    // No count is given, and the fault then applies to one request: the first read below is
    // delayed and refused, the second gets the normal answer.
    standIn().setFault(
        QStringLiteral("/api/content/featured"), QStringLiteral("delay=300,status=503"));
    QElapsedTimer timer;
    timer.start();
    const auto answer = HttpProbe::get(api(QStringLiteral("/featured")));
    // Only a lower bound, so a slow machine can't fail it; the timer starts after the fault is set
    // and covers just the request.
    QVERIFY(timer.elapsed() >= 300);
    QCOMPARE(answer.status, 503);
    QCOMPARE(answer.reason, QByteArray("Service Unavailable"));
    QCOMPARE(HttpProbe::get(api(QStringLiteral("/featured"))).status, 200);
}

// The test class is declared in this .cpp file, so its moc output has to be included after it for
// the Q_OBJECT code to be built.
QTEST_GUILESS_MAIN(TestStandInCatalog)
#include "test_stand_in_catalog.moc"
