// The home page against the stand-in: the rows cache's freshness, the order of the requests, the
// error flag and toast, the genre filter and the manga order; and the screen itself, guest and
// signed in, loading and failed. Screenshots go to $NAVRO_TEST_OUTPUT/catalog/.

#include "app/catalog/content_api.h"
#include "app/catalog/home_page_state.h"
#include "app/catalog/home_rows_cache.h"
#include "app/catalog/home_screen.h"
#include "app/catalog/spotlight_carousel.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/ui/animation_driver.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/spring_card.h"
#include "tests/catalog/catalog_test_helpers.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/network_waits.h"
#include "tests/support/run_task.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace navro;
using navro::platform::MemorySecureStorage;
using navro::test::ScreenFixture;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

void finish(QCoro::Task<void> task)
{
    auto outcome = navro::test::runTask(std::move(task), std::chrono::seconds(20));
    QVERIFY(outcome.ok());
}

ContentItem titled(qint64 id, const QJsonArray &genres, bool withGenres = true)
{
    QJsonObject json {{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("T")}};
    if (withGenres)
        json.insert(QStringLiteral("genres"), genres);
    return ContentItem::fromJson(json);
}

// Every slot filled with one entry, the last load `age` seconds before `now`.
void fillCache(HomeRowsCache &cache, const QDateTime &now, int ageSeconds)
{
    const QList<ContentItem> one {titled(1, {})};
    cache.featured = one;
    cache.movies = one;
    cache.series = one;
    cache.trending = one;
    cache.manga = QList<Manga> {Manga {}};
    cache.posts = QList<CommunityPost> {CommunityPost {}};
    cache.time = now.addSecs(-ageSeconds);
}

bool allRowsLoaded(const HomePageState &state)
{
    return !state.trending().isEmpty() && !state.movies().isEmpty() && !state.series().isEmpty()
        && !state.manga().isEmpty() && !state.posts().isEmpty();
}

// The page's sections, top to bottom, each below the one before it: none is squeezed under its
// neighbour, whatever order the rows arrived in. The spotlight keeps its 490. Empty when so, else
// the first section that overlaps the one above it.
QString sectionOverlap(const HomeScreen &screen)
{
    if (!screen.spotlight() || screen.spotlight()->height() != 490)
        return QStringLiteral("the spotlight is not 490 high");
    const QWidget *page = screen.page()->widget();
    QList<const QWidget *> sections {screen.spotlight()};
    for (const char *name : {"genreChipBar", "trendingRow", "seriesRow", "moviesRow", "followRow",
             "mangaRow", "postsRow", "homeFooter"})
        if (const QWidget *section = screen.section(QString::fromLatin1(name)))
            sections.append(section);
    for (qsizetype i = 1; i < sections.size(); ++i) {
        const int previousBottom
            = sections[i - 1]->mapTo(page, QPoint(0, sections[i - 1]->height())).y();
        const int top = sections[i]->mapTo(page, QPoint(0, 0)).y();
        if (top < previousBottom)
            return sections[i]->objectName() + QStringLiteral(" overlaps the section above");
    }
    return {};
}

// Presses the left button on w, moves the pointer by `by` in ten steps and releases it. The
// pointer moves on the screen; w may move under it while the events arrive.
void drag(QWidget *w, QPoint by)
{
    const QPoint start = w->mapToGlobal(w->rect().center());
    const auto send = [w](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(
            type, w->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step)
        send(QEvent::MouseMove, start + by * step / 10, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}

// The visible widgets under `root` whose tooltip is `tip`.
QList<QWidget *> widgetsWithTooltip(QWidget *root, const QString &tip)
{
    QList<QWidget *> found;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->toolTip() == tip && w->isVisible())
            found.append(w);
    return found;
}

// The first visible widget under `page` (outside the scroll areas inside it) whose right edge lies
// past `width`, as "<class> <objectName> <rect>"; empty when there is none.
QString widgetPastTheEdge(QWidget *page, int width)
{
    const QList<QWidget *> all = page->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisible())
            continue;
        bool scrolled = false;
        for (QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QAbstractScrollArea *>(p);
        if (scrolled)
            continue;
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        if (r.right() >= width)
            return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' '
                + QString::number(r.x()) + u',' + QString::number(r.width());
    }
    return {};
}

} // namespace

