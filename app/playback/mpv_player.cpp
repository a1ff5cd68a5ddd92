#include "app/playback/mpv_player.h"

#include "app/core/common/signal_wait.h"
#include "app/platform/shared_gl_contexts.h"
#include "app/playback/engine/video_module_api.h"
#include "app/playback/heap_trimmer.h"
#include "app/playback/playable_stream_address.h"
#include "app/playback/video_module.h"
#include "app/playback/view/video_view_module_api.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <clocale>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace navro {

namespace {

enum ObservedProperty : quint64 {
    TimePos = 1,
    Duration,
    Pause,
    PausedForCache,
    SubText,
    TrackList,
    Sid,
    EofReached,
};

QString nodeString(const mpv_node &node)
{
    return node.format == MPV_FORMAT_STRING ? QString::fromUtf8(node.u.string) : QString();
}

QList<PlayerTrack> readTrackList(const mpv_node &list)
{
    QList<PlayerTrack> tracks;
    if (list.format != MPV_FORMAT_NODE_ARRAY)
        return tracks;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node &entry = list.u.list->values[i];
        if (entry.format != MPV_FORMAT_NODE_MAP)
            continue;
        PlayerTrack track;
        for (int k = 0; k < entry.u.list->num; ++k) {
            const QByteArray key(entry.u.list->keys[k]);
            const mpv_node &value = entry.u.list->values[k];
            if (key == "id" && value.format == MPV_FORMAT_INT64)
                track.id = QString::number(value.u.int64);
            else if (key == "type")
                track.type = nodeString(value);
            else if (key == "lang")
                track.language = nodeString(value);
            else if (key == "title")
                track.title = nodeString(value);
            else if (key == "selected" && value.format == MPV_FORMAT_FLAG)
                track.selected = value.u.flag != 0;
        }
        tracks.append(track);
    }
    return tracks;
}

std::chrono::microseconds fromSeconds(double seconds)
{
    return std::chrono::microseconds(qint64(seconds * 1'000'000.0));
}

// How long a retiring player waits for its core to let go of the video output before it frees
// the render contexts anyway.
constexpr int kRetireLimitMs = 3000;

// Cores being destroyed off the UI thread (mpv_terminate_destroy joins the core's threads: audio
// output, demuxer, network). Threads that ended are joined when the next one starts, the others
// when the application object goes.
struct CoreReaper
{
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};
std::mutex g_reapersMutex;
std::vector<CoreReaper> g_reapers;

void joinCoreReapers()
{
    std::vector<CoreReaper> reapers;
    {
        std::lock_guard lock(g_reapersMutex);
        reapers.swap(g_reapers);
    }
    for (CoreReaper &reaper : reapers)
        reaper.thread.join();
}

void destroyCoreOffThread(const NavroVideoApi *api, mpv_handle *handle)
{
    static const bool joinAtExit = (qAddPostRoutine(&joinCoreReapers), true);
    Q_UNUSED(joinAtExit);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(g_reapersMutex);
    for (auto it = g_reapers.begin(); it != g_reapers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = g_reapers.erase(it);
        } else {
            ++it;
        }
    }
    g_reapers.push_back({std::thread([api, handle, done] {
                             api->terminateDestroy(handle);
                             done->store(true);
                         }),
        done});
}

} // namespace

MpvPlayer::Core MpvPlayer::createCore(const PlayerConfiguration &configuration)
{
    Core core;
    try {
        core.api = &VideoModule::load();
    } catch (const std::exception &error) {
        throw PlayerError(QString::fromUtf8(error.what()));
    }
    const NavroVideoApi &api = *core.api;
    core.handle = api.create();
    if (!core.handle)
        throw PlayerError(QStringLiteral("the video engine could not create a player"));
    auto fail = [&](const QString &what, int code) {
        const QString text = what + QStringLiteral(": ") + QString::fromUtf8(api.errorString(code));
        api.terminateDestroy(core.handle);
        throw PlayerError(text);
    };
    for (const auto &[name, value] : configuration.engineOptions) {
        if (name == "vo")
            core.drawsThroughViews = value == "libmpv";
        const int result = api.setOptionString(core.handle, name.constData(), value.constData());
        if (result < 0)
            fail(QStringLiteral("the video engine refused the option ") + QString::fromUtf8(name),
                result);
    }
#ifdef NAVRO_DEV_CA_FILE
    // Development and test builds trust the local stand-in's CA for streams.
    api.setOptionString(core.handle, "tls-ca-file", NAVRO_DEV_CA_FILE);
#endif
    const int initialized = api.initialize(core.handle);
    if (initialized < 0)
        fail(QStringLiteral("the video engine could not be initialised"), initialized);
    return core;
}

