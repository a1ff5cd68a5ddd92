// The demo's player walk: the application as the host starts it (window, plug-ins, start-up,
// root view, rich presence), then driven in-process the way a user would: choose a stream for a
// film in the "Choose stream" picker, play it with subtitles, seek, change the speed, go full
// screen; then an episode that runs to its end and opens the next one; then an embed source.
// A screenshot of the window after each step goes to the output folder; each step prints one
// "[player-demo] ..." line. The film and the series are opened on their details pages (pushed
// from the home screen as a card tap does), whose "PLAY NOW" and episode tiles open the picker.
//   navro_player_demo <output folder>

#include "app/app_providers.h"
#include "app/app_root.h"
#include "app/catalog/catalog_screens.h"
#include "app/catalog/content_api.h"
#include "app/catalog/episode_tile.h"
#include "app/catalog/home_screen.h"
#include "app/catalog/movie_details_screen.h"
#include "app/catalog/movie_details_state.h"
#include "app/catalog/series_details_screen.h"
#include "app/catalog/series_details_state.h"
#include "app/catalog/title_routes.h"
#include "app/core/common/detached.h"
#include "app/core/common/error_hooks.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/qt/qt_paths.h"
#include "app/playback/modal_panel.h"
#include "app/playback/playback_launcher.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_dialogs.h"
#include "app/playback/player_screen.h"
#include "app/playback/stream_source_tile.h"
#include "app/presence/discord_presence_service.h"
#include "app/startup.h"
#include "app/ui/navigator.h"
#include "app/ui/navigator_key.h"
#include "host/host_application.h"
#include "host/host_process.h"
#include "host/host_window.h"
#include "host/plugin_registration.h"
#include "host/window_geometry.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>

using namespace navro;
using std::chrono::microseconds;

namespace {

QWidget *g_window = nullptr;
QString g_output;
int g_shot = 0;
int g_failures = 0;

void say(const QString &line)
{
    std::printf("[player-demo] %s\n", qPrintable(line));
    std::fflush(stdout);
}

void fail(const QString &what)
{
    ++g_failures;
    say(QStringLiteral("FAILED: ") + what);
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool waitUntil(const std::function<bool()> &done, int ms, const QString &what)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!done()) {
        fail(what);
        return false;
    }
    return true;
}

void shot(const QString &name)
{
    const QString file = QStringLiteral("%1/p%2-%3.png")
                             .arg(g_output)
                             .arg(++g_shot, 2, 10, QLatin1Char('0'))
                             .arg(name);
    g_window->window()->grab().save(file);
    say(QStringLiteral("screenshot ") + file);
}

ui::Navigator *rootNavigator()
{
    return shell::rootNavigatorKey()->currentNavigator();
}

PlayerScreen *currentPlayer()
{
    const QList<PlayerScreen *> screens = g_window->window()->findChildren<PlayerScreen *>();
    for (PlayerScreen *screen : screens) {
        if (screen->isVisible())
            return screen;
    }
    return nullptr;
}

void key(QWidget *target, int code)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    spin(300);
}

// Opens the picker for `item` (and `episode`) and clicks its tile number `index`.
bool clickTile(int index, const QString &name);

bool chooseStream(const ContentItem &item, EpisodeArguments episode, int index, const QString &name)
{
    QWidget *context = rootNavigator();
    detached(openStreamPicker(context, rootNavigator(), item, episode));
    return clickTile(index, name);
}

// The details pages as the home screen's cards open them.
TitleRoutes &detailsRoutes()
{
    static TitleRoutes routes;
    static ContentApi api;
    if (!routes.movieDetails) {
        const QList<shell::AppRoot *> roots = g_window->window()->findChildren<shell::AppRoot *>();
        if (!roots.isEmpty())
            registerTitleDetailsRoutes(api, roots.first()->providers().authSession(), routes);
    }
    return routes;
}

template<typename Screen> Screen *openDetails(ui::Route *route, const QString &what)
{
    const QList<HomeScreen *> homes = g_window->window()->findChildren<HomeScreen *>();
    if (homes.isEmpty() || !route) {
        fail(QStringLiteral("no home screen to open the details page from"));
        return nullptr;
    }
    pushTitleRoute(homes.first(), route);
    Screen *screen = nullptr;
    waitUntil(
        [&] {
            const QList<Screen *> screens = g_window->window()->findChildren<Screen *>();
            screen = screens.isEmpty() ? nullptr : screens.last();
            return screen && screen->isVisible() && !screen->state().loading();
        },
        20000, what);
    spin(1500);
    return screen;
}