class TestHome : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<ScreenFixture>(); }
    void init()
    {
        // A test may end with rows still travelling (the rows after the featured one go out on
        // their own); they land before the next test starts, not in its request log.
        QVERIFY(navro::test::waitForNetworkIdle());
        standIn().reset();
        HomeRowsCache::shared().clearForTests();
    }

    void cacheFreshness_data();
    void cacheFreshness();
    void featuredFirstThenRowsInOrder();
    void featuredFailure();
    void forcedReloadKeepsRows();
    void spotlightAfterFeaturedFailure();
    void oneRowReplacesTheErrorView_data();
    void oneRowReplacesTheErrorView();
    void reloadAfterPost_data();
    void reloadAfterPost();
    void genreFilter_data();
    void genreFilter();
    void popularMangaOrder();
    void spotlightMovesFromWhereItIs_data();
    void spotlightMovesFromWhereItIs();
    void spotlightArrowsClearTheInfo_data();
    void spotlightArrowsClearTheInfo();

    void guestPage();
    void signedInPage();
    void whoToFollowWaitsForTheStoredSession();
    void loadingAndErrorViews();
    void backdropWholeOrInParts();
    void draggingScrollsWithoutOpening();
    void pageFitsThePane_data();
    void pageFitsThePane();
    void keyboardReachesTheCards();

private:
    std::unique_ptr<ScreenFixture> m_fixture;
    TitleRoutes m_routes;
};

void TestHome::cacheFreshness_data()
{
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("postsMissing");
    QTest::addColumn<bool>("requests");
    QTest::newRow("599 s: cached") << 599 << false << false;
    QTest::newRow("600 s: reloads") << 600 << false << true;
    QTest::newRow("a missing slot: reloads") << 10 << true << true;
}

void TestHome::cacheFreshness()
{
    QFETCH(int, age);
    QFETCH(bool, postsMissing);
    QFETCH(bool, requests);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    HomeRowsCache cache;
    fillCache(cache, now, age);
    if (postsMissing)
        cache.posts.reset();
    ContentApi api;
    HomePageState state(
        api, nullptr, nullptr, [now] { return now; }, &cache);
    navro::test::clearContentLog();
    finish(state.loadRows());
    QCOMPARE(navro::test::contentLog().isEmpty(), !requests);
    if (!requests) {
        QCOMPARE(state.featured().size(), 1);
        QVERIFY(!state.isLoading() && !state.hasError());
    }
}

void TestHome::featuredFirstThenRowsInOrder()
{
    HomeRowsCache cache;
    ContentApi api;
    HomePageState state(api, nullptr, nullptr, {}, &cache);
    QVERIFY(state.isLoading());
    navro::test::clearContentLog();
    finish(state.loadRows());
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(state), 15000);
    // Featured alone first; the others go out after it (they travel in parallel, so the
    // service may see them in any order).
    QStringList paths = navro::test::loggedPaths();
    QCOMPARE(paths.value(0), QStringLiteral("/api/content/featured"));
    paths.removeFirst();
    paths.sort();
    QCOMPARE(paths,
        (QStringList {"/api/content/mangas", "/api/content/movies", "/api/content/series",
            "/api/content/trending"}));
    QVERIFY(cache.allSlotsFilled());
    QCOMPARE(state.movies().size(), 24);
    QVERIFY(state.manga().size() <= 12);
}

