// The demo's player walk: the application as the host starts it (window, plug-ins, start-up,
// root view, rich presence), then driven in-process the way a user would: choose a stream for a
// film in the "Choose stream" picker, play it with subtitles, seek (by key and by a click on the
// seek bar), change the speed, go full screen; then an episode that runs to its end and opens the
// next one; then an embed source, left from inside its page by Escape, by the mouse's back
// button and by the screen's back control; then an embed source without a web address, which
// shows the error view with "Try Again".
// A screenshot of the window after each step goes to the output folder; each step prints one
// "[player-demo] ..." line. The film and the series are opened on their details pages (pushed
// from the home screen as a card tap does), whose "PLAY NOW" and episode tiles open the picker.
//   navro_player_demo <output folder> [--stand-in]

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
#include "app/playback/embed_player_screen.h"
#include "app/playback/modal_panel.h"
#include "app/playback/playback_launcher.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_dialogs.h"
#include "app/playback/player_icon_button.h"
#include "app/playback/player_screen.h"
#include "app/playback/stream_source_tile.h"
#include "app/presence/discord_presence_service.h"
#include "app/ui/navigator.h"
#include "app/ui/navigator_key.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/status_message_panel.h"
#include "tests/support/demo_walk.h"
#include "tests/support/keep_libraries_loaded.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <cmath>

using namespace navro;
using std::chrono::microseconds;

namespace {

test::DemoWalk g_walk(QStringLiteral("player-demo"), QStringLiteral("p"));

ui::Navigator *rootNavigator()
{
    return shell::rootNavigatorKey()->currentNavigator();
}

PlayerScreen *currentPlayer()
{
    const QList<PlayerScreen *> screens = g_walk.window()->findChildren<PlayerScreen *>();
    for (PlayerScreen *screen : screens) {
        if (screen->isVisible())
            return screen;
    }
    return nullptr;
}

void key(QWidget *target, int code)
{
    g_walk.key(code, target);
    g_walk.spin(300);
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
        const QList<shell::AppRoot *> roots = g_walk.window()->findChildren<shell::AppRoot *>();
        if (!roots.isEmpty())
            registerTitleDetailsRoutes(api, roots.first()->providers().authSession(), routes);
    }
    return routes;
}

template<typename Screen> Screen *openDetails(ui::Route *route, const QString &what)
{
    const QList<HomeScreen *> homes = g_walk.window()->findChildren<HomeScreen *>();
    if (homes.isEmpty() || !route) {
        g_walk.fail(QStringLiteral("no home screen to open the details page from"));
        return nullptr;
    }
    pushTitleRoute(homes.first(), route);
    Screen *screen = nullptr;
    g_walk.waitUntil(
        [&] {
            const QList<Screen *> screens = g_walk.window()->findChildren<Screen *>();
            screen = screens.isEmpty() ? nullptr : screens.last();
            return screen && screen->isVisible() && !screen->state().loading();
        },
        20000, what);
    g_walk.spin(1500);
    return screen;
}

// Waits for the picker's tile number `index` and clicks it.
bool clickTile(int index, const QString &name)
{
    QList<playback::StreamSourceTile *> tiles;
    if (!g_walk.waitUntil(
            [&] {
                tiles = g_walk.window()->findChildren<playback::StreamSourceTile *>();
                return tiles.size() > index && tiles.at(index)->isVisible();
            },
            15000, QStringLiteral("the picker showed no tile ") + QString::number(index)))
        return false;
    g_walk.spin(400);
    g_walk.shot(name);
    g_walk.click(tiles.at(index));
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
    g_walk.shot(name + "-details");
    page->play();
    return clickTile(index, name);
}

PlayerScreen *waitForVideo(const QString &what)
{
    PlayerScreen *screen = nullptr;
    g_walk.waitUntil(
        [&] {
            screen = currentPlayer();
            return screen && screen->bodyKind() == QLatin1String("video")
                && screen->controller()->initialized && screen->controller()->playing;
        },
        30000, what);
    return screen;
}

