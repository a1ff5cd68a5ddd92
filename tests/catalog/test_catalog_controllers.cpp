// The browse and manga library controllers against the stand-in: label mapping, paging,
// de-duplication, superseded answers, the manga fallback and its client-side filters and order.

#include "app/catalog/catalog_browse_controller.h"
#include "app/catalog/content_api.h"
#include "app/manga/manga_browse_controller.h"
#include "tests/catalog/catalog_test_helpers.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

using namespace navro;
using navro::test::clearContentLog;
using navro::test::lastQuery;
using navro::test::standIn;

namespace {

// Takes the task by value, so a task already held in a variable has to be moved in. QVERIFY
// returns only from this helper: a task that does not end well marks the test as failed, but the
// calling test runs on to its next line. A load the service refuses still counts as a finished
// task here; the controller reports that through hasError(), as browseFailures() relies on.
template<typename T> void finish(QCoro::Task<T> task)
{
    auto outcome = navro::test::runTask(std::move(task), std::chrono::seconds(20));
    QVERIFY(outcome.ok());
}

// A movie in the service's JSON, with just an id, a title made from it and a type. The tests that
// count or compare ids need no more.
QJsonObject title(qint64 id)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("T%1").arg(id)},
        {QStringLiteral("type"), QStringLiteral("movie")}};
}

// A manga in the service's JSON. The rating follows from the id as id % 7, so ids 1, 2 and 3 are
// rated 1, 2 and 3.
QJsonObject manga(qint64 id, const QString &title, qint64 views, const QString &status,
    const QString &tags, const QString &author = {})
{
    QJsonObject m {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
        {QStringLiteral("view"), views}, {QStringLiteral("status"), status},
        {QStringLiteral("tags"), tags}, {QStringLiteral("rating"), double(id % 7)}};
    // Without an author the key is left out altogether rather than sent as an empty string, which
    // gives the search test a manga that has no author at all.
    if (!author.isEmpty())
        m.insert(QStringLiteral("author"), author);
    return m;
}

// Wraps the items in the service's envelope, success / data / mangas with the pagination beside
// the list. By default it says that no page follows.
QJsonObject mangaPage(const QJsonArray &items, bool hasNext = false)
{
    return {{QStringLiteral("success"), true},
        {QStringLiteral("data"),
            QJsonObject {{QStringLiteral("mangas"), items},
                {QStringLiteral("pagination"),
                    QJsonObject {{QStringLiteral("hasNext"), hasNext}}}}}};
}

// The ids in list order, so comparing two results checks the order as well as which manga are
// there.
QList<qint64> mangaIds(const QList<Manga> &items)
{
    QList<qint64> ids;
    for (const Manga &m : items)
        ids.append(m.id);
    return ids;
}

} // namespace

class TestCatalogControllers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    // Qt Test runs this before every test function and also before every row of a data-driven one,
    // so the label rows each start from a reset service.
    void init() { standIn().reset(); }

    void browseLabels_data();
    void browseLabels();
    void browsePagesThroughTheCatalog();
    void browseDropsRepeatedIds();
    void browseDropsSupersededAnswers();
    void browseFailures();

    void mangaLabels_data();
    void mangaLabels();
    void mangaAToZPagesContinueInOrder();
    void mangaStatusKeepsTheSortKey();
    void mangaFallbackOrdersOnTheClient();
    void mangaSearchAndLocalFilters();
    void mangaDropsSupersededAnswers();
};