void TestHome::featuredFailure()
{
    // Nothing else has loaded: the error flag and the toast; the rows are still requested, and
    // the first of them to arrive with content takes the error view away.
    HomeRowsCache cache;
    ContentApi api;
    HomePageState state(api, nullptr, nullptr, {}, &cache);
    QSignalSpy toast(&state, &HomePageState::loadErrorShown);
    standIn().setFault(QStringLiteral("/api/content/featured"), QStringLiteral("status=500"));
    finish(state.loadRows());
    QVERIFY(state.hasError());
    QCOMPARE(toast.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(state), 15000);
    QVERIFY(!state.hasError());
    QCOMPARE(toast.size(), 1);
    QVERIFY(state.featuredFailed());
    QVERIFY(!cache.featured.has_value()); // a failed slot is never cached
    finish(state.loadRows(true)); // "Try Again"
    QVERIFY(!state.hasError());
    QVERIFY(!state.featuredFailed());
    QVERIFY(!state.featured().isEmpty());

    // Everything failing: the error stays.
    HomeRowsCache empty;
    HomePageState failing(api, nullptr, nullptr, {}, &empty);
    standIn().setFault(QStringLiteral("/api/content/*"), QStringLiteral("html"), 0);
    standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("drop"), 0);
    finish(failing.loadRows());
    QVERIFY(failing.hasError());
    QVERIFY(navro::test::waitForNetworkIdle()); // the five failing loads have ended
    QVERIFY(failing.hasError());
    QVERIFY(!empty.time.has_value());
}

void TestHome::forcedReloadKeepsRows()
{
    HomeRowsCache cache;
    ContentApi api;
    HomePageState state(api, nullptr, nullptr, {}, &cache);
    finish(state.loadRows());
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(state), 15000);
    QSignalSpy toast(&state, &HomePageState::loadErrorShown);
    standIn().setFault(QStringLiteral("/api/content/featured"), QStringLiteral("status=503"));
    finish(state.loadRows(true));
    QVERIFY(!state.hasError());
    QCOMPARE(toast.size(), 0);
    QVERIFY(!state.trending().isEmpty());
    QVERIFY(state.featuredFailed());
}

// The featured row fails on the first start: "Offline" with its "Try Again" shows until the
// other rows land; then the page shows them, and the spotlight offers "Try Again" instead of
// spinning. Trying again while the featured row still fails keeps that; once the featured row
// loads the slides come.
void TestHome::spotlightAfterFeaturedFailure()
{
    MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    standIn().setFault(QStringLiteral("/api/content/featured"), QStringLiteral("status=503"), 2);
    HomeScreen screen(api, &session, m_routes);
    screen.resize(1440, 1200);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(*screen.state()), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(screen.section(QStringLiteral("spotlightFailed")), 15000);
    QVERIFY(!screen.showsErrorView());
    QVERIFY(screen.section(QStringLiteral("trendingRow")));
    QWidget *failed = screen.section(QStringLiteral("spotlightFailed"));
    QVERIFY(failed);
    QVERIFY(failed->findChildren<ui::LoadingSpinner *>().isEmpty());
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("home_spotlight_failed")));
    auto *retry = failed->findChild<QPushButton *>(QStringLiteral("homeTryAgain"));
    QVERIFY(retry);
    retry->click(); // the featured row fails once more
    QTRY_VERIFY_WITH_TIMEOUT(screen.section(QStringLiteral("spotlightFailed")), 15000);
    QVERIFY(!screen.showsErrorView());
    failed = screen.section(QStringLiteral("spotlightFailed"));
    QVERIFY(failed->findChildren<ui::LoadingSpinner *>().isEmpty());
    retry = failed->findChild<QPushButton *>(QStringLiteral("homeTryAgain"));
    QVERIFY(retry);
    retry->click();
    QTRY_VERIFY_WITH_TIMEOUT(screen.spotlight() != nullptr, 15000);
    QVERIFY(!screen.section(QStringLiteral("spotlightFailed")));
}

// On a first start the featured row and all rows but one fail: the one row that came is shown
// (with the spotlight's failed look above it), not the offline view.
void TestHome::oneRowReplacesTheErrorView_data()
{
    QTest::addColumn<QString>("workingPath");
    QTest::addColumn<QString>("rowName");
    QTest::newRow("trending") << "/api/content/trending"
                              << "trendingRow";
    QTest::newRow("series") << "/api/content/series"
                            << "seriesRow";
    QTest::newRow("movies") << "/api/content/movies"
                            << "moviesRow";
    QTest::newRow("manga") << "/api/content/mangas"
                           << "mangaRow";
    QTest::newRow("posts") << "/api/community/posts"
                           << "postsRow";
}