// Waits for the picker's tile number `index` and clicks it.
bool clickTile(int index, const QString &name)
{
    QList<playback::StreamSourceTile *> tiles;
    if (!waitUntil(
            [&] {
                tiles = g_window->window()->findChildren<playback::StreamSourceTile *>();
                return tiles.size() > index && tiles.at(index)->isVisible();
            },
            15000, QStringLiteral("the picker showed no tile ") + QString::number(index)))
        return false;
    spin(400);
    shot(name);
    QWidget *tile = tiles.at(index);
    const QPointF centre = QPointF(tile->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, centre, tile->mapToGlobal(centre), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tile, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, tile->mapToGlobal(centre),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tile, &release);
    return true;
}

// The film's details page and its "PLAY NOW": the picker, then tile number `index`.
bool playFilmFromDetails(const ContentItem &film, int index, const QString &name)
{
    if (!detailsRoutes().movieDetails)
        return false;
    auto *page = openDetails<MovieDetailsScreen>(
        detailsRoutes().movieDetails(film), "the film's details page did not load");
    if (!page)
        return false;
    shot(name + "-details");
    page->play();
    return clickTile(index, name);
}

PlayerScreen *waitForVideo(const QString &what)
{
    PlayerScreen *screen = nullptr;
    waitUntil(
        [&] {
            screen = currentPlayer();
            return screen && screen->bodyKind() == QLatin1String("video")
                && screen->controller()->initialized && screen->controller()->playing;
        },
        30000, what);
    return screen;
}

void closePlayer()
{
    if (PlayerScreen *screen = currentPlayer())
        key(screen, Qt::Key_Escape);
    waitUntil([] { return currentPlayer() == nullptr; }, 10000, "the player did not close");
    spin(800);
}