// Three labels have a sort key of their own. The others ask for "newest": "A-Z" because its order
// is made from the loaded titles, and a genre because it travels in its own parameter. "Action"
// thus gives sort=newest and genre=Action.
void TestCatalogControllers::browseLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("genre"); // "" = not sent
    QTest::newRow("All") << "All"
                         << "newest"
                         << "";
    QTest::newRow("Popular") << "Popular"
                             << "popular"
                             << "";
    QTest::newRow("Top Rated") << "Top Rated"
                               << "top_rated"
                               << "";
    QTest::newRow("Latest") << "Latest"
                            << "latest"
                            << "";
    QTest::newRow("A-Z") << "A-Z"
                         << "newest"
                         << "";
    QTest::newRow("Action") << "Action"
                            << "newest"
                            << "Action";
    QTest::newRow("Sci-Fi") << "Sci-Fi"
                            << "newest"
                            << "Sci-Fi";
}

void TestCatalogControllers::browseLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, sort);
    QFETCH(QString, genre);

    QCOMPARE(CatalogBrowseController::apiSortForLabel(label), sort);
    // A label that is no genre gives no value; value_or turns that into the empty string the rows
    // use for "not sent".
    QCOMPARE(CatalogBrowseController::genreForLabel(label).value_or(QString()), genre);

    ContentApi api;
    CatalogBrowseController controller(api, false);
    // Choosing the current label sends nothing, as the end of this test checks. Without this step
    // a row naming the label the controller starts with would leave no request to look at.
    finish(controller.setSort(QStringLiteral("Thriller"))); // a label other than every row's
    clearContentLog();
    finish(controller.setSort(label));
    const QJsonObject query = lastQuery(QStringLiteral("/api/content/movies"));
    QCOMPARE(query.value(QLatin1String("sort")).toString(), sort);
    // A key missing from the query reads as an empty string, so the rows without a genre pass when
    // the parameter is absent.
    QCOMPARE(query.value(QLatin1String("genre")).toString(), genre);
    QCOMPARE(query.value(QLatin1String("limit")).toString(), QStringLiteral("24"));

    // "A-Z" orders the loaded titles by title, ignoring case; the controller keeps service order.
    const QList<ContentItem> shown = controller.visibleItems();
    if (label == QLatin1String("A-Z")) {
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i - 1].title.toLower() <= shown[i].title.toLower());
    } else {
        // For the other labels the shown list must equal the loaded one, order included.
        QCOMPARE(shown, controller.items());
    }
    // Choosing the same label again sends nothing.
    clearContentLog();
    finish(controller.setSort(label));
    QCOMPARE(navro::test::contentLog().size(), 0);
}

void TestCatalogControllers::browsePagesThroughTheCatalog()
{
    ContentApi api;
    CatalogBrowseController movies(api, false);
    finish(movies.reload());
    QCOMPARE(movies.items().size(), 24);
    QVERIFY(movies.hasMore());
    // Three pages in all: 24 + 24 + 12 = 60, after which hasMore() turns false and a further
    // loadMore() must stay silent.
    finish(movies.loadMore());
    finish(movies.loadMore());
    QCOMPARE(movies.items().size(), 60); // the seed's 60 movies
    QCOMPARE(movies.page(), 3);
    QVERIFY(!movies.hasMore());
    clearContentLog();
    finish(movies.loadMore()); // nothing more: no request
    QCOMPARE(navro::test::contentLog().size(), 0);

    // The second argument picks the catalog: true for series, false for movies.
    CatalogBrowseController series(api, true);
    // Spaces alone count as no search. The check uses contains(), so a query sent with an empty
    // value would fail it too.
    finish(series.setQuery(QStringLiteral("   ")));
    QVERIFY(!lastQuery(QStringLiteral("/api/content/series")).contains(QLatin1String("query")));
    for (const ContentItem &item : series.items())
        QCOMPARE(item.type, QStringLiteral("series"));
    // Reset always reloads.
    clearContentLog();
    // No label or search is in force at this point, so there is nothing to undo, and one request
    // must go out all the same. setSort() differs: it skips a label that is already chosen.
    finish(series.resetFilters());
    QCOMPARE(navro::test::contentLog().size(), 1);
}