void TestHome::oneRowReplacesTheErrorView()
{
    QFETCH(QString, workingPath);
    QFETCH(QString, rowName);
    MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    for (const char *path :
        {"/api/content/featured", "/api/content/trending", "/api/content/series",
            "/api/content/movies", "/api/content/mangas", "/api/community/posts"})
        if (QString::fromLatin1(path) != workingPath)
            standIn().setFault(QString::fromLatin1(path), QStringLiteral("status=503"), 0);
    HomeScreen screen(api, &session, m_routes);
    screen.resize(1440, 1200);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(screen.section(rowName) != nullptr, 15000);
    QVERIFY(navro::test::waitForNetworkIdle()); // every row's load has ended
    QVERIFY(!screen.state()->hasError());
    QVERIFY(!screen.showsErrorView());
    QWidget *row = screen.section(rowName);
    QVERIFY(row);
    QTRY_VERIFY(row->isVisible());
    QVERIFY(screen.section(QStringLiteral("spotlightFailed")));
}

void TestHome::reloadAfterPost_data()
{
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("reloads");
    QTest::newRow("599 s") << 599 << false;
    QTest::newRow("601 s") << 601 << true;
}

void TestHome::reloadAfterPost()
{
    QFETCH(int, age);
    QFETCH(bool, reloads);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    HomeRowsCache cache;
    fillCache(cache, now, age);
    ContentApi api;
    HomePageState state(
        api, nullptr, nullptr, [now] { return now; }, &cache);
    navro::test::clearContentLog();
    state.reloadIfStale();
    if (reloads)
        QTRY_VERIFY(!navro::test::contentLog().isEmpty());
    else
        QCOMPARE(navro::test::contentLog().size(), 0);
}

void TestHome::genreFilter_data()
{
    QTest::addColumn<int>("genre");
    QTest::addColumn<QList<qint64>>("kept");
    QTest::newRow("All keeps everything") << 0 << QList<qint64> {1, 2, 3, 4};
    QTest::newRow("Sci-Fi: object names, any case") << 5 << QList<qint64> {1, 3};
    QTest::newRow("Drama: none") << 6 << QList<qint64> {};
}

void TestHome::genreFilter()
{
    QFETCH(int, genre);
    QFETCH(QList<qint64>, kept);
    const QList<ContentItem> items {
        titled(1,
            {QJsonObject {{QStringLiteral("name"), QStringLiteral("Action")}},
                QJsonObject {{QStringLiteral("name"), QStringLiteral("sci-fi & fantasy")}}}),
        titled(2, {}, false), titled(3, {QStringLiteral("SCI-FI")}),
        titled(4, {QJsonObject {{QStringLiteral("id"), 5}}})};
    QList<qint64> ids;
    for (const ContentItem &item : HomePageState::filterByGenre(items, genre))
        ids.append(item.id);
    QCOMPARE(ids, kept);
}

void TestHome::popularMangaOrder()
{
    QList<Manga> manga;
    for (const auto &[id, views] : QList<QPair<qint64, qint64>> {{1, 5}, {2, 9}, {3, 9}, {4, 1}}) {
        Manga m;
        m.id = id;
        m.views = views;
        manga.append(m);
    }
    QList<qint64> ids;
    for (const Manga &m : HomePageState::popularManga(manga))
        ids.append(m.id);
    QCOMPARE(ids, (QList<qint64> {2, 3, 1, 4}));
}

// Next or Previous pressed while a slide is moving starts the new move where the slides are, never
// from the slide the running move started at or was heading for.
void TestHome::spotlightMovesFromWhereItIs_data()
{
    QTest::addColumn<QString>("second"); // "next" or "previous", pressed halfway through "next"
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("position");
    QTest::newRow("next twice") << "next" << 2 << 2.0;
    QTest::newRow("next, then back") << "previous" << 0 << 0.0;
}