void walk()
{
    const bool hasPeer = qEnvironmentVariableIsSet("NAVRO_DEMO_PRESENCE");
    waitUntil([] { return rootNavigator() != nullptr; }, 20000, "the root view never showed");
    spin(3000);
    shot("browsing");

    // A film: the built-in player with subtitles, a seek, another speed, full screen.
    ContentItem film;
    film.id = 1;
    film.title = QStringLiteral("Film 1");
    film.type = QStringLiteral("movie");
    ContentApi api;
    try {
        film = ContentItem::fromJson(test::runTask(api.fetchMovie(1)).get());
    } catch (const std::exception &error) {
        say(QStringLiteral("film details not read (") + QString::fromUtf8(error.what())
            + QStringLiteral("); playing film 1 by id"));
    }
    say(QStringLiteral("film: ") + film.title);
    const bool filmStarted = playFilmFromDetails(film, 0, "film-choose-stream")
        || chooseStream(film, {}, 0, "film-choose-stream");
    if (filmStarted) {
        if (PlayerScreen *screen = waitForVideo("the film did not play")) {
            PlayerController *c = screen->controller();
            waitUntil([c] { return c->subtitlesReady; }, 10000, "subtitles never got ready");
            c->selectSubtitle(1);
            c->seekTo(microseconds(4'600'000));
            waitUntil(
                [c] { return !c->subtitleText.isEmpty(); }, 10000, "no subtitle line was drawn");
            c->showControls();
            spin(500);
            shot("film-playing-subtitles");
            say(QStringLiteral("subtitle line: ") + c->subtitleText);
            key(screen, Qt::Key_Right);
            say(QStringLiteral("seek with the right arrow: position %1 s")
                    .arg(c->position.count() / 1'000'000));
            auto *speed = playback::openPlaybackSpeedDialog(screen, c);
            spin(400);
            shot("film-speed-dialog");
            if (speed)
                speed->close();
            c->setPlaybackSpeed(1.5);
            spin(500);
            shot("film-speed-1.5");
            say(QStringLiteral("speed: ") + PlayerController::speedLabel(c->speed));
            key(screen, Qt::Key_F11);
            spin(1200);
            say(QStringLiteral("full screen: %1").arg(c->fullscreen ? "on" : "off"));
            c->showControls();
            spin(400);
            shot("film-fullscreen");
            key(screen, Qt::Key_Escape);
            spin(1200);
            say(QStringLiteral("full screen after Escape: %1").arg(c->fullscreen ? "on" : "off"));
        }
        closePlayer();
        shot("film-closed");
    }

    // An episode that ends: the next one opens in its place.
    ContentItem series;
    series.id = 62;
    series.title = QStringLiteral("The Frozen Mirror");
    series.type = QStringLiteral("tv");
    try {
        series = ContentItem::fromJson(test::runTask(api.fetchSeries(62)).get());
    } catch (...) { }
    QList<QJsonObject> episodes;
    try {
        episodes = test::runTask(api.fetchSeasonEpisodes(62, 1)).get();
    } catch (const std::exception &error) {
        fail(QStringLiteral("season 1 of series 62: ") + QString::fromUtf8(error.what()));
    }
    if (episodes.size() >= 2) {
        const QJsonObject last = episodes.at(episodes.size() - 2);
        EpisodeArguments episode {true, series.id, last.value("id").toInteger(),
            last.value("season_number").toInteger(1), last.value("episode_number").toInteger(),
            last.value("name").toString()};
        say(QStringLiteral("episode: %1 S%2E%3")
                .arg(series.title)
                .arg(*episode.seasonNumber)
                .arg(*episode.episodeNumber));
        bool started = false;
        if (detailsRoutes().seriesDetails) {
            auto *page = openDetails<SeriesDetailsScreen>(
                detailsRoutes().seriesDetails(series), "the series' details page did not load");
            QList<EpisodeTile *> tiles;
            if (page
                && waitUntil(
                    [&] {
                        tiles = page->findChildren<EpisodeTile *>();
                        return tiles.size() >= episodes.size();
                    },
                    15000, "the series' episode tiles did not show")) {
                shot("series-details");
                tiles.at(episodes.size() - 2)->trigger();
                started = clickTile(0, "episode-choose-stream");
            }
        }
        if (!started)
            started = chooseStream(series, episode, 0, "episode-choose-stream");
        if (started) {
            if (PlayerScreen *screen = waitForVideo("the episode did not play")) {
                PlayerController *c = screen->controller();
                waitUntil([c] { return c->subtitlesReady; }, 10000, "subtitles never got ready");
                c->selectSubtitle(2);
                c->seekTo(microseconds(4'600'000));
                waitUntil([c] { return !c->subtitleText.isEmpty(); }, 10000,
                    "no subtitle line was drawn");
                c->showControls();
                spin(500);
                shot("episode-playing-english-subtitles");
                // Near the end: the episode completes and the next one replaces it.
                c->seekTo(c->duration - microseconds(1'500'000));
                const QPointer<PlayerScreen> old(screen);
                PlayerScreen *next = nullptr;
                waitUntil(
                    [&] {
                        next = currentPlayer();
                        return next && next != old.data();
                    },
                    40000, "the next episode did not open");
                if (next && waitForVideo("the next episode did not play")) {
                    spin(800);
                    next->controller()->showControls();
                    spin(400);
                    shot("next-episode-playing");
                    say(QStringLiteral("next episode: ") + next->controller()->titleText());
                }
            }
            closePlayer();
        }
    } else {
        fail("series 62 has fewer than two episodes in season 1");
    }

    // An embed source: the web player's module loads now, the first time.
    if (playFilmFromDetails(film, 1, "embed-choose-stream")
        || chooseStream(film, {}, 1, "embed-choose-stream")) {
        PlayerScreen *screen = nullptr;
        waitUntil(
            [&] {
                screen = currentPlayer();
                return screen && screen->bodyKind() == QLatin1String("embed");
            },
            15000, "the embed source did not open");
        spin(6000);
        shot("embed-playing");
        closePlayer();
    }
    spin(1500);
    shot("back-browsing");
    if (hasPeer)
        say(QStringLiteral("presence state: %1")
                .arg(int(presence::DiscordPresenceService::instance().state())));
    say(g_failures ? QStringLiteral("done with %1 failure(s)").arg(g_failures)
                   : QStringLiteral("done"));
    QCoreApplication::exit(g_failures ? 1 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    host::prepareHostProcess();
    host::HostApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Navro Zuzad"));
    QCoreApplication::setApplicationName(QStringLiteral("navro_app"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    std::setlocale(LC_NUMERIC, "C");
    g_output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_output);

    ErrorHooks errorHooks;
    ErrorHooks::setInstance(&errorHooks);
    host::HostWindow window;
    if (!window.createWindow(QStringLiteral("Navro Zuzad"), host::windowOrigin, host::windowSize))
        return 1;
    g_window = &window;
    platform::PluginRegistry registry;
    auto paths = std::make_unique<platform::QtPaths>();
    const QString supportDir = paths->applicationSupportDir().value_or(QDir::homePath());
    registry.setPreferences(
        platform::Preferences::open(supportDir + QStringLiteral("/preferences.json")));
    registry.setPaths(std::move(paths));
    registry.setPackageInfo(std::make_unique<platform::PackageInfo>(
        QStringLiteral("Navro Zuzad"), QStringLiteral("demo"), QStringLiteral("navro_app")));
    registry.setErrorHooks(&errorHooks);
    host::registerPlugIns(registry, &window);
    platform::setRegistry(&registry);
    runApplicationMain();
    QTimer::singleShot(0, &window, &walk);
    const int code = QApplication::exec();
    host::finishHostProcess();
    // The walk is over and its output is written: leave without running the static destructors,
    // where the image cache's disk store closes its database after Qt SQL's own statics are gone
    // and crashes the exit.
    std::fflush(stdout);
    std::_Exit(code);
}