// A press and release of the mouse's back button over the widget's centre.
void mouseBack(QWidget *widget)
{
    const QPointF local(widget->rect().center());
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(
        QEvent::MouseButtonPress, local, global, Qt::BackButton, Qt::BackButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, local, global, Qt::BackButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Waits for the current player's embed page to load and gives the page the focus with a click
// inside it, as a user starting the page's video does. The page's widget, or nullptr.
QWidget *focusEmbedPage(const QString &name)
{
    PlayerScreen *screen = nullptr;
    EmbedPlayerScreen *embed = nullptr;
    if (!g_walk.waitUntil(
            [&] {
                screen = currentPlayer();
                embed = screen ? screen->findChild<EmbedPlayerScreen *>() : nullptr;
                return embed && embed->webView() && !embed->isLoading();
            },
            20000, "the embed page did not load"))
        return nullptr;
    g_walk.spin(4000);
    QWidget *view = embed->webView();
    QWidget *page = view->focusProxy() ? view->focusProxy() : view;
    // The keyboard goes to the active window (under Xvfb nothing activates it by itself).
    g_walk.window()->activateWindow();
    g_walk.waitUntil(
        [] { return g_walk.window()->isActiveWindow(); }, 5000, "the window did not activate");
    g_walk.click(page);
    // A sent click is not the window system's, and only those move the focus by themselves:
    // the focus goes where a real click puts it.
    page->setFocus(Qt::MouseFocusReason);
    if (!g_walk.waitUntil(
            [view] {
                QWidget *focus = view->window()->focusWidget();
                return focus && (focus == view || view->isAncestorOf(focus));
            },
            5000, "a click in the page did not give it the focus"))
        return nullptr;
    g_walk.spin(600);
    g_walk.shot(name);
    return page;
}

bool playerClosed(const QString &how)
{
    const bool closed = g_walk.waitUntil(
        [] { return currentPlayer() == nullptr; }, 10000, how + " did not close the player");
    if (closed)
        g_walk.say(how + QStringLiteral(" closed the player"));
    g_walk.spin(800);
    return closed;
}

void closePlayer()
{
    if (PlayerScreen *screen = currentPlayer())
        key(screen, Qt::Key_Escape);
    g_walk.waitUntil([] { return currentPlayer() == nullptr; }, 10000, "the player did not close");
    g_walk.spin(800);
}

void walk()
{
    const bool hasPeer = qEnvironmentVariableIsSet("NAVRO_DEMO_PRESENCE");
    g_walk.waitUntil(
        [] { return rootNavigator() != nullptr; }, 20000, "the root view never showed");
    g_walk.spin(3000);
    g_walk.shot("browsing");

    // A film: the built-in player with subtitles, a seek, another speed, full screen.
    ContentItem film;
    film.id = 1;
    film.title = QStringLiteral("Film 1");
    film.type = QStringLiteral("movie");
    ContentApi api;
    try {
        film = ContentItem::fromJson(test::runTask(api.fetchMovie(1)).get());
    } catch (const std::exception &error) {
        g_walk.say(QStringLiteral("film details not read (") + QString::fromUtf8(error.what())
            + QStringLiteral("); playing film 1 by id"));
    }
    g_walk.say(QStringLiteral("film: ") + film.title);
    const bool filmStarted = playFilmFromDetails(film, 0, "film-choose-stream")
        || chooseStream(film, {}, 0, "film-choose-stream");
    if (filmStarted) {
        if (PlayerScreen *screen = waitForVideo("the film did not play")) {
            PlayerController *c = screen->controller();
            g_walk.waitUntil([c] { return c->subtitlesReady; }, 10000, "subtitles never got ready");
            c->selectSubtitle(1);
            c->seekTo(microseconds(4'600'000));
            g_walk.waitUntil(
                [c] { return !c->subtitleText.isEmpty(); }, 10000, "no subtitle line was drawn");
            c->showControls();
            g_walk.spin(500);
            g_walk.shot("film-playing-subtitles");
            g_walk.say(QStringLiteral("subtitle line: ") + c->subtitleText);
            key(screen, Qt::Key_Right);
            g_walk.say(QStringLiteral("seek with the right arrow: position %1 s")
                           .arg(c->position.count() / 1'000'000));
            // A click on the seek bar, half way along: the film goes there and stays there.
            c->showControls();
            g_walk.spin(400);
            if (auto *bar = screen->findChild<QSlider *>("playerSeekBar")) {
                g_walk.clickAt(bar, QPoint(bar->width() / 2, bar->height() / 2));
                g_walk.spin(1500);
                c->showControls();
                g_walk.spin(300);
                g_walk.shot("film-seek-bar-click");
                const double half = c->duration.count() / 2.0;
                g_walk.say(
                    QStringLiteral("click half way along the seek bar: position %1 s of %2 s")
                        .arg(c->position.count() / 1'000'000)
                        .arg(c->duration.count() / 1'000'000));
                if (std::abs(c->position.count() - half) > c->duration.count() * 0.1)
                    g_walk.fail(QStringLiteral("the click on the seek bar did not seek there"));
            } else {
                g_walk.fail(QStringLiteral("no seek bar"));
            }
            auto *speed = playback::openPlaybackSpeedDialog(screen, c);
            g_walk.spin(400);
            g_walk.shot("film-speed-dialog");
            if (speed)
                speed->close();
            c->setPlaybackSpeed(1.5);
            g_walk.spin(500);
            g_walk.shot("film-speed-1.5");
            g_walk.say(QStringLiteral("speed: ") + PlayerController::speedLabel(c->speed));
            key(screen, Qt::Key_F11);
            g_walk.spin(1200);
            g_walk.say(QStringLiteral("full screen: %1").arg(c->fullscreen ? "on" : "off"));
            c->showControls();
            g_walk.spin(400);
            g_walk.shot("film-fullscreen");
            key(screen, Qt::Key_Escape);
            g_walk.spin(1200);
            g_walk.say(
                QStringLiteral("full screen after Escape: %1").arg(c->fullscreen ? "on" : "off"));
        }
        closePlayer();
        g_walk.shot("film-closed");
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
        g_walk.fail(QStringLiteral("season 1 of series 62: ") + QString::fromUtf8(error.what()));
    }
    if (episodes.size() >= 2) {
        const QJsonObject last = episodes.at(episodes.size() - 2);
        EpisodeArguments episode {true, series.id, last.value("id").toInteger(),
            last.value("season_number").toInteger(1), last.value("episode_number").toInteger(),
            last.value("name").toString()};
        g_walk.say(QStringLiteral("episode: %1 S%2E%3")
                       .arg(series.title)
                       .arg(*episode.seasonNumber)
                       .arg(*episode.episodeNumber));
        bool started = false;
        if (detailsRoutes().seriesDetails) {
            auto *page = openDetails<SeriesDetailsScreen>(
                detailsRoutes().seriesDetails(series), "the series' details page did not load");
            QList<EpisodeTile *> tiles;
            if (page
                && g_walk.waitUntil(
                    [&] {
                        tiles = page->findChildren<EpisodeTile *>();
                        return tiles.size() >= episodes.size();
                    },
                    15000, "the series' episode tiles did not show")) {
                g_walk.shot("series-details");
                tiles.at(episodes.size() - 2)->trigger();
                started = clickTile(0, "episode-choose-stream");
            }
        }
        if (!started)
            started = chooseStream(series, episode, 0, "episode-choose-stream");
        if (started) {
            if (PlayerScreen *screen = waitForVideo("the episode did not play")) {
                PlayerController *c = screen->controller();
                g_walk.waitUntil(
                    [c] { return c->subtitlesReady; }, 10000, "subtitles never got ready");
                c->selectSubtitle(2);
                c->seekTo(microseconds(4'600'000));
                g_walk.waitUntil([c] { return !c->subtitleText.isEmpty(); }, 10000,
                    "no subtitle line was drawn");
                c->showControls();
                g_walk.spin(500);
                g_walk.shot("episode-playing-english-subtitles");
                // Near the end: the episode completes and the next one replaces it.
                c->seekTo(c->duration - microseconds(1'500'000));
                const QPointer<PlayerScreen> old(screen);
                PlayerScreen *next = nullptr;
                g_walk.waitUntil(
                    [&] {
                        next = currentPlayer();
                        return next && next != old.data();
                    },
                    40000, "the next episode did not open");
                if (next && waitForVideo("the next episode did not play")) {
                    g_walk.spin(800);
                    next->controller()->showControls();
                    g_walk.spin(400);
                    g_walk.shot("next-episode-playing");
                    g_walk.say(QStringLiteral("next episode: ") + next->controller()->titleText());
                }
            }
            closePlayer();
        }
    } else {
        g_walk.fail("series 62 has fewer than two episodes in season 1");
    }

    // An embed source: the web player's module loads now, the first time. Once its page has the
    // focus, Escape leaves it; then the mouse's back button; then the screen's back control.
    if (playFilmFromDetails(film, 1, "embed-choose-stream")
        || chooseStream(film, {}, 1, "embed-choose-stream")) {
        if (QWidget *page = focusEmbedPage("embed-playing-page-focused")) {
            // To the part of the page that has the focus, as the keyboard sends it.
            g_walk.key(Qt::Key_Escape, page->window()->focusWidget());
            playerClosed(QStringLiteral("Escape inside the embed page"));
        } else {
            closePlayer();
        }
    }
    if (chooseStream(film, {}, 1, "embed-choose-stream-again")) {
        if (QWidget *page = focusEmbedPage("embed-page-focused-again")) {
            mouseBack(page);
            playerClosed(QStringLiteral("the mouse's back button inside the embed page"));
        } else {
            closePlayer();
        }
    }
    if (chooseStream(film, {}, 1, "embed-choose-stream-third")) {
        if (focusEmbedPage("embed-back-control")) {
            auto *back
                = currentPlayer()->findChild<playback::PlayerIconButton *>("playerEmbedBack");
            if (back && back->isVisible()) {
                g_walk.click(back);
                playerClosed(QStringLiteral("the embed player's back control"));
            } else {
                g_walk.fail(QStringLiteral("the embed player shows no back control"));
                closePlayer();
            }
        } else {
            closePlayer();
        }
    }

    // An embed source whose address is not a web page: the error view with "Try Again".
    {
        const PlayerLaunchRequest broken = PlaybackSettingsService::instance().buildLaunchRequest(
            film, StreamType::embed, QString());
        detached(launchPlayer(rootNavigator(), broken));
        EmbedPlayerScreen *embed = nullptr;
        if (g_walk.waitUntil(
                [&] {
                    PlayerScreen *screen = currentPlayer();
                    embed = screen ? screen->findChild<EmbedPlayerScreen *>() : nullptr;
                    return embed && embed->error();
                },
                15000, "an embed source without an address showed no error")) {
            g_walk.spin(600);
            g_walk.shot("embed-without-address");
            g_walk.say(QStringLiteral("embed source without an address: ") + *embed->error());
            auto *panel = embed->findChild<ui::StatusMessagePanel *>("embedErrorPanel");
            if (panel && panel->actionButton()) {
                g_walk.click(panel->actionButton());
                g_walk.spin(600);
                g_walk.say(QStringLiteral("after Try Again: ") + embed->error().value_or("none"));
            } else {
                g_walk.fail(QStringLiteral("the error view has no Try Again"));
            }
        }
        closePlayer();
    }
    g_walk.spin(1500);
    g_walk.shot("back-browsing");
    if (hasPeer)
        g_walk.say(QStringLiteral("presence state: %1")
                       .arg(int(presence::DiscordPresenceService::instance().state())));
    g_walk.finish();
}

} // namespace

int main(int argc, char **argv)
{
    g_walk.run(argc, argv, &walk);
}
