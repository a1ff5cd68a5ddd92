/*
 * Connects the player screen to the rest of the app and carries a user from a chosen title to a
 * running player. openStreamPicker fetches the sources, waits for a choice in a modal panel and
 * hands the resulting request to launchPlayer, which pushes a route whose page is built by
 * playerPage. Each page gets its own PlayerEnvironment, a set of callbacks over the engine,
 * downloads, window, toasts and the services installed with setPlayerServices. Those services must
 * be installed before an environment is built, because it copies most of them. Owner ids shared by
 * all screens decide whose activity or watching report may be cleared.
 */
#include "app/playback/playback_launcher.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/common/signal_wait.h"
#include "app/core/records/stream_source.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/url_launcher.h"
#include "app/platform/window_manager.h"
#include "app/playback/display_wake_lock.h"
#include "app/playback/modal_panel.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/playback_style.h"
#include "app/playback/player_screen.h"
#include "app/playback/stream_download_service.h"
#include "app/playback/stream_source_picker.h"
#include "app/playback/streaming_sources_api.h"
#include "app/playback/video_engine.h"
#include "app/playback/watch_history_service.h"
#include "app/ui/navigator.h"
#include "app/ui/toast_service.h"
#include "app/ui/windows_page_route.h"

namespace navro {

namespace {

// A function-local static, so it is constructed on first use and does not depend on the
// initialisation order of other globals.
PlayerServices &servicesHolder()
{
    static PlayerServices services;
    return services;
}

// The player screen that last reported an activity, and the one that last reported watching. The
// next episode's screen starts before the one it replaces has closed: a closing screen clears only
// what it reported itself, never its successor's.
quint64 &activityOwner()
{
    static quint64 owner = 0;
    return owner;
}

// Kept apart from activityOwner because a screen may report one kind and not the other; 0 means
// nobody owns the report.
quint64 &watchingOwner()
{
    static quint64 owner = 0;
    return owner;
}

// Ids start at 1, so no screen can ever match the 0 that marks an unowned report.
quint64 nextScreenId()
{
    static quint64 next = 1;
    return next++;
}

// Asks the installed lookup on every call instead of caching the session; gives null when no
// lookup is installed, so callers must check.
AuthSession *currentSession()
{
    const auto &lookup = playerServices().session;
    return lookup ? lookup() : nullptr;
}

// Turns any exception from the launcher into false, so the screen sees a failed launch as a plain
// result. The url is taken by value because the coroutine may outlive the caller's copy.
QCoro::Task<bool> openExternally(QUrl url)
{
    try {
        co_return co_await platform::registry().urlLauncher().launch(url);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<QList<QJsonObject>> episodeSources(qint64 seriesId, qint64 episodeId)
{
    co_return co_await StreamingSourcesApi::fetchStreamingSources(seriesId, episodeId);
}

// Stands in when no season lookup is installed: the error reaches whoever awaits the task, as a
// failed fetch would.
QCoro::Task<QList<QJsonObject>> noEpisodes(qint64, qint64)
{
    throw PlayerError(QStringLiteral("the season's episodes are not available"));
    // Never reached, but a co_return is what makes this function a coroutine; without it the throw
    // would leave the call itself instead of the awaited task.
    co_return {};
}

QCoro::Task<bool> reportProgressTask(qint64 contentId, std::optional<qint64> episodeId,
    qint64 durationSeconds, qint64 positionSeconds)
{
    // Lives in the coroutine frame, so it stays valid until the awaited report has finished.
    WatchHistoryService history(currentSession());
    co_return co_await history.reportProgress(
        contentId, episodeId, durationSeconds, positionSeconds);
}

// Builds the screen and keeps its username in step with the session; without a session the
// username is never set here.
QWidget *playerPage(PlayerLaunchRequest request, QPointer<ui::Navigator> navigator, QWidget *parent)
{
    auto *screen
        = new PlayerScreen(std::move(request), standardPlayerEnvironment(navigator), parent);
    if (AuthSession *session = currentSession()) {
        QPointer<PlayerScreen> guard(screen);
        auto follow = [guard, session] {
            if (!guard)
                return;
            const auto &user = session->state().user;
            guard->setUsername(
                session->state().isAuthenticated() && user ? user->username : QString());
        };
        // With the screen as context object, Qt drops the connection when the screen is destroyed.
        // The direct call after it supplies the current state, since the signal only tells of
        // later changes.
        QObject::connect(session, &AuthSession::changed, screen, follow);
        follow();
    }
    return screen;
}

} // namespace

void setPlayerServices(PlayerServices services)
{
    servicesHolder() = std::move(services);
}

const PlayerServices &playerServices()
{
    return servicesHolder();
}

// Builds one screen's callbacks. The navigator is held through a QPointer, so callbacks that run
// after it is gone do nothing. Service callbacks are copied here: a later setPlayerServices does
// not change an environment already built.
PlayerEnvironment standardPlayerEnvironment(ui::Navigator *navigatorPointer)
{
    QPointer<ui::Navigator> navigator(navigatorPointer);
    const PlayerServices &services = playerServices();
    PlayerEnvironment env;
    env.createPlayer = [] { return PlayerEngine::instance().create(); };
    env.disposePlayer = [](quint64 token) { detached(PlayerEngine::instance().dispose(token)); };
    env.startDownload = [](const QString &url, const QString &name) {
        return StreamDownloadService::instance().start(url, name);
    };
    env.cancelDownload = [](quint64 token) { StreamDownloadService::instance().cancel(token); };
    env.savedVideoPath = [](const QString &path) {
        return StreamDownloadService::instance().savedVideoPath(path);
    };
    env.reportProgress = &reportProgressTask;
    env.fetchSeasonEpisodes = services.fetchSeasonEpisodes
        ? services.fetchSeasonEpisodes
        : std::function<QCoro::Task<QList<QJsonObject>>(qint64, qint64)>(&noEpisodes);
    env.fetchStreamingSources = &episodeSources;
    // The request is copied into the route's factory, so building the page does not depend on the
    // caller's reference staying alive.
    env.replaceWith = [navigator](const PlayerLaunchRequest &request) {
        if (!navigator)
            return;
        QPointer<ui::Navigator> target = navigator;
        auto *route = ui::WindowsPageRoute::create(
            [request, target](QWidget *parent) { return playerPage(request, target, parent); });
        detached(navigator->pushReplacement(route));
    };
    env.close = [navigator] {
        if (navigator)
            navigator->maybePop();
    };
    // Taken once per environment and captured by the four reporting callbacks below, which is how
    // they recognise their own reports.
    const quint64 screen = nextScreenId();
    env.setActivity = [set = services.setActivity, screen](const QJsonObject &activity) {
        if (!set)
            return;
        activityOwner() = screen;
        set(activity);
    };
    env.clearActivity = [clear = services.clearActivity, screen] {
        // For example, screen 1 reports, then its successor 2 reports and the owner becomes 2;
        // when screen 1 closes, 2 differs from 1 and the newer activity stays.
        if (!clear || activityOwner() != screen)
            return;
        // Releasing ownership makes a second clear from the same screen a no-op.
        activityOwner() = 0;
        clear();
    };
    env.setWatching = [set = services.setWatching, screen](const PresenceContent &content,
                          std::chrono::microseconds duration, bool playing,
                          std::chrono::microseconds position) {
        if (!set)
            return;
        watchingOwner() = screen;
        set(content, duration, playing, position);
    };
    env.clearWatching = [clear = services.clearWatching, screen] {
        if (!clear || watchingOwner() != screen)
            return;
        watchingOwner() = 0;
        clear();
    };
    // An exception from the window manager becomes false, so the caller learns that the mode was
    // not applied.
    env.setFullScreen = [](bool on) {
        try {
            platform::registry().windowManager().setFullScreen(on);
            return true;
        } catch (...) {
            return false;
        }
    };
    env.setAlwaysOnTop = [](bool on) {
        try {
            platform::registry().windowManager().setAlwaysOnTop(on);
            return true;
        } catch (...) {
            return false;
        }
    };
    env.keepDisplayAwake = [](bool on) { DisplayWakeLock::instance().setActive(on); };
    env.showToast = [navigator](ui::NotificationType kind, const QString &message,
                        std::optional<QString> title, int durationMs) {
        if (navigator)
            ui::ToastService::enqueue(navigator, message, kind, std::move(title), durationMs);
    };
    env.openUrl = &openExternally;
    env.settings = &PlaybackSettingsService::instance();
    return env;
}

QCoro::Task<void> launchPlayer(ui::Navigator *rootNavigator, PlayerLaunchRequest request)
{
    if (!rootNavigator)
        co_return;
    QPointer<ui::Navigator> navigator(rootNavigator);
    auto *route = ui::WindowsPageRoute::create(
        [request, navigator](QWidget *parent) { return playerPage(request, navigator, parent); });
    co_await rootNavigator->push(route);
}

QCoro::Task<void> openStreamPicker(QWidget *contextPointer, ui::Navigator *rootNavigator,
    ContentItem item, EpisodeArguments episode, std::function<void()> sourcesArrived)
{
    QPointer<QWidget> context(contextPointer);
    QPointer<ui::Navigator> navigator(rootNavigator);
    // An episode is looked up under its series: with series 7 and item 42 the id is 7. A film, or
    // an episode without a series id, uses 42.
    const qint64 contentId = episode.isEpisode && episode.seriesId ? *episode.seriesId : item.id;
    // The user means to play: the video engine's libraries load while the sources are fetched and
    // a stream is chosen, so the first player of the process does not wait for them.
    detached(loadVideoEngineOffThread());
    QList<QJsonObject> maps;
    try {
        maps = co_await StreamingSourcesApi::fetchStreamingSources(
            contentId, episode.isEpisode ? episode.episodeId : std::nullopt);
    } catch (const StreamingSourcesError &error) {
        if (sourcesArrived)
            sourcesArrived();
        if (context)
            ui::showErrorToast(context,
                QStringLiteral("Error loading streaming options: ") + error.message(),
                QStringLiteral("Error"));
        co_return;
    }
    QList<StreamSource> sources;
    for (const QJsonObject &map : maps)
        sources.append(StreamSource::fromJson(map));
    // Called before the checks below, so the caller hears that the fetch ended even if the window
    // has closed or the list is empty.
    if (sourcesArrived)
        sourcesArrived();
    // Either may have been destroyed while the fetch was suspended.
    if (!context || !navigator)
        co_return;
    if (maps.isEmpty()) {
        ui::showErrorToast(context,
            episode.isEpisode ? QStringLiteral("No streaming options available for this episode")
                              : QStringLiteral("No streaming options available for this movie"),
            QStringLiteral("Error"));
        co_return;
    }
    // Shared between this coroutine and the picker's callbacks. The panel pointer needs a holder
    // because the picker is created first and the panel that contains it only afterwards.
    auto chosen = std::make_shared<std::optional<StreamSource>>();
    auto panelHolder = std::make_shared<QPointer<playback::ModalPanel>>();
    auto *picker = new playback::StreamSourcePicker(
        sources,
        [chosen, panelHolder](const StreamSource &source) {
            *chosen = source;
            if (*panelHolder)
                (*panelHolder)->close();
        },
        [panelHolder] {
            if (*panelHolder)
                (*panelHolder)->close();
        });
    playback::ModalPanel *panel = playback::ModalPanel::open(
        context, picker, QSize(playback::style::pickerMaxWidth, playback::style::pickerMaxHeight));
    if (!panel)
        co_return;
    *panelHolder = panel;
    // Ends as well when the panel goes without closing (its window went first).
    co_await untilSignal(panel, &playback::ModalPanel::closed);
    // No choice means the panel was dismissed; the navigator is checked again because it may have
    // gone during the wait.
    if (!*chosen || !navigator)
        co_return;
    // Copied out of the shared holder; its embed address is used only when the direct url is
    // empty.
    const StreamSource source = **chosen;
    const PlayerLaunchRequest request = PlaybackSettingsService::instance().buildLaunchRequest(
        item, source.type, source.url.isEmpty() ? source.embed : source.url, episode);
    // Not awaited, so this task ends once the launch is under way instead of lasting as long as
    // the player's route.
    detached(launchPlayer(navigator, request));
}

} // namespace navro