void TestCatalogControllers::browseDropsRepeatedIds()
{
    ContentApi api;
    CatalogBrowseController movies(api, false);
    QJsonArray first, second;
    // The first page holds ids 1 to 24. It is sent as a bare array without pagination, and the
    // full page must still leave loadMore() willing to ask for another.
    for (int i = 1; i <= 24; ++i)
        first.append(title(i));
    // Eleven entries: 20 to 24 are already loaded, 25 is replaced by the equally known 3, and 26
    // to 30 are new. Five are added, giving 29. The 3 shows that a repeat is caught from anywhere
    // in the list, not just from its end.
    for (int i = 20; i <= 30; ++i)
        second.append(title(i == 25 ? 3 : i));
    standIn().setAnswer(QStringLiteral("/api/content/movies"), 200, first);
    finish(movies.reload());
    standIn().setAnswer(QStringLiteral("/api/content/movies"), 200,
        QJsonObject {{QStringLiteral("success"), true},
            {QStringLiteral("data"),
                QJsonObject {{QStringLiteral("movies"), second},
                    {QStringLiteral("pagination"),
                        QJsonObject {{QStringLiteral("hasNext"), true}}}}}});
    finish(movies.loadMore());
    QCOMPARE(movies.items().size(), 24 + 5); // 26..30 are new
    QSet<qint64> seen;
    for (const ContentItem &item : movies.items())
        seen.insert(item.id);
    // A set holds each id once, so equal sizes mean that no id is in the list twice.
    QCOMPARE(seen.size(), movies.items().size());
    QCOMPARE(movies.page(), 2);
    QVERIFY(movies.hasMore());

    // A page whose titles are all known adds nothing, but still advances.
    standIn().setAnswer(QStringLiteral("/api/content/movies"), 200,
        QJsonObject {{QStringLiteral("movies"), first},
            {QStringLiteral("pagination"), QJsonObject {{QStringLiteral("hasNext"), true}}}});
    // The page number and hasMore() must follow the answer, not the number of titles added. If
    // they hung on new titles, a page of known ones would end the paging early or be asked for
    // again. This answer also has its list and pagination at the top level, without the data
    // wrapper.
    finish(movies.loadMore());
    QCOMPARE(movies.items().size(), 29);
    QCOMPARE(movies.page(), 3);
    QVERIFY(movies.hasMore());
}

void TestCatalogControllers::browseDropsSupersededAnswers()
{
    ContentApi api;
    CatalogBrowseController movies(api, false);
    // The first search ("a", broad) answers late; the second ("signal") at once.
    standIn().setFault(QStringLiteral("/api/content/movies"), QStringLiteral("delay=1200"));
    // The order of these two calls matters. A QCoro task starts running when it is called, so the
    // first search sends its request, and takes the delay, before the second one begins. Both are
    // then under way together.
    auto first = movies.setQuery(QStringLiteral("a"));
    auto second = movies.setQuery(QStringLiteral("signal"));
    finish(std::move(second));
    // The loading state belongs to the newest search: once that is answered it must be off, even
    // with the older answer still to come.
    QVERIFY(!movies.isLoading());
    const QList<ContentItem> newest = movies.items();
    QVERIFY(!newest.isEmpty());
    // Lets the late answer arrive. It must neither replace the list nor touch the loading state.
    finish(std::move(first));
    QCOMPARE(movies.items(), newest);
    QVERIFY(!movies.isLoading());
    for (const ContentItem &item : movies.items())
        QVERIFY(item.title.contains(QLatin1String("signal"), Qt::CaseInsensitive));
}