void TestHome::spotlightMovesFromWhereItIs()
{
    QFETCH(QString, second);
    QFETCH(int, index);
    QFETCH(double, position);
    auto &clock = ui::AnimationDriver::instance();
    clock.setManualClock(true);
    QList<ContentItem> featured;
    for (qint64 id = 1; id <= 5; ++id)
        featured.append(titled(id, {}));
    SpotlightCarousel carousel(featured, [](const ContentItem &) {});
    carousel.resize(1000, 490);
    carousel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&carousel));
    carousel.next();
    clock.advance(150);
    const double halfway = carousel.position();
    QVERIFY2(halfway > 0.2 && halfway < 0.8, qPrintable(QString::number(halfway)));
    if (second == QLatin1String("next"))
        carousel.next();
    else
        carousel.previous();
    QCOMPARE(carousel.position(), halfway); // no jump when the second move starts
    clock.advance(16);
    const double moved = carousel.position();
    QVERIFY(std::abs(moved - halfway) < 0.2);
    QVERIFY(second == QLatin1String("next") ? moved > halfway : moved < halfway);
    clock.advance(400);
    QCOMPARE(carousel.currentIndex(), index);
    QCOMPARE(carousel.position(), position);

    // Back from the first slide: the last one comes in from the left, round the loop.
    if (index == 0) {
        carousel.previous();
        clock.advance(150);
        QCOMPARE(carousel.currentIndex(), 4);
        QVERIFY2(carousel.position() > 4.2 && carousel.position() < 4.8,
            qPrintable(QString::number(carousel.position())));
        clock.advance(400);
        QCOMPARE(carousel.position(), 4.0);
    }
    clock.setManualClock(false);
}

void TestHome::spotlightArrowsClearTheInfo_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("wordy");
    QTest::newRow("a tall carousel, a short title") << QSize(1000, 490) << false;
    QTest::newRow("the small window's carousel, a long title and overview")
        << QSize(888, 320) << true;
    QTest::newRow("a narrow carousel: the info reaches the right arrow too")
        << QSize(700, 320) << true;
}

// The arrows never lie over the info block (its chips, title, overview and buttons).
void TestHome::spotlightArrowsClearTheInfo()
{
    QFETCH(QSize, size);
    QFETCH(bool, wordy);
    const QString title = wordy ? QStringLiteral("A Title Long Enough To Take Two Lines Here")
                                : QStringLiteral("Short");
    QJsonObject json {{QStringLiteral("id"), 1}, {QStringLiteral("title"), title},
        {QStringLiteral("vote_average"), 7.5},
        {QStringLiteral("release_date"), QStringLiteral("2020-01-01")},
        {QStringLiteral("overview"),
            wordy ? QStringLiteral("words ").repeated(80) : QStringLiteral("One line.")}};
    SpotlightCarousel carousel(
        {ContentItem::fromJson(json), titled(2, {})}, [](const ContentItem &) {});
    carousel.resize(size);
    carousel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&carousel));
    QLabel *titleLabel = nullptr;
    for (QLabel *label : carousel.findChildren<QLabel *>())
        if (label->text() == title)
            titleLabel = label;
    QVERIFY(titleLabel);
    QWidget *info = titleLabel->parentWidget();
    for (const QString &name :
        {QStringLiteral("Previous Spotlight"), QStringLiteral("Next Spotlight")}) {
        QWidget *arrow = nullptr;
        for (QWidget *w : carousel.findChildren<QWidget *>())
            if (w->accessibleName() == name)
                arrow = w;
        QVERIFY(arrow);
        QVERIFY2(!arrow->geometry().intersects(info->geometry()),
            qPrintable(
                name + QStringLiteral(" over the info at ") + QString::number(size.width())));
        QVERIFY(carousel.rect().contains(arrow->geometry()));
    }
}

void TestHome::guestPage()
{
    MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    HomeScreen screen(api, &session, m_routes);
    screen.resize(1440, 1700);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(*screen.state()), 15000);
    QTRY_VERIFY(screen.spotlight() != nullptr);
    QVERIFY(screen.spotlight()->slideCount() <= 8);
    QVERIFY(screen.section(QStringLiteral("trendingRow")));
    QVERIFY(!screen.section(QStringLiteral("followRow")));
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 20000);
    // Layout passes run after the rows arrive; once they have, nothing overlaps.
    QTRY_COMPARE_WITH_TIMEOUT(sectionOverlap(screen), QString(), 5000);
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("home_guest")));

    // "Drama" leaves no movie in the row: the empty-filter line.
    int drama = int(HomePageState::homeGenreFilters.indexOf(QStringLiteral("Drama")));
    screen.selectGenre(drama);
    QWidget *movies = screen.section(QStringLiteral("moviesRow"));
    QVERIFY(movies);
    if (auto *line = movies->findChild<QLabel *>(QStringLiteral("emptyFilterLine")))
        QCOMPARE(
            line->text(), QStringLiteral("No movies found in \"Drama\". Try selecting \"All\"."));
}