namespace {

// The core made ahead of the first player (while the user picks a stream) and the engine options
// it was made with.
std::mutex g_spareMutex;
std::optional<MpvPlayer::Core> g_spare;
QList<QPair<QByteArray, QByteArray>> g_spareOptions;

// A core made ahead that no player took goes with the application object.
void destroySpareCore()
{
    std::optional<MpvPlayer::Core> spare;
    {
        std::lock_guard lock(g_spareMutex);
        spare.swap(g_spare);
    }
    if (spare)
        spare->api->terminateDestroy(spare->handle);
}

} // namespace

bool MpvPlayer::prepareSpareCore(const PlayerConfiguration &configuration)
{
    std::lock_guard lock(g_spareMutex);
    if (g_spare)
        return true;
    try {
        g_spare = createCore(configuration);
    } catch (const std::exception &) {
        // The player made later fails again, with its error.
        return false;
    }
    g_spareOptions = configuration.engineOptions;
    static const bool destroyAtExit = (qAddPostRoutine(&destroySpareCore), true);
    Q_UNUSED(destroyAtExit);
    return true;
}

bool MpvPlayer::hasSpareCore()
{
    std::lock_guard lock(g_spareMutex);
    return g_spare.has_value();
}

namespace {

// The spare core when it was made with `configuration`'s engine options; a spare made with
// others is destroyed (off the UI thread).
MpvPlayer::Core takeOrCreateCore(const PlayerConfiguration &configuration)
{
    std::optional<MpvPlayer::Core> spare;
    bool same = false;
    {
        std::lock_guard lock(g_spareMutex);
        spare.swap(g_spare);
        same = g_spareOptions == configuration.engineOptions;
    }
    if (spare && same)
        return *spare;
    if (spare)
        destroyCoreOffThread(spare->api, spare->handle);
    std::setlocale(LC_NUMERIC, "C");
    return MpvPlayer::createCore(configuration);
}

} // namespace

MpvPlayer::MpvPlayer(const PlayerConfiguration &configuration, QObject *parent)
    : MpvPlayer(takeOrCreateCore(configuration), parent)
{ }