void TestCatalogControllers::browseFailures()
{
    ContentApi api;
    CatalogBrowseController movies(api, false);
    // The fault strikes one request: the next reload() gets a normal answer without anything being
    // cleared.
    standIn().setFault(QStringLiteral("/api/content/movies"), QStringLiteral("status=500"));
    finish(movies.reload());
    QVERIFY(movies.hasError());
    // The text is compared whole, so a change to the wording in either layer that adds its own
    // "Failed to load movies" shows up here.
    QCOMPARE(movies.errorMessage().value_or(QString()),
        QStringLiteral("Exception: Failed to load movies: Exception: Failed to load movies: 500"));
    QVERIFY(movies.items().isEmpty());
    // A failed first load must not look like the end of the catalog.
    QVERIFY(movies.hasMore());

    finish(movies.reload());
    QVERIFY(!movies.hasError());
    const auto loaded = movies.items();
    // A failing reload keeps the list on screen; a failing load-more changes nothing.
    standIn().setFault(QStringLiteral("/api/content/movies"), QStringLiteral("html"));
    // The failed page is not counted: page() stays 1 and no error is raised, so the titles already
    // loaded remain usable.
    finish(movies.loadMore());
    QCOMPARE(movies.items(), loaded);
    QCOMPARE(movies.page(), 1);
    QVERIFY(movies.hasMore() && !movies.hasError());
    standIn().setFault(QStringLiteral("/api/content/movies"), QStringLiteral("truncate"));
    // Here the error and a filled list exist together. Code that reads the controller cannot take
    // hasError() to mean that items() is empty.
    finish(movies.reload());
    QVERIFY(movies.hasError());
    QCOMPARE(movies.items(), loaded);
}

// Unlike the movie labels, "A-Z" is ordered by the service here, with title ascending. "All",
// "Latest" and a genre send the same request order, newest created first.
void TestCatalogControllers::mangaLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("sortBy");
    QTest::addColumn<QString>("sortOrder");
    QTest::newRow("All") << "All"
                         << "created"
                         << "desc";
    QTest::newRow("Popular") << "Popular"
                             << "views"
                             << "desc";
    QTest::newRow("Top Rated") << "Top Rated"
                               << "rating"
                               << "desc";
    QTest::newRow("Latest") << "Latest"
                            << "created"
                            << "desc";
    QTest::newRow("A-Z") << "A-Z"
                         << "title"
                         << "asc";
    QTest::newRow("a genre") << "Action"
                             << "created"
                             << "desc";
}

void TestCatalogControllers::mangaLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, sortBy);
    QFETCH(QString, sortOrder);
    ContentApi api;
    MangaBrowseController controller(api);
    // A label that no row uses, so the one chosen next is a change in every row.
    finish(controller.setFilter(QStringLiteral("Hiatus")));
    clearContentLog();
    finish(controller.setFilter(label));
    const QJsonObject query = lastQuery(QStringLiteral("/api/content/mangas"));
    QCOMPARE(query.value(QLatin1String("sort_by")).toString(), sortBy);
    QCOMPARE(query.value(QLatin1String("sort_order")).toString(), sortOrder);
    // The loops below would pass on an empty list without checking anything.
    QVERIFY(!controller.items().isEmpty());
    if (label == QLatin1String("A-Z")) {
        // Ordered A first.
        for (qsizetype i = 1; i < controller.items().size(); ++i)
            QVERIFY(
                controller.items()[i - 1].title.toLower() <= controller.items()[i].title.toLower());
    }
    if (label == QLatin1String("Action")) {
        // A genre label keeps the manga tagged with it.
        for (const Manga &m : controller.items())
            QVERIFY(m.tags.join(u',').contains(QLatin1String("Action"), Qt::CaseInsensitive));
    }
}