void TestHome::signedInPage()
{
    MemorySecureStorage storage;
    storage.setEntry(TokenStore::tokenKey,
        QString::fromUtf8(QJsonDocument(standIn().issueSession(StandInService::Bob)).toJson()));
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    HomeScreen screen(api, &session, m_routes);
    screen.resize(1440, 1900);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(screen.section(QStringLiteral("followRow")) != nullptr, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(*screen.state()), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 20000);
    // Layout passes run after the rows arrive; once they have, nothing overlaps.
    QTRY_COMPARE_WITH_TIMEOUT(sectionOverlap(screen), QString(), 5000);
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("home_signed_in")));
}

// Who to follow waits for a stored session being read, then loads; a session that goes away
// while it is read leaves nothing waiting.
void TestHome::whoToFollowWaitsForTheStoredSession()
{
    const QString storedBob
        = QString::fromUtf8(QJsonDocument(standIn().issueSession(StandInService::Bob)).toJson());
    ContentApi api;
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, storedBob);
        AuthSession session {TokenStore(&storage)};
        HomePageState state(api, &session);
        QVERIFY(session.isRestoring());
        finish(state.loadWhoToFollow());
        QTRY_VERIFY_WITH_TIMEOUT(!state.whoToFollow().isEmpty(), 15000);
    }
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, storedBob);
        auto session = std::make_unique<AuthSession>(TokenStore(&storage));
        HomePageState state(api, session.get());
        QVERIFY(session->isRestoring());
        auto loading = state.loadWhoToFollow();
        session.reset();
        finish(std::move(loading));
        QVERIFY(state.whoToFollow().isEmpty());
    }
}

void TestHome::loadingAndErrorViews()
{
    MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    {
        standIn().setFault(QStringLiteral("/api/content/featured"), QStringLiteral("delay=4000"));
        HomeScreen screen(api, &session, m_routes);
        screen.resize(1440, 1200);
        // The footer, below the fold, comes once the page has been drawn.
        QVERIFY(!screen.section(QStringLiteral("homeFooter")));
        screen.show();
        QVERIFY(screen.section(QStringLiteral("spotlightSkeleton")));
        QTRY_VERIFY(screen.section(QStringLiteral("homeFooter")));
        QTRY_VERIFY(screen.section(QStringLiteral("spotlightSkeleton"))->height() >= 480);
        QVERIFY(!screen.section(QStringLiteral("genreChipBar")));
        QVERIFY(screen.section(QStringLiteral("trendingRowSkeleton")));
        QVERIFY(ScreenFixture::screenshot(
            &screen, QStringLiteral("catalog"), QStringLiteral("home_loading")));
    }
    standIn().clearFaults();
    HomeRowsCache::shared().clearForTests();
    standIn().setFault(QStringLiteral("/api/content/*"), QStringLiteral("status=503"), 0);
    standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("status=503"), 0);
    HomeScreen screen(api, &session, m_routes);
    screen.resize(1440, 900);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(screen.showsErrorView(), 15000);
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("home_error")));
    // "Try Again" with a working service brings back the page.
    standIn().clearFaults();
    finish(screen.state()->loadRows(true));
    QVERIFY(!screen.showsErrorView());
}

