// The movie and series details pages against the local stand-in: what they show once loaded, the
// lists that stand on their own answers, the first listed season, the failures that offer a
// retry, and answers that arrive too late. Screenshots go to $NAVRO_TEST_OUTPUT/details/.

#include "app/catalog/content_api.h"
#include "app/catalog/credit_tile.h"
#include "app/catalog/details_icon_button.h"
#include "app/catalog/episode_grid.h"
#include "app/catalog/episode_tile.h"
#include "app/catalog/more_like_this_grid.h"
#include "app/catalog/movie_details_screen.h"
#include "app/catalog/movie_details_state.h"
#include "app/catalog/season_picker.h"
#include "app/catalog/series_details_screen.h"
#include "app/catalog/series_details_state.h"
#include "app/catalog/title_details_services.h"
#include "app/catalog/title_modal.h"
#include "app/catalog/title_routes.h"
#include "app/playback/modal_panel.h"
#include "app/ui/navigator.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/catalog/catalog_test_helpers.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/network_waits.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>

using namespace navro;
using navro::test::standIn;

namespace {

// Looks the title up in the first page of up to 100 listed movies or series and returns that item
// as listed. A failed listing and an unlisted id both give a default ContentItem, so a test that
// needs a clear failure compares the id before it opens a page.
ContentItem findTitle(ContentApi &api, bool movie, qint64 id)
{
    auto outcome = navro::test::runTask(
        movie ? api.listMovies(100, 1) : api.listSeries(100, 1), std::chrono::seconds(20));
    if (!outcome.ok())
        return {};
    for (const ContentItem &item : outcome.value->items)
        if (item.id == id)
            return item;
    return {};
}

// A window with a navigator whose first page is the details page under test.
template<typename Screen> struct Page
{
    QWidget window;
    ui::Navigator *navigator;
    // Set by the route's builder while the constructor runs, so tests can use it as soon as the
    // Page exists. It turns null by itself when the screen is deleted.
    QPointer<Screen> screen;

    Page(ContentApi &api, const TitleRoutes &routes, const ContentItem &item)
    {
        window.resize(1600, 900);
        navigator = new ui::Navigator(&window);
        // No layout manages the navigator, so its size is set by hand; a test that resizes the
        // window has to resize the navigator as well.
        navigator->resize(window.size());
        // The builder captures the constructor's arguments by reference, and callers may pass a
        // temporary item. It therefore has to run during push() below, not at some later time.
        auto *route = new ui::Route([&](QWidget *parent) {
            screen = new Screen(api, nullptr, routes, item, parent);
            return screen.data();
        });
        (void)navigator->push(route, false);
        window.show();
    }
};

} // namespace

class TestTitleScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<test::ScreenFixture>(); }
    // Qt Test runs init() and cleanup() around each data row as well as each plain test, so
    // answers set for one row are gone before the next.
    void init() { standIn().reset(); }
    void cleanup()
    {
        standIn().clearFaults();
        // A banner left from one test would satisfy the next one's wait for a toast, or break a
        // check that no toast is shown.
        ui::ToastService::resetForTests();
    }

    void moviePage()
    {
        ContentApi api;
        const ContentItem movie = findTitle(api, true, 60);
        // Stops here if the listing failed or lacks the movie, rather than later with a page about
        // an empty item.
        QCOMPARE(movie.id, 60);
        Page<MovieDetailsScreen> page(api, m_routes, movie);
        MovieDetailsState &state = page.screen->state();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QVERIFY(!state.similar().isEmpty());
        // The movie's own entry must not be offered as similar to itself.
        for (const ContentItem &item : state.similar())
            QVERIFY(item.id != movie.id);
        // Waited for on its own, because the end of loading() is not taken to mean that the full
        // record is in.
        QTRY_VERIFY_WITH_TIMEOUT(state.movieRecord().has_value(), 5000);
        auto *grid = page.screen->findChild<MoreLikeThisGrid *>();
        QVERIFY(grid);
        QVERIFY(grid->shownCount() <= 6);
        // At most two crew and five cast members get a tile, and a shorter list is not padded:
        // three crew and four cast make 2 + 4 = 6 tiles. The template argument is spelled out so
        // that the literal and the list size share one type.
        QCOMPARE(page.screen->findChildren<CreditTile *>().size(),
            std::min<qsizetype>(2, state.crew().size())
                + std::min<qsizetype>(5, state.cast().size()));
        // Images load after the data, so the screenshot waits for them; otherwise it would differ
        // from run to run.
        QTRY_VERIFY_WITH_TIMEOUT(test::ScreenFixture::imagesSettled(page.screen), 10000);
        QVERIFY(test::ScreenFixture::screenshot(
            &page.window, QStringLiteral("details"), QStringLiteral("movie")));
    }

    // A failed credits read leaves "More Like This" in place, and a failed newest list leaves the
    // credits; neither shows a message.
    void movieListsStandAlone_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("creditsShown");
        QTest::addColumn<bool>("similarShown");
        QTest::newRow("credits fail")
            << QStringLiteral("/api/content/movie/60/credits") << false << true;
        QTest::newRow("newest fail") << QStringLiteral("/api/content/movies") << true << false;
    }
    // Each row breaks one request and checks both lists, which shows that the broken one stays
    // empty while the other is still filled.
    void movieListsStandAlone()
    {
        QFETCH(QString, failing);
        QFETCH(bool, creditsShown);
        QFETCH(bool, similarShown);
        ContentApi api;
        const ContentItem movie = findTitle(api, true, 60);
        // Set after findTitle() has done its own listing, so the fault can only meet requests made
        // by the page.
        standIn().setFault(failing, QStringLiteral("status=500"));
        Page<MovieDetailsScreen> page(api, m_routes, movie);
        MovieDetailsState &state = page.screen->state();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        // Credits count as shown when either list has an entry. With the credits failing both are
        // empty, so the left side becomes !(true && true) = false, which is what that row expects.
        QCOMPARE(!(state.cast().isEmpty() && state.crew().isEmpty()), creditsShown);
        QCOMPARE(!state.similar().isEmpty(), similarShown);
        QVERIFY(!ui::ToastService::currentBanner());
    }

    // Nobody is signed in, so the request has to end in a toast asking for it, and no collection
    // sheet may open over the page.
    void guestBookmark()
    {
        ContentApi api;
        const ContentItem movie = findTitle(api, true, 60);
        Page<MovieDetailsScreen> page(api, m_routes, movie);
        QTRY_VERIFY_WITH_TIMEOUT(!page.screen->state().loading(), 10000);
        page.screen->addToCollection();
        QTRY_VERIFY(ui::ToastService::currentBanner());
        QCOMPARE(ui::ToastService::currentBanner()->message(),
            QStringLiteral("Please sign in to add to collections"));
        QVERIFY(!page.window.findChild<TitleModal *>());
    }

    // The seasons of this series start at 2: the first load reads season 2 and the season button
    // names it; picking another season shows its episodes.
    void seriesStartingAtSeasonTwo()
    {
        ContentApi api;
        const ContentItem series = findTitle(api, false, 66);
        QCOMPARE(series.id, 66);
        Page<SeriesDetailsScreen> page(api, m_routes, series);
        SeriesDetailsState &state = page.screen->state();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QCOMPARE(state.selectedSeason(), 2);
        QVERIFY(!state.episodesFailed());
        QVERIFY(!state.episodes().isEmpty());
        // Checks the episodes themselves and not just the selected number: a page that names
        // season 2 but lists another season's episodes fails here.
        for (const Episode &episode : state.episodes())
            QCOMPARE(episode.seasonNumber, 2);
        QWidget *button = page.screen->findChild<QWidget *>(QStringLiteral("seasonButton"));
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("Season 2"));
        // One tile per episode, so none is dropped or built twice.
        QCOMPARE(page.screen->findChildren<EpisodeTile *>().size(), state.episodes().size());
        QTRY_VERIFY_WITH_TIMEOUT(test::ScreenFixture::imagesSettled(page.screen), 10000);
        QVERIFY(test::ScreenFixture::screenshot(
            &page.window, QStringLiteral("details"), QStringLiteral("series_season2")));

        page.screen->showSeasonPicker();
        // Searched from the window, because the picker opens over the page and need not be a child
        // of the screen.
        auto *picker = page.window.findChild<SeasonPicker *>();
        QVERIFY(picker);
        test::runPendingEvents(); // its layout
        // A few seasons fit the panel: nothing to scroll.
        auto *seasonList = picker->findChild<QScrollArea *>();
        QVERIFY(seasonList);
        // A maximum of 0 means the content is no higher than the viewport. The value only counts
        // once the layout has run, hence the pending events above.
        QCOMPARE(seasonList->verticalScrollBar()->maximum(), 0);
        QVERIFY(test::ScreenFixture::screenshot(
            &page.window, QStringLiteral("details"), QStringLiteral("season_picker")));
        // The argument is a position in the list, not a season number. The seasons start at 2, so
        // position 0 is season 2 and position 1 is season 3, the season checked below.
        picker->pick(1);
        QTRY_VERIFY(!page.window.findChild<SeasonPicker *>());
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QCOMPARE(state.selectedSeason(), 3);
        QVERIFY(!state.episodes().isEmpty());
        for (const Episode &episode : state.episodes())
            QCOMPARE(episode.seasonNumber, 3);
    }

    // With no episode list readable the grid's place offers a retry, never "No episodes
    // available"; the credits failing too leaves the similar titles in place.
    void seriesEpisodesFailThenRetry()
    {
        ContentApi api;
        const ContentItem series = findTitle(api, false, 61);
        // The seasons and the episodes paths both fail, so neither can supply a list to the grid.
        // The three requests fail in different ways, and each has to count as a failure without
        // holding up the end of loading(). No clearFaults() comes before the retry, so these
        // faults must be used up by the first load for the click to bring episodes.
        standIn().setFault(
            QStringLiteral("/api/content/serie/61/seasons"), QStringLiteral("status=500"));
        standIn().setFault(
            QStringLiteral("/api/content/series/61/episodes"), QStringLiteral("drop"));
        standIn().setFault(QStringLiteral("/api/content/serie/61/credits"), QStringLiteral("html"));
        Page<SeriesDetailsScreen> page(api, m_routes, series);
        SeriesDetailsState &state = page.screen->state();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        // An unreadable list is kept apart from an empty one: this flag decides between the retry
        // and the "no episodes" text, and the two widget checks below make sure that only the
        // first is built.
        QVERIFY(state.episodesFailed());
        QVERIFY(state.credits().isEmpty());
        QVERIFY(!state.similar().isEmpty());
        QVERIFY(page.screen->findChild<QWidget *>(QStringLiteral("episodesFailed")));
        QVERIFY(!page.screen->findChild<QWidget *>(QStringLiteral("noEpisodes")));

        auto *retry = page.screen->findChild<QWidget *>(QStringLiteral("retryEpisodes"));
        QVERIFY(retry);
        // A real click on the widget, so the test also covers the button's connection to the
        // reload.
        QTest::mouseClick(retry, Qt::LeftButton);
        // Both conditions are needed: loading() alone could still be false from the first load,
        // with the list as empty as before.
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading() && !state.episodes().isEmpty(), 10000);
        QVERIFY(!state.episodesFailed());
        QCOMPARE(state.selectedSeason(), 1);
    }

    // A seasons answer that lists nothing (its data a text, or an object without seasons) is a
    // series without seasons: "No episodes available", no retry, and the season button offers
    // only the one season.
    void seriesWithoutSeasonList_data()
    {
        // Raw JSON to be pasted in as the value of "data", which is why the text row carries its
        // own quotes.
        QTest::addColumn<QString>("seasonsData");
        QTest::newRow("data is a text") << QStringLiteral("\"none\"");
        QTest::newRow("object without seasons") << QStringLiteral("{\"total\":0}");
    }
    void seriesWithoutSeasonList()
    {
        QFETCH(QString, seasonsData);
        ContentApi api;
        const ContentItem series = findTitle(api, false, 66);
        // Answered with status 200 and success true, so the request itself succeeds and only its
        // content lists nothing. The first row sends {"success":true,"data":"none"}.
        standIn().setAnswer(QStringLiteral("/api/content/serie/66/seasons"), 200,
            QJsonDocument::fromJson("{\"success\":true,\"data\":" + seasonsData.toUtf8() + "}")
                .object());
        Page<SeriesDetailsScreen> page(api, m_routes, series);
        SeriesDetailsState &state = page.screen->state();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        QVERIFY(!state.episodesFailed());
        // The unexpected data is read as an empty list and not as an error, so episodesFailed()
        // stays false.
        QVERIFY(state.seasons().isEmpty());
        QVERIFY(state.episodes().isEmpty());
        QVERIFY(page.screen->findChild<QWidget *>(QStringLiteral("noEpisodes")));
        QVERIFY(!page.screen->findChild<QWidget *>(QStringLiteral("retryEpisodes")));
        QWidget *button = page.screen->findChild<QWidget *>(QStringLiteral("seasonButton"));
        QVERIFY(button);
        // With no list to take a first season from, the button falls back to season 1, although
        // this series otherwise starts at 2.
        QCOMPARE(button->accessibleName(), QStringLiteral("Season 1"));
        page.screen->showSeasonPicker();
        QTRY_VERIFY(ui::ToastService::currentBanner());
        QCOMPARE(ui::ToastService::currentBanner()->message(),
            QStringLiteral("Only one season available"));
    }

    // A guest's play: the public counter (no award), then the sources; with none served the
    // page toasts and takes its veil down.
    void playWithoutSources_data()
    {
        QTest::addColumn<bool>("movie");
        // Left empty in the episode row, since that path needs the season and episode numbers,
        // which are known only once the page has loaded; the test fills it in then.
        QTest::addColumn<QString>("counterPath");
        QTest::addColumn<QString>("toast");
        QTest::newRow("movie") << true << QStringLiteral("/api/content/movie/60/increment-view")
                               << QStringLiteral("No streaming options available for this movie");
        QTest::newRow("episode") << false << QString()
                                 << QStringLiteral(
                                        "No streaming options available for this episode");
    }
    void playWithoutSources()
    {
        QFETCH(bool, movie);
        QFETCH(QString, counterPath);
        QFETCH(QString, toast);
        ContentApi api;
        const QJsonObject none {
            {QStringLiteral("success"), true}, {QStringLiteral("data"), QJsonArray()}};
        // Empties both the main and the fallback address for one title. If only one were emptied,
        // the other could still serve sources and the toast would never come.
        auto serveNone = [&none](const QString &suffix) {
            standIn().setAnswer(
                QStringLiteral("/streaming/streaming_api.php/") + suffix, 200, none);
            standIn().setAnswer(
                QStringLiteral("/streaming-fallback/streaming_api.php/") + suffix, 200, none);
        };
        // The two pages are different types, so each has its own pointer and only the one for this
        // row is filled. They are declared outside the branches because veilHost points into the
        // page long after its branch has ended.
        std::unique_ptr<Page<MovieDetailsScreen>> moviePage;
        std::unique_ptr<Page<SeriesDetailsScreen>> seriesPage;
        QWidget *veilHost = nullptr;
        if (movie) {
            moviePage = std::make_unique<Page<MovieDetailsScreen>>(
                api, m_routes, findTitle(api, true, 60));
            QTRY_VERIFY_WITH_TIMEOUT(!moviePage->screen->state().loading(), 10000);
            serveNone(QStringLiteral("60"));
            // Drops the requests made by opening the page, so the log checks at the end speak only
            // of what playing sent.
            test::clearContentLog();
            moviePage->screen->play();
            // Checked without letting events run: the state must be set by play() itself, so that
            // the veil is up from the first moment.
            QVERIFY(moviePage->screen->state().sourceLoading());
            veilHost = moviePage->screen;
        } else {
            seriesPage = std::make_unique<Page<SeriesDetailsScreen>>(
                api, m_routes, findTitle(api, false, 66));
            SeriesDetailsState &state = seriesPage->screen->state();
            QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
            // The third episode and not the first, so a tile that played the wrong episode would
            // show up as a different counter path.
            const Episode episode = state.episodes().at(2);
            // The counter goes by season and episode number, while the sources below go by the
            // episode's id. Season 2, episode 3 gives
            // /api/content/serie/66/season/2/episode/3/increment-view.
            counterPath
                = QStringLiteral("/api/content/serie/66/season/%1/episode/%2/increment-view")
                      .arg(episode.seasonNumber)
                      .arg(episode.episodeNumber);
            serveNone(QStringLiteral("66/episode/") + QString::number(episode.id));
            test::clearContentLog();
            auto tiles = seriesPage->screen->findChildren<EpisodeTile *>();
            // Position 2 again, which relies on the tiles being found in the same order as the
            // state's episodes.
            tiles.at(2)->trigger();
            QVERIFY(state.sourceLoading());
            veilHost = seriesPage->screen;
        }
        QWidget *veil = veilHost->findChild<QWidget *>(QStringLiteral("sourceVeil"));
        QVERIFY(veil && veil->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(ui::ToastService::currentBanner(), 20000);
        QCOMPARE(ui::ToastService::currentBanner()->message(), toast);
        // Polled, because the veil may go down a moment after the toast appears.
        QTRY_VERIFY(!veil->isVisible());
        // The counter's request is not tied to the toast, so it may be logged later and is waited
        // for as well. The check for the award follows it, when the play has had time to send its
        // requests.
        QTRY_VERIFY_WITH_TIMEOUT(test::loggedPaths().contains(counterPath), 10000);
        QVERIFY(!test::loggedPaths().contains(QStringLiteral("/api/user/increment-xp")));
    }

    // "PLAY NOW" and an episode tile: the veil and its spinner stay only until the sources are in.
    // The picker then opens over the page without them; a source list that cannot be read
    // (a wrongly typed field) shows "Error loading streaming options: …" instead of nothing.
    void playFlowVeil_data()
    {
        QTest::addColumn<bool>("movie");
        QTest::addColumn<QString>("sources"); // the answer's data; empty: the stand-in's own
        QTest::addColumn<QString>("toast"); // the toast's beginning; empty: the picker opens
        QTest::newRow("movie: the picker") << true << QString() << QString();
        QTest::newRow("episode: the picker") << false << QString() << QString();
        QTest::newRow("movie: a source whose address is a number")
            << true << QString::fromUtf8("[{\"source_url\":5,\"button_name\":\"HD\"}]")
            << QStringLiteral("Error loading streaming options: ");
        QTest::newRow("episode: a source whose kind is a list")
            << false
            << QString::fromUtf8("[{\"source_url\":\"https://x/a.mp4\",\"source_type\":[1]}]")
            << QStringLiteral("Error loading streaming options: ");
    }
    void playFlowVeil()
    {
        QFETCH(bool, movie);
        QFETCH(QString, sources);
        QFETCH(QString, toast);
        ContentApi api;
        std::unique_ptr<Page<MovieDetailsScreen>> moviePage;
        std::unique_ptr<Page<SeriesDetailsScreen>> seriesPage;
        QWidget *screen = nullptr;
        // Hides which of the two state types is asked, so the checks after the branches are the
        // same for movies and series.
        std::function<bool()> sourceLoading;
        QString suffix;
        if (movie) {
            moviePage = std::make_unique<Page<MovieDetailsScreen>>(
                api, m_routes, findTitle(api, true, 60));
            QTRY_VERIFY_WITH_TIMEOUT(!moviePage->screen->state().loading(), 10000);
            screen = moviePage->screen;
            sourceLoading = [&] { return moviePage->screen->state().sourceLoading(); };
            suffix = QStringLiteral("60");
        } else {
            seriesPage = std::make_unique<Page<SeriesDetailsScreen>>(
                api, m_routes, findTitle(api, false, 66));
            QTRY_VERIFY_WITH_TIMEOUT(!seriesPage->screen->state().loading(), 10000);
            screen = seriesPage->screen;
            sourceLoading = [&] { return seriesPage->screen->state().sourceLoading(); };
            // Has to name the same episode as the tile triggered further down, the first one;
            // otherwise the prepared answer would never be asked for.
            suffix = QStringLiteral("66/episode/")
                + QString::number(seriesPage->screen->state().episodes().first().id);
        }
        if (!sources.isEmpty()) {
            // The body is sent as raw text, so the wrongly typed field reaches the parser as
            // written: {"success":true,"data":[{"source_url":5,"button_name":"HD"}]}.
            const QString body = QString::fromUtf8("{\"success\":true,\"data\":%1}").arg(sources);
            // Both addresses give the broken list, so the fallback cannot rescue the play with a
            // readable one.
            for (const char *base : {"/streaming/", "/streaming-fallback/"})
                standIn().setRawAnswer(
                    QLatin1String(base) + QStringLiteral("streaming_api.php/") + suffix, 200, body,
                    QStringLiteral("application/json"));
        }
        // Found before anything is played: the veil is part of the page from the start and is only
        // shown and hidden.
        QWidget *veil = screen->findChild<QWidget *>(QStringLiteral("sourceVeil"));
        QVERIFY(veil);
        if (movie)
            moviePage->screen->play();
        else
            seriesPage->screen->findChildren<EpisodeTile *>().first()->trigger();
        QVERIFY(sourceLoading());
        QVERIFY(veil->isVisible());
        if (toast.isEmpty()) {
            // The picker is looked for in the whole window, as it lies over the page. The two
            // checks after this do not wait: the veil has to be gone by the time the picker is
            // there.
            QTRY_VERIFY_WITH_TIMEOUT(screen->window()->findChild<playback::ModalPanel *>(), 20000);
            // The picker is open, the page under it is neither dimmed nor spinning.
            QVERIFY(!sourceLoading());
            QVERIFY(!veil->isVisible());
            test::runPendingEvents();
            QVERIFY(test::ScreenFixture::screenshot(screen->window(), QStringLiteral("details"),
                movie ? QStringLiteral("movie_picker_without_veil")
                      : QStringLiteral("episode_picker_without_veil")));
            screen->window()->findChild<playback::ModalPanel *>()->close();
            // Closing need not delete the panel at once, so its disappearance is polled.
            QTRY_VERIFY(!screen->window()->findChild<playback::ModalPanel *>());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(ui::ToastService::currentBanner(), 20000);
            const QString message = ui::ToastService::currentBanner()->message();
            // The message must go on after the fixed beginning, so an error without any detail
            // fails; the whole text is printed in that case.
            QVERIFY2(
                message.startsWith(toast) && message.size() > toast.size(), qPrintable(message));
            QTRY_VERIFY(!veil->isVisible());
            QVERIFY(!sourceLoading());
            QVERIFY(!screen->window()->findChild<playback::ModalPanel *>());
        }
    }

    // The movie and series pages lay out within the content pane from the smallest window to a
    // large one: nothing is cut off ("PLAY NOW", the title, the chips, the like bar).
    void pagesFitThePane_data()
    {
        QTest::addColumn<bool>("movie");
        QTest::addColumn<QSize>("pane");
        // The row names give the window's size and the data the pane left inside it, 90 less in
        // width and 48 less in height: 960 - 90 = 870 and 540 - 48 = 492.
        for (const bool movie : {true, false}) {
            const char *kind = movie ? "movie" : "series";
            QTest::addRow("%s 960x540", kind) << movie << QSize(870, 492);
            QTest::addRow("%s 1920x1080", kind) << movie << QSize(1830, 1032);
            QTest::addRow("%s 2560x1440", kind) << movie << QSize(2470, 1392);
        }
    }
    void pagesFitThePane()
    {
        QFETCH(bool, movie);
        QFETCH(QSize, pane);
        ContentApi api;
        TitleDetailsServices services;
        // The page asks this factory for its like bar, so it has to be installed before the page
        // is built. The object name set here is the one the test looks for later.
        services.reactionBar = [](qint64, QWidget *parent) {
            // A stand-in of the like bar as wide as the real one.
            auto *bar = new QLabel(QStringLiteral("👍 12    👎 3"), parent);
            bar->setObjectName(QStringLiteral("reactionBar"));
            bar->setMinimumSize(150, 40);
            return bar;
        };
        setTitleDetailsServices(services);
        std::unique_ptr<Page<MovieDetailsScreen>> moviePage;
        std::unique_ptr<Page<SeriesDetailsScreen>> seriesPage;
        QWidget *screen = nullptr;
        QWidget *window = nullptr;
        if (movie) {
            moviePage = std::make_unique<Page<MovieDetailsScreen>>(
                api, m_routes, findTitle(api, true, 60));
            QTRY_VERIFY_WITH_TIMEOUT(!moviePage->screen->state().loading(), 10000);
            screen = moviePage->screen;
            window = &moviePage->window;
            // The page is loaded at 1600 by 900 and only then brought to the pane's size, so this
            // also covers laying out again after a resize, both smaller and larger.
            moviePage->window.resize(pane);
            moviePage->navigator->resize(pane);
        } else {
            seriesPage = std::make_unique<Page<SeriesDetailsScreen>>(
                api, m_routes, findTitle(api, false, 66));
            QTRY_VERIFY_WITH_TIMEOUT(!seriesPage->screen->state().loading(), 10000);
            screen = seriesPage->screen;
            window = &seriesPage->window;
            seriesPage->window.resize(pane);
            seriesPage->navigator->resize(pane);
        }
        QTRY_VERIFY_WITH_TIMEOUT(test::ScreenFixture::imagesSettled(screen), 10000);
        test::runPendingEvents();
        // The page has to fill the pane exactly; a screen held larger by its minimum size would
        // fail here.
        QCOMPARE(screen->size(), pane);
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("reactionBar")));
        QVERIFY(test::ScreenFixture::screenshot(window, QStringLiteral("details"),
            QStringLiteral("%1_%2x%3")
                .arg(movie ? QStringLiteral("movie") : QStringLiteral("series"))
                .arg(pane.width())
                .arg(pane.height())));
        // An empty text means that nothing is clipped. Comparing it, instead of testing for
        // emptiness, prints what was returned when the check fails.
        QCOMPARE(test::ScreenFixture::clippedWidget(screen), QString());
        if (!movie) {
            // The episodes below the header, the grid's rows as wide as the pane allows.
            auto *grid = screen->findChild<EpisodeGrid *>();
            QVERIFY(grid);
            QVERIFY(grid->columnCount() >= 2);
            // Each tile 1.4 times as wide as high, never lower than the floor that keeps its
            // still and two lines of text.
            const QWidget *tile = grid->tiles().first();
            QVERIFY(tile->height() >= EpisodeGrid::minTileHeight);
            // A tile at the minimum height is let off the ratio, since there the floor decides.
            // For the others 1.5 pixels allow for rounding: at 300 by 214 the ratio gives 1.4 ×
            // 214 = 299.6, which is 0.4 off.
            QVERIFY2(tile->height() == EpisodeGrid::minTileHeight
                    || std::abs(tile->width() - EpisodeGrid::tileAspect * tile->height()) <= 1.5,
                qPrintable(QStringLiteral("%1x%2").arg(tile->width()).arg(tile->height())));
            // Scrolls the areas around the grid until it is in view, so the second screenshot and
            // the second clipping check cover the episodes and not the header again.
            for (QScrollArea *area : screen->findChildren<QScrollArea *>())
                if (area->isAncestorOf(grid) && !area->widget()->isAncestorOf(area))
                    area->ensureWidgetVisible(grid, 0, 0);
            test::runPendingEvents();
            QVERIFY(test::ScreenFixture::screenshot(window, QStringLiteral("details"),
                QStringLiteral("series_%1x%2_episodes").arg(pane.width()).arg(pane.height())));
            QCOMPARE(test::ScreenFixture::clippedWidget(screen), QString());
        }
        // The services are set for the whole program, so the bar made here is taken out again
        // before other tests build their pages.
        setTitleDetailsServices({});
    }

    // Escape and Alt+Left leave a details page as its back button does; an open sheet takes
    // Escape first.
    void backKeys_data()
    {
        QTest::addColumn<bool>("movie");
        QTest::addColumn<int>("key");
        // Key and modifiers travel as plain int columns and are cast back to their Qt types where
        // the key is sent.
        QTest::addColumn<int>("modifiers");
        QTest::newRow("movie, Escape") << true << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("movie, Alt+Left") << true << int(Qt::Key_Left) << int(Qt::AltModifier);
        QTest::newRow("series, Escape") << false << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("series, Alt+Left") << false << int(Qt::Key_Left) << int(Qt::AltModifier);
    }
    void backKeys()
    {
        QFETCH(bool, movie);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ContentApi api;
        // Built by hand instead of with Page, because going back needs a page underneath to return
        // to: the depth goes from 2 to 1.
        QWidget window;
        window.resize(1280, 800);
        auto *navigator = new ui::Navigator(&window);
        navigator->resize(window.size());
        auto *below = new QWidget; // takes no focus: nothing has it when the page opens
        (void)navigator->push(new ui::Route([below](QWidget *parent) {
            below->setParent(parent);
            return below;
        }),
            false);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus and key events depend on an active window, so nothing is pushed or typed before
        // that.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const ContentItem item = findTitle(api, movie, movie ? 60 : 66);
        // Guarded pointers: page turning null is how the end of the test knows that the screen was
        // deleted and not merely hidden.
        QPointer<QWidget> page;
        QPointer<MovieDetailsScreen> moviePage;
        (void)navigator->push(new ui::Route([&](QWidget *parent) -> QWidget * {
            if (movie) {
                moviePage = new MovieDetailsScreen(api, nullptr, m_routes, item, parent);
                page = moviePage.data();
            } else {
                page = new SeriesDetailsScreen(api, nullptr, m_routes, item, parent);
            }
            return page;
        }),
            false);
        QTRY_COMPARE(navigator->depth(), 2);
        // Opened with the mouse (nothing had the focus): the page holds it, so the keys work.
        QTRY_VERIFY(page
            && (page->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == page));
        // Set in the movie rows only, so the sheet's part runs there and the series rows go
        // straight to the key.
        if (moviePage) {
            QTRY_VERIFY_WITH_TIMEOUT(!moviePage->state().loading(), 10000);
            moviePage->share();
            QTRY_VERIFY(window.findChild<TitleModal *>());
            // In the "movie, Escape" row the key is pressed twice: this first press may only close
            // the sheet, the next one leaves the page.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!window.findChild<TitleModal *>());
            QCOMPARE(navigator->depth(), 2); // the sheet went, the page stays
        }
        // Sent to whatever has the focus now, so after a closed sheet the focus must have come
        // back into the page for the key to work.
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(navigator->depth(), 1);
        QTRY_VERIFY(!page);
    }

    // The episode grid by keyboard: the arrows move along it and down to the next row, Enter plays
    // the focused episode.
    void episodeGridByKeyboard()
    {
        ContentApi api;
        Page<SeriesDetailsScreen> page(api, m_routes, findTitle(api, false, 66));
        QApplication::setActiveWindow(&page.window);
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        SeriesDetailsState &state = page.screen->state();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        test::runPendingEvents();
        auto *grid = page.screen->findChild<EpisodeGrid *>();
        QVERIFY(grid);
        const QList<QWidget *> tiles = grid->tiles();
        const int columns = grid->columnCount();
        // Down needs a second row to go to, so there must be more tiles than columns.
        QVERIFY(tiles.size() > columns);
        // Focus is given as if by Tab, since the ring is meant for keyboard use; the next line
        // expects it to show at once.
        tiles.first()->setFocus(Qt::TabFocusReason);
        QVERIFY(tiles.first()->findChild<QWidget *>(QStringLiteral("focusRing"))->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), tiles.at(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), tiles.at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // One row down is one column count further: with 4 columns the focus goes 0, 1, 0 and then
        // 4.
        QCOMPARE(QApplication::focusWidget(), tiles.at(columns));
        // Holds the sources back for three seconds, so they cannot arrive before the check that
        // they are being loaded.
        standIn().setFault(QStringLiteral("/streaming/*"), QStringLiteral("delay=3000"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(state.sourceLoading()); // the episode's sources are on their way
        standIn().clearFaults();
    }

    // A newer season switch wins over an older one still in flight.
    void staleSeasonSwitchDropped()
    {
        ContentApi api;
        const ContentItem series = findTitle(api, false, 66);
        Page<SeriesDetailsScreen> page(api, m_routes, series);
        SeriesDetailsState &state = page.screen->state();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        // Meant to slow only the request of the first switch below, so that season 4 is answered
        // before season 3 and the older answer comes last.
        standIn().setFault(
            QStringLiteral("/api/content/serie/66/seasons"), QStringLiteral("delay=600"));
        state.switchSeason(3);
        state.switchSeason(4);
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000);
        // Without this wait the checks would run as soon as season 4 is in, before the late answer
        // had any chance to overwrite it.
        QVERIFY(test::waitForNetworkIdle()); // the slower season 3 answer has arrived
        QCOMPARE(state.selectedSeason(), 4);
        QVERIFY(!state.episodes().isEmpty());
        for (const Episode &episode : state.episodes())
            QCOMPARE(episode.seasonNumber, 4);
    }

    // Closing a page while its loads are in flight drops their answers.
    void closedPageDropsAnswers()
    {
        ContentApi api;
        const ContentItem series = findTitle(api, false, 61);
        // The pattern covers everything read under this series' path, and the delay keeps those
        // requests open while the page is closed.
        standIn().setFault(
            QStringLiteral("/api/content/serie/61/*"), QStringLiteral("delay=300"), 0);
        {
            Page<SeriesDetailsScreen> page(api, m_routes, series);
            // Makes sure a request is really under way, as the closing brace destroys the page and
            // its state right after. The ContentApi lives on outside the block.
            QTRY_VERIFY(test::requestsInFlight() > 0);
        }
        // Lets the remaining requests end within this test. There is no page left to inspect, so
        // what counts is that they finish without reaching the deleted screen.
        QVERIFY(test::waitForNetworkIdle());
        standIn().clearFaults();
    }

private:
    std::unique_ptr<test::ScreenFixture> m_fixture;
    // Left at its defaults and handed by reference to the pages of all tests, which is why it
    // belongs to the test object and not to a single test.
    TitleRoutes m_routes;
};

QTEST_MAIN(TestTitleScreens)
#include "test_title_screens.moc"