// "A-Z" over the seed, two pages: the list comes A first, and the second page continues below
// the first without putting anything above what was already shown.
void TestCatalogControllers::mangaAToZPagesContinueInOrder()
{
    ContentApi api;
    MangaBrowseController controller(api);
    finish(controller.setFilter(QStringLiteral("A-Z")));
    const QList<Manga> firstPage = controller.items();
    QCOMPARE(firstPage.size(), MangaBrowseController::pageSize);
    // Needed for the next step: with no further page there would be nothing to continue with.
    QVERIFY(controller.hasMore());
    finish(controller.loadMore());
    const QList<Manga> twoPages = controller.items();
    QVERIFY(twoPages.size() > firstPage.size());
    QCOMPARE(mangaIds(twoPages.mid(0, firstPage.size())), mangaIds(firstPage));
    // The loop also crosses the seam between the pages, comparing the last title of the first page
    // with the first of the second. Equal titles are allowed.
    for (qsizetype i = 1; i < twoPages.size(); ++i)
        QVERIFY2(twoPages[i - 1].title.toLower() <= twoPages[i].title.toLower(),
            qPrintable(twoPages[i - 1].title + u" before " + twoPages[i].title));
}

void TestCatalogControllers::mangaStatusKeepsTheSortKey()
{
    ContentApi api;
    MangaBrowseController controller(api);
    // The last argument matches the two loads that follow, one for each label.
    standIn().setAnswer(QStringLiteral("/api/content/mangas"), 200,
        mangaPage({manga(1, QStringLiteral("A"), 3, QStringLiteral("ongoing"),
                       QStringLiteral("Action")),
            manga(2, QStringLiteral("B"), 9, QStringLiteral("COMPLETED"), QStringLiteral("Drama")),
            manga(
                3, QStringLiteral("C"), 1, QStringLiteral("completed"), QStringLiteral("Drama"))}),
        2);
    finish(controller.setFilter(QStringLiteral("Top Rated")));
    // A status label filters but leaves the sort key of "Top Rated" in place. Manga 1 is dropped
    // as ongoing, while 2 and 3 stay because the status is compared without regard to case. Their
    // ratings are 2 and 3, so the expected order {2, 3} is the service's own and not a new sort by
    // rating on the client.
    finish(controller.setFilter(QStringLiteral("Completed")));
    QCOMPARE(controller.sortBy(), QStringLiteral("rating"));
    QCOMPARE(mangaIds(controller.items()), (QList<qint64> {2, 3}));
}

void TestCatalogControllers::mangaFallbackOrdersOnTheClient()
{
    ContentApi api;
    MangaBrowseController controller(api);
    finish(controller.reload());
    standIn().setFault(QStringLiteral("/api/content/mangas"), QStringLiteral("status=500"));
    clearContentLog();
    // The request sorted by views is refused, the controller asks again sorted by "created", and
    // it then puts the answer in order of views itself. localSort() records that it now does the
    // sorting.
    finish(controller.setFilter(QStringLiteral("Popular")));
    // The refused request is answered by the fault (not logged); the retry asks "created".
    QCOMPARE(navro::test::contentLog().size(), 1);
    QCOMPARE(
        lastQuery(QStringLiteral("/api/content/mangas")).value(QLatin1String("sort_by")).toString(),
        QStringLiteral("created"));
    QVERIFY(controller.localSort());
    QVERIFY(!controller.hasError());
    const QList<Manga> popular = controller.items();
    for (qsizetype i = 1; i < popular.size(); ++i)
        QVERIFY(popular[i - 1].views >= popular[i].views);

    // Later failures are not retried; "All" is ordered by id, highest first.
    finish(controller.setFilter(QStringLiteral("All")));
    const QList<Manga> all = controller.items();
    // Strictly greater, since no two manga in the list share an id.
    for (qsizetype i = 1; i < all.size(); ++i)
        QVERIFY(all[i - 1].id > all[i].id);
    standIn().setFault(QStringLiteral("/api/content/mangas"), QStringLiteral("status=500"));
    clearContentLog();
    finish(controller.setFilter(QStringLiteral("Top Rated")));
    // Refused requests are not logged, so a retry would show up as one entry.
    QCOMPARE(navro::test::contentLog().size(), 0); // no retry
    QVERIFY(controller.hasError());
    QCOMPARE(controller.items(), all); // the old list stays

    // A status label's failure is not retried either.
    MangaBrowseController other(api);
    finish(other.setFilter(QStringLiteral("Ongoing")));
    standIn().setFault(QStringLiteral("/api/content/mangas"), QStringLiteral("status=500"));
    finish(other.reload());
    QVERIFY(other.hasError() && !other.localSort());
}