// The backdrop is drawn straight when the whole page is painted and from a picture of it when a
// part is: both give the same pixels.
void TestHome::backdropWholeOrInParts()
{
    MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    standIn().setFault(QStringLiteral("/api/content/featured"), QStringLiteral("delay=4000"));
    HomeScreen screen(api, &session, m_routes);
    screen.resize(1200, 1300);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QVERIFY(!screen.showsErrorView());
    const auto paint = [&screen](const QRegion &region) {
        QImage image(screen.size(), QImage::Format_RGB32);
        image.fill(Qt::red);
        screen.render(&image, region.isEmpty() ? QPoint() : region.boundingRect().topLeft(), region,
            QWidget::DrawWindowBackground);
        return image;
    };
    const QImage whole = paint(QRegion());
    // A glow, part of the dot grid and the watermark's strip, and a corner.
    for (const QRect &part :
        {QRect(700, 100, 400, 300), QRect(1150, 600, 50, 500), QRect(0, 1200, 120, 100)}) {
        const QImage parts = paint(QRegion(part));
        QCOMPARE(parts.copy(part), whole.copy(part));
    }
    // Whole again, now that the picture exists.
    QCOMPARE(paint(QRegion()), whole);
    standIn().clearFaults();
}

void TestHome::draggingScrollsWithoutOpening()
{
    MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    QList<qint64> opened;
    TitleRoutes routes;
    routes.movieDetails = [&opened](const ContentItem &item) -> ui::Route * {
        opened.append(item.id);
        return nullptr;
    };
    routes.seriesDetails = routes.movieDetails;
    HomeScreen screen(api, &session, routes);
    screen.resize(1000, 900);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(*screen.state()), 15000);
    QTRY_VERIFY(screen.section(QStringLiteral("trendingRow")));
    auto *row = screen.section(QStringLiteral("trendingRow"))->findChild<QScrollArea *>();
    QVERIFY(row);
    QScrollBar *across = row->horizontalScrollBar();
    QScrollBar *down = screen.page()->verticalScrollBar();
    QTRY_VERIFY(across->maximum() > 300);
    QTRY_VERIFY(down->maximum() > 200);
    ui::SpringCard *card = row->widget()->findChildren<ui::SpringCard *>().value(1);
    QVERIFY(card);

    // Sideways on a card: the row follows the pointer, the page stays, nothing opens.
    drag(card, QPoint(-300, 12));
    QCOMPARE(across->value(), 300);
    QCOMPARE(down->value(), 0);
    QVERIFY(opened.isEmpty());
    // Back past the start: the row stops at 0.
    drag(card, QPoint(500, 0));
    QCOMPARE(across->value(), 0);

    // Upwards on the same card: the page scrolls, the row does not.
    drag(card, QPoint(-12, -200));
    QCOMPARE(down->value(), 200);
    QCOMPARE(across->value(), 0);
    QVERIFY(opened.isEmpty());

    // A click without moving still opens the title.
    drag(card, QPoint(0, 0));
    QCOMPARE(opened.size(), 1);
}

void TestHome::pageFitsThePane_data()
{
    // The content pane of the window at its minimum, at full HD and at 2560 x 1440.
    QTest::addColumn<QSize>("pane");
    QTest::newRow("960x540") << QSize(870, 492);
    QTest::newRow("1920x1080") << QSize(1830, 1032);
    QTest::newRow("2560x1440") << QSize(2470, 1392);
}

void TestHome::pageFitsThePane()
{
    QFETCH(QSize, pane);
    MemorySecureStorage storage;
    storage.setEntry(TokenStore::tokenKey,
        QString::fromUtf8(QJsonDocument(standIn().issueSession(StandInService::Bob)).toJson()));
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    HomeScreen screen(api, &session, m_routes);
    screen.resize(pane);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(*screen.state()), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(screen.section(QStringLiteral("followRow")) != nullptr, 15000);
    QTRY_VERIFY(screen.spotlight() != nullptr);
    QTRY_VERIFY(screen.section(QStringLiteral("homeFooter")));
    test::runPendingEvents();
    QWidget *page = screen.page()->widget();
    const int viewport = screen.page()->viewport()->width();
    // The page is as wide as the pane (it never scrolls sideways), and nothing on it reaches past
    // the pane's right edge (the rows' cards scroll inside their rows).
    QTRY_COMPARE(page->width(), viewport);
    QCOMPARE(QString(), widgetPastTheEdge(page, viewport));
    for (const char *tip :
        {"Previous Spotlight", "Next Spotlight", "Scroll left", "Scroll right"}) {
        const QList<QWidget *> found = widgetsWithTooltip(page, QString::fromLatin1(tip));
        QVERIFY2(!found.isEmpty(), tip);
        for (QWidget *w : found)
            QVERIFY2(w->isVisible(), tip);
    }
    for (QWidget *row :
        {screen.section(QStringLiteral("trendingRow")), screen.section(QStringLiteral("mangaRow"))})
        QVERIFY(!widgetsWithTooltip(row, QStringLiteral("Scroll right")).isEmpty());
    QVERIFY(ScreenFixture::screenshot(&screen, QStringLiteral("catalog"),
        QStringLiteral("home_%1x%2").arg(pane.width()).arg(pane.height())));
    // The page's lower half, with the footer.
    screen.page()->verticalScrollBar()->setValue(screen.page()->verticalScrollBar()->maximum());
    test::runPendingEvents();
    QVERIFY(ScreenFixture::screenshot(&screen, QStringLiteral("catalog"),
        QStringLiteral("home_%1x%2_end").arg(pane.width()).arg(pane.height())));
}