MpvPlayer::MpvPlayer(const Core &core, QObject *parent)
    : Player(parent)
    , m_api(core.api)
    , m_mpv(core.handle)
    , m_drawsThroughViews(core.drawsThroughViews)
{
    m_api->requestLogMessages(m_mpv, "error");
    m_api->observeProperty(m_mpv, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    m_api->observeProperty(m_mpv, Duration, "duration", MPV_FORMAT_DOUBLE);
    m_api->observeProperty(m_mpv, Pause, "pause", MPV_FORMAT_FLAG);
    m_api->observeProperty(m_mpv, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    m_api->observeProperty(m_mpv, SubText, "sub-text", MPV_FORMAT_STRING);
    m_api->observeProperty(m_mpv, TrackList, "track-list", MPV_FORMAT_NODE);
    m_api->observeProperty(m_mpv, Sid, "sid", MPV_FORMAT_STRING);
    m_api->observeProperty(m_mpv, EofReached, "eof-reached", MPV_FORMAT_FLAG);
    m_api->setWakeupCallback(
        m_mpv,
        [](void *context) {
            // On a libmpv thread: no mpv call here, only a queued drain (at most one pending).
            auto *self = static_cast<MpvPlayer *>(context);
            if (!self->m_drainQueued.exchange(true))
                QMetaObject::invokeMethod(self, &MpvPlayer::drainEvents, Qt::QueuedConnection);
        },
        this);
}

void MpvPlayer::retire()
{
    if (m_retiring)
        return;
    m_retiring = true;
    if (m_opening) {
        m_opening = false;
        m_openError = QStringLiteral("the player was closed");
        emit openFinished(m_openError);
    }
    if (!m_mpv || !m_renderReady || m_idle) {
        finishRetirement();
        return;
    }
    commandAsync({"stop"});
    // Views inside a screen (which may go at once) move to their window, hidden, until the core
    // is idle and holds no video output; within the same window their GL contexts, and so the
    // render context, are kept. They are deleted then. A view placed in the window itself stays
    // with its owner.
    for (const QPointer<QWidget> &view : std::as_const(m_views)) {
        QWidget *window = view ? view->window() : nullptr;
        if (!view || !view->parentWidget() || view->parentWidget() == window)
            continue;
        view->hide();
        view->setParent(window);
        m_keptViews.append(view);
    }
    QTimer::singleShot(kRetireLimitMs, this, &MpvPlayer::finishRetirement);
}

void MpvPlayer::finishRetirement()
{
    if (m_retired)
        return;
    m_retired = true;
    for (const QPointer<QWidget> &view : std::as_const(m_views))
        if (view)
            VideoModule::loadView()->detachView(view);
    m_views.clear();
    for (const QPointer<QWidget> &view : std::as_const(m_keptViews))
        delete view.data();
    m_keptViews.clear();
    if (m_mpv) {
        // Returns only when no callback runs; queued drains die with this object.
        m_api->setWakeupCallback(m_mpv, nullptr, nullptr);
        destroyCoreOffThread(m_api, m_mpv);
        m_mpv = nullptr;
    }
    // What the core frees is handed back once it is gone (the trim waits a little).
    HeapTrimmer::trimSoon();
    deleteLater();
}

MpvPlayer::~MpvPlayer()
{
    // The views free their render contexts before the core goes, and never call back. Views
    // exist only when the view module was loaded.
    for (const QPointer<QWidget> &view : std::as_const(m_views))
        if (view)
            VideoModule::loadView()->detachView(view);
    if (m_opening)
        emit openFinished(QStringLiteral("the player was closed"));
    if (m_mpv) {
        // Returns only when no callback runs; queued drains die with this object.
        m_api->setWakeupCallback(m_mpv, nullptr, nullptr);
        m_api->terminateDestroy(m_mpv);
    }
}

void MpvPlayer::drainEvents()
{
    m_drainQueued = false;
    QPointer<MpvPlayer> guard(this);
    while (guard && m_mpv) {
        const mpv_event *event = m_api->waitEvent(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *log = static_cast<const mpv_event_log_message *>(event.data);
        const QString line = QString::fromUtf8(log->prefix) + QStringLiteral(": ")
            + QString::fromUtf8(log->text).trimmed();
        m_errorLog.append(line);
        emit errorOccurred(line);
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_COMMAND_REPLY: {
        const QByteArray what = m_pendingReplies.take(event.reply_userdata);
        if (event.error < 0) {
            const QString line = QStringLiteral("the player refused ") + QString::fromUtf8(what)
                + QStringLiteral(": ") + QString::fromUtf8(m_api->errorString(event.error));
            m_errorLog.append(line);
            emit errorOccurred(line);
        }
        break;
    }
    case MPV_EVENT_START_FILE:
        m_idle = false;
        m_openStarted = m_opening;
        break;
    case MPV_EVENT_IDLE:
        m_idle = true;
        if (m_retiring) {
            finishRetirement();
            break;
        }
        // Back to idle without a loaded file (a playlist whose entries were all refused).
        if (m_opening && m_openStarted) {
            m_opening = false;
            m_openError = QStringLiteral("the stream could not be played: nothing in it can be "
                                         "played");
            emit openFinished(m_openError);
        }
        break;
    case MPV_EVENT_FILE_LOADED:
        m_fileLoaded = true;
        m_eof = false;
        refreshPlaying();
        if (m_opening) {
            m_opening = false;
            m_openError.clear();
            emit openFinished(QString());
        }
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            const QString text = QStringLiteral("the stream could not be played: ")
                + QString::fromUtf8(m_api->errorString(end->error));
            emit errorOccurred(text);
            if (m_opening) {
                m_opening = false;
                m_openError = text;
                emit openFinished(text);
            }
        }
        m_fileLoaded = false;
        refreshPlaying();
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        const bool present = property->format != MPV_FORMAT_NONE && property->data;
        switch (event.reply_userdata) {
        case TimePos:
            if (present)
                updatePosition(fromSeconds(*static_cast<double *>(property->data)));
            break;
        case Duration:
            updateDuration(present ? fromSeconds(*static_cast<double *>(property->data))
                                   : std::chrono::microseconds(0));
            break;
        case Pause:
            m_paused = present && *static_cast<int *>(property->data) != 0;
            refreshPlaying();
            break;
        case PausedForCache:
            updateBuffering(present && *static_cast<int *>(property->data) != 0);
            break;
        case SubText: {
            const QString text
                = present ? QString::fromUtf8(*static_cast<char **>(property->data)) : QString();
            updateSubtitle(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
            break;
        }
        // The values come with the event: a synchronous read here would make the UI thread
        // (which also renders) wait for the core while it sets up the video, holding back the
        // first frame.
        case TrackList:
            m_trackList = property->format == MPV_FORMAT_NODE && property->data
                ? readTrackList(*static_cast<const mpv_node *>(property->data))
                : QList<PlayerTrack>();
            updateTracks(m_trackList, m_sid);
            break;
        case Sid: {
            const QString sid
                = present ? QString::fromUtf8(*static_cast<char **>(property->data)) : QString();
            m_sid = sid.isEmpty() ? QStringLiteral("no") : sid;
            updateTracks(m_trackList, m_sid);
            break;
        }
        case EofReached: {
            m_eof = present && *static_cast<int *>(property->data) != 0;
            refreshPlaying();
            updateCompleted(m_eof);
            break;
        }
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

void MpvPlayer::refreshPlaying()
{
    updatePlaying(m_fileLoaded && !m_paused && !m_eof);
}

bool MpvPlayer::command(std::initializer_list<QByteArray> args)
{
    if (!m_mpv)
        return false;
    std::vector<const char *> argv;
    for (const QByteArray &arg : args)
        argv.push_back(arg.constData());
    argv.push_back(nullptr);
    return m_api->command(m_mpv, argv.data()) >= 0;
}

quint64 MpvPlayer::expectReply(const QByteArray &what)
{
    const quint64 id = m_nextReply++;
    m_pendingReplies.insert(id, what);
    return id;
}

bool MpvPlayer::commandAsync(std::initializer_list<QByteArray> args)
{
    if (!m_mpv)
        return false;
    std::vector<const char *> argv;
    QByteArray what;
    for (const QByteArray &arg : args) {
        argv.push_back(arg.constData());
        what += (what.isEmpty() ? "" : " ") + arg;
    }
    argv.push_back(nullptr);
    const quint64 id = expectReply(what);
    if (m_api->commandAsync(m_mpv, id, argv.data()) >= 0)
        return true;
    m_pendingReplies.remove(id);
    return false;
}

bool MpvPlayer::setPropertyAsync(const QByteArray &name, const QByteArray &value)
{
    if (!m_mpv)
        return false;
    const char *text = value.constData();
    const quint64 id = expectReply(name + '=' + value);
    if (m_api->setPropertyAsync(m_mpv, id, name.constData(), MPV_FORMAT_STRING, &text) >= 0)
        return true;
    m_pendingReplies.remove(id);
    return false;
}

QCoro::Task<void> MpvPlayer::open(QString url)
{
    if (url.trimmed().isEmpty())
        throw PlayerError(QStringLiteral("the stream has no address"));
    // The engine opens web streams and regular local files only, never its own inputs (av://,
    // edl://, fd://...), a named pipe or a device.
    const std::optional<QString> target = playableStreamAddress(url, &existingRegularFile);
    if (!target)
        throw PlayerError(QStringLiteral("the stream address is not a web address"));
    m_opening = true;
    m_openStarted = false;
    m_fileLoaded = false;
    if (!command({"loadfile", target->toUtf8(), "replace"})) {
        m_opening = false;
        throw PlayerError(QStringLiteral("the stream address was refused"));
    }
    QPointer<MpvPlayer> guard(this);
    // Ends as well when the player goes while it opens (the wait then ends from the event loop).
    const bool answered
        = co_await untilSignal(this, &MpvPlayer::openFinished, std::chrono::seconds(75));
    if (!guard)
        throw PlayerError(QStringLiteral("the player was closed"));
    if (!answered) {
        m_opening = false;
        throw PlayerError(QStringLiteral("the stream did not answer in time"));
    }
    if (!m_openError.isEmpty())
        throw PlayerError(m_openError);
}

bool MpvPlayer::setProperty(const QString &name, const QString &value)
{
    return m_mpv
        && m_api->setPropertyString(m_mpv, name.toUtf8().constData(), value.toUtf8().constData())
        >= 0;
}

bool MpvPlayer::setVideoTrack(const QString &id)
{
    return setProperty(QStringLiteral("vid"), id);
}

bool MpvPlayer::setAudioTrack(const QString &id)
{
    return setProperty(QStringLiteral("aid"), id);
}

bool MpvPlayer::setSubtitleTrack(const QString &id)
{
    // Only a listed track (or none, or the engine's choice) can be switched to.
    bool known = id == QLatin1String("no") || id == QLatin1String("auto");
    for (const PlayerTrack &track : m_trackList)
        known = known || (track.type == QLatin1String("sub") && track.id == id);
    return known && setPropertyAsync("sid", id.toUtf8());
}

bool MpvPlayer::setPlaylistModeNone()
{
    return setPropertyAsync("loop-file", "no") && setPropertyAsync("loop-playlist", "no");
}

bool MpvPlayer::setRate(double rate)
{
    if (!(rate >= 0.01 && rate <= 100.0))
        return false;
    return setPropertyAsync("speed", QByteArray::number(rate, 'g', 6));
}

bool MpvPlayer::play()
{
    if (m_eof && !commandAsync({"seek", "0", "absolute"}))
        return false;
    return setPropertyAsync("pause", "no");
}

bool MpvPlayer::pause()
{
    return setPropertyAsync("pause", "yes");
}

bool MpvPlayer::seek(std::chrono::microseconds position)
{
    const QByteArray seconds = QByteArray::number(double(position.count()) / 1e6, 'f', 3);
    return commandAsync({"seek", seconds, "absolute"});
}

bool MpvPlayer::stop()
{
    return commandAsync({"stop"});
}

bool MpvPlayer::setVolume(double volume)
{
    if (!(volume >= 0.0 && volume <= 100.0))
        return false;
    return setPropertyAsync("volume", QByteArray::number(volume, 'f', 1));
}

void MpvPlayer::setRenderContextReady(bool ready)
{
    m_renderReady = ready;
    emit renderContextReadyChanged(ready);
}

QCoro::Task<void> MpvPlayer::waitForVideoOutput(std::chrono::milliseconds timeout)
{
    if (m_renderReady || !m_drawsThroughViews)
        co_return;
    co_await untilSignal(this, &MpvPlayer::renderContextReadyChanged, timeout);
}

QWidget *MpvPlayer::createVideoView(QWidget *parent)
{
    QString error;
    const NavroVideoViewApi *viewApi = VideoModule::loadView(&error);
    if (!viewApi) {
        qWarning("the video view cannot be made: %s", qUtf8Printable(error));
        return nullptr;
    }
    // Before the first GL surface of the process: the web player, if it is ever loaded, needs
    // its contexts shared with ours. A view that draws without OpenGL needs none (and the first
    // context costs the play path a noticeable wait where OpenGL draws on the CPU).
    if (viewApi->drawsWithOpenGl(parent))
        platform::ensureSharedGlContexts();
    NavroVideoViewHost host {};
    host.context = this;
    host.api = m_api;
    host.handle = m_mpv;
    host.renderContextReady = [](void *context, bool ready) {
        static_cast<MpvPlayer *>(context)->setRenderContextReady(ready);
    };
    host.frameRendered = [](void *context) {
        auto *self = static_cast<MpvPlayer *>(context);
        ++self->m_videoFramesRendered;
        emit self->videoFrameRendered();
    };
    QWidget *view = viewApi->createView(parent, host);
    m_views.removeAll(nullptr);
    m_views.append(view);
    // Its frame buffer goes with it, after the player in the usual order.
    connect(view, &QObject::destroyed, [] { HeapTrimmer::trimSoon(); });
    return view;
}

} // namespace navro