void TestCatalogControllers::mangaSearchAndLocalFilters()
{
    ContentApi api;
    MangaBrowseController controller(api);
    const QJsonObject answer = mangaPage({manga(1, QStringLiteral("Blue Tide"), 3,
                                              QStringLiteral("ongoing"), QStringLiteral("Action"),
                                              QStringLiteral("Rin Sato")),
        manga(2, QStringLiteral("Red Moon"), 9, QStringLiteral(""), QStringLiteral("Drama"),
            QStringLiteral("Tidewell")),
        manga(3, QStringLiteral("Green"), 1, QStringLiteral("hiatus"), QStringLiteral("Drama"))});
    // Against the seed: a search asks for 96 and keeps title or author matches.
    clearContentLog();
    // The service is asked for 96 manga, four times the usual 24, and the matching is done on what
    // comes back. Clearing the search below returns the limit to 24.
    finish(controller.setQuery(QStringLiteral("SIGNAL")));
    QCOMPARE(
        lastQuery(QStringLiteral("/api/content/mangas")).value(QLatin1String("limit")).toString(),
        QStringLiteral("96"));
    QVERIFY(!controller.items().isEmpty());
    for (const Manga &m : controller.items())
        QVERIFY(m.title.contains(QLatin1String("signal"), Qt::CaseInsensitive)
            || m.author.value_or(QString()).contains(QLatin1String("signal"), Qt::CaseInsensitive));
    finish(controller.setQuery(QString()));
    QCOMPARE(
        lastQuery(QStringLiteral("/api/content/mangas")).value(QLatin1String("limit")).toString(),
        QStringLiteral("24"));

    // The same three manga come back whatever is searched for, so the differences between the
    // results below can come only from the controller's own filter. The last argument matches the
    // three searches.
    standIn().setAnswer(QStringLiteral("/api/content/mangas"), 200, answer, 3);
    finish(controller.setQuery(QStringLiteral("TIDE")));
    // Manga 1 matches by its title and 2 by its author, both in a different case from the search
    // text.
    QCOMPARE(mangaIds(controller.items()), (QList<qint64> {1, 2}));
    finish(controller.setQuery(QStringLiteral("green")));
    QCOMPARE(mangaIds(controller.items()), (QList<qint64> {3}));
    // By author only; a manga without an author matches by its title alone.
    finish(controller.setQuery(QStringLiteral("sato")));
    QCOMPARE(mangaIds(controller.items()), (QList<qint64> {1}));
}

void TestCatalogControllers::mangaDropsSupersededAnswers()
{
    ContentApi api;
    MangaBrowseController controller(api);
    standIn().setFault(QStringLiteral("/api/content/mangas"), QStringLiteral("delay=1200"));
    // As with the movie searches, the label chosen first must send its request first, so that the
    // delay falls on it and its answer comes last.
    auto first = controller.setFilter(QStringLiteral("Popular"));
    auto second = controller.setFilter(QStringLiteral("A-Z"));
    finish(std::move(second));
    QVERIFY(!controller.isLoading());
    const QList<Manga> newest = controller.items();
    // If the late "Popular" answer were accepted, it would replace the list ordered by title. The
    // label must also remain the one chosen last.
    finish(std::move(first));
    QCOMPARE(controller.items(), newest);
    QCOMPARE(controller.filterLabel(), QStringLiteral("A-Z"));
}

// The test class has Q_OBJECT and is defined in a .cpp file, so its moc file has to be included
// here, after the class.
QTEST_MAIN(TestCatalogControllers)
#include "test_catalog_controllers.moc"