// Tab reaches the poster cards with a visible focus ring, the arrow keys move along a row (and
// scroll it), Enter opens the focused card.
void TestHome::keyboardReachesTheCards()
{
    MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    ContentApi api;
    QList<qint64> opened;
    TitleRoutes routes;
    routes.movieDetails = [&opened](const ContentItem &item) -> ui::Route * {
        opened.append(item.id);
        return nullptr;
    };
    routes.seriesDetails = routes.movieDetails;
    // The first row arrives last: Tab still follows the page from the top.
    standIn().setFault(QStringLiteral("/api/content/trending"), QStringLiteral("delay=1500"));
    HomeScreen screen(api, &session, routes);
    screen.resize(870, 492);
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(*screen.state()), 15000);
    standIn().clearFaults();
    QTRY_VERIFY(screen.section(QStringLiteral("trendingRow")));
    test::runPendingEvents();
    const QList<ui::SpringCard *> cards
        = screen.section(QStringLiteral("trendingRow"))->findChildren<ui::SpringCard *>();
    QVERIFY(cards.size() > 6);

    // The spotlight's arrows by keyboard: a Tab stop, Enter shows the next slide.
    QTRY_VERIFY(screen.spotlight() != nullptr);
    const QList<QWidget *> nextArrows = widgetsWithTooltip(screen.spotlight(), "Next Spotlight");
    QCOMPARE(nextArrows.size(), 1);
    QVERIFY(nextArrows.first()->focusPolicy() & Qt::TabFocus);
    const int slide = screen.spotlight()->currentIndex();
    nextArrows.first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nextArrows.first(), Qt::Key_Return);
    QTRY_COMPARE(screen.spotlight()->currentIndex(),
        (slide + 1) % std::max(1, screen.spotlight()->slideCount()));

    // Tab from the top of the page: the first card of the first row takes the focus.
    screen.setFocus(Qt::OtherFocusReason);
    ui::SpringCard *focused = nullptr;
    for (int i = 0; i < 40 && !focused; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused = qobject_cast<ui::SpringCard *>(QApplication::focusWidget());
    }
    QCOMPARE(focused, cards.first());
    auto *ring = focused->findChild<QWidget *>(QStringLiteral("focusRing"));
    QVERIFY(ring && ring->isVisible());
    QVERIFY(ring->geometry().contains(focused->posterRect().adjusted(2, 2, -2, -2)));

    // Right along the row, as far as the cards off screen (the row scrolls to show them).
    auto *row = qobject_cast<QScrollArea *>(
        cards.first()->parentWidget()->parentWidget()->parentWidget());
    QVERIFY(row);
    for (int i = 1; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), cards.at(i));
    }
    QVERIFY(!ring->isVisible());
    const QRect shown(cards.at(5)->mapTo(row->viewport(), QPoint(0, 0)), cards.at(5)->size());
    QVERIFY(row->viewport()->rect().contains(shown));
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("home_keyboard_focus_960")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), cards.at(4));
    // Enter opens it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(opened, QList<qint64> {screen.state()->trending().at(4).id});
}

QTEST_MAIN(TestHome)
#include "test_home.moc"
