/*
 * Runs one player screen: it obtains a player from the environment, opens the requested stream and
 * mirrors the player's events into fields that the screen redraws from after notify(). User
 * actions arrive through handleKey() and the control methods, which command the player and update
 * the fields. Timers on the shared scheduler hide the controls, upload progress and nudge a
 * stalled stream. Work that outlives a suspension checks a QPointer to the controller and
 * m_disposed before touching members. dispose() ends it once, sending the last progress and saving
 * the resume point before the player is let go.
 */
#include "app/playback/player_controller.h"

#include "app/core/common/detached.h"
#include "app/core/records/episode.h"
#include "app/core/records/stream_source.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/player.h"
#include "app/playback/player_configuration.h"
#include "app/playback/stream_download_service.h"

#include <QDate>
#include <QUrl>
#include <cmath>

namespace navro {

namespace {

using std::chrono::microseconds;

// Drops the fraction: 2'999'999 microseconds count as 2, so the three-second limit of the progress
// upload is not yet met.
qint64 wholeSeconds(microseconds value)
{
    return value.count() / 1'000'000;
}

constexpr int kChoiceToastMs = 2000;

} // namespace

// The scheduler is borrowed, not owned. It has to outlive dispose(), which cancels the pending
// timers through it.
PlayerController::PlayerController(PlayerLaunchRequest request, PlayerEnvironment environment,
    PlayerScheduler *scheduler, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_env(std::move(environment))
    , m_scheduler(scheduler)
{ }

PlayerController::~PlayerController()
{
    // Does nothing if the screen has already called dispose(), so the final upload and the
    // releases happen once.
    dispose();
}

// An embed or download request completes inside this call, without suspending, so listeners have
// to be connected before it.
void PlayerController::start()
{
    speed = m_request.speed;
    detached(initializePlayer());
}

void PlayerController::reportActivity()
{
    if (m_disposed || !m_env.setActivity)
        return;
    QJsonObject activity {{QStringLiteral("type"), m_request.item.type},
        {QStringLiteral("id"), m_request.item.id}, {QStringLiteral("name"), m_request.item.title}};
    // Episode keys are left out when unknown instead of being sent as null or zero.
    if (m_request.episodeId)
        activity.insert(QStringLiteral("episode_id"), *m_request.episodeId);
    if (m_request.episodeName)
        activity.insert(QStringLiteral("episode_name"), *m_request.episodeName);
    if (m_request.seasonNumber)
        activity.insert(QStringLiteral("season_number"), *m_request.seasonNumber);
    if (m_request.episodeNumber)
        activity.insert(QStringLiteral("episode_number"), *m_request.episodeNumber);
    m_env.setActivity(activity);
}

// Takes the request from nothing to a playing stream. Embed and download requests end at once,
// since they need no engine. For the rest, a refused step throws PlayerError, and the catch turns
// that into errorMessage for the screen unless the screen has closed meanwhile.
QCoro::Task<void> PlayerController::initializePlayer()
{
    if (m_request.streamType == StreamType::embed) {
        initialized = true;
        notify();
        co_return;
    }
    if (m_request.streamType == StreamType::download) {
        initialized = true;
        hasError = true;
        errorMessage = QStringLiteral("This source is a direct download.");
        notify();
        co_return;
    }
    QPointer<PlayerController> self(this);
    try {
        // Only web streams (and the player's own saved videos) reach the engine: a local path,
        // a file:, data: or javascript: address, or one of the engine's own inputs never does.
        const std::optional<QString> playable
            = playableStreamAddress(rewriteStreamUrl(m_request.url), m_env.savedVideoPath);
        if (!playable)
            throw PlayerError(QStringLiteral("the stream address is not a web address"));
        const QString url = *playable;
        const PlayerEngine::Created created = co_await m_env.createPlayer();
        if (!self)
            co_return;
        m_token = created.token;
        m_player = created.player;
        if (m_disposed) {
            // Closed while the player was being made: it is this screen's to release.
            m_env.disposePlayer(m_token);
            co_return;
        }
        if (!m_player || !m_player->setVideoTrack(QStringLiteral("auto")))
            throw PlayerError(QStringLiteral("the video track could not be selected"));
        if (!m_player->setAudioTrack(QStringLiteral("auto")))
            throw PlayerError(QStringLiteral("the audio track could not be selected"));
        // Announced before the wait below, so that listeners can set up the video surface it waits
        // for. The wait gives up after five seconds and opening goes on regardless.
        hasVideoOutput = true;
        notify();
        QPointer<Player> player = m_player;
        co_await player->waitForVideoOutput(std::chrono::seconds(5));
        // The coroutine may resume after the screen closed or the player was deleted. The local
        // QPointer shows the latter even though m_player may have changed.
        if (!self || m_disposed || !player)
            co_return;
        co_await player->open(url);
        if (!self || m_disposed)
            co_return;
        // Placed after open(), so an address that cannot be opened starts no download. dispose()
        // uses the token to cancel it.
        if (!url.isEmpty() && m_env.startDownload)
            m_downloadToken = m_env.startDownload(url,
                StreamDownloadService::fileNameFor(m_request.item.title, m_request.episodeNumber));
        if (!m_player || !m_player->setPlaylistModeNone())
            throw PlayerError(QStringLiteral("the playlist mode could not be set"));
        if (!m_player->setRate(m_request.speed))
            throw PlayerError(QStringLiteral("the playback rate could not be set"));
        subscribe();
        // The player signals changes only, and whatever changed during opening came before
        // subscribe(). The current state is therefore copied by hand once.
        position = m_player->position();
        m_played = m_played || position > microseconds(0);
        duration = m_player->duration();
        playing = m_player->isPlaying();
        buffering = m_player->isBuffering();
        notify();
        // applyResumePosition() works a single time. With the duration still unknown the attempt
        // is left to onDuration(), as calling now would use it up without seeking.
        if (duration > microseconds(0))
            applyResumePosition(duration);
        armStallCheck(buffering);
        initialized = true;
        notify();
        detached(applySubtitleDefaults());
        emit controlsAnimation(true);
        m_player->play();
        // The engine reports changes only: one that was already playing sends no playing event,
        // so presence is told here.
        if (playing)
            updatePresence();
        // Has to be set before startProgressTimer(), which does nothing without it. It also gates
        // the final upload, so a stream that failed to open reports no progress.
        watchHistory = true;
        startProgressTimer();
        // The id of this timer is not kept, so dispose() cannot cancel it. The checks inside make
        // a late run do nothing.
        m_scheduler->schedule(hideDelayMs, [self] {
            if (self && !self->m_disposed && self->controlsVisible)
                self->toggleControls();
        });
    } catch (const std::exception &error) {
        if (!self || m_disposed)
            co_return;
        hasError = true;
        errorMessage
            = QStringLiteral("Failed to initialize player: ") + QString::fromUtf8(error.what());
        notify();
    }
}

void PlayerController::retry()
{
    hasError = false;
    errorMessage.reset();
    notify();
    detached(initializePlayer());
}

// Connections are kept in m_subscriptions so that dispose() can cut them before it tears the rest
// down.
void PlayerController::subscribe()
{
    Player *p = m_player;
    m_subscriptions << connect(p, &Player::positionChanged, this, &PlayerController::onPosition)
                    << connect(p, &Player::durationChanged, this, &PlayerController::onDuration)
                    << connect(p, &Player::playingChanged, this, &PlayerController::onPlaying)
                    << connect(p, &Player::bufferingChanged, this, &PlayerController::onBuffering)
                    << connect(p, &Player::subtitleChanged, this, &PlayerController::onSubtitle)
                    << connect(p, &Player::tracksChanged, this, &PlayerController::onTracks)
                    << connect(p, &Player::errorOccurred, this, [](const QString &) {})
                    << connect(p, &Player::completedChanged, this, &PlayerController::onCompleted);
}

void PlayerController::onPosition(us value)
{
    if (m_disposed)
        return;
    position = value;
    // Stays true once set, even after seeking back to zero. saveSession() relies on it to tell a
    // session that played from one that never started.
    if (value > microseconds(0))
        m_played = true;
    notify();
}

void PlayerController::onDuration(us value)
{
    if (m_disposed)
        return;
    duration = value;
    notify();
    applyResumePosition(value);
    // Presence is sent again because its earlier report may have carried no duration. Durations
    // under one second are treated as not yet known.
    if (playing && wholeSeconds(value) >= 1)
        updatePresence();
}

void PlayerController::onPlaying(bool value)
{
    if (m_disposed)
        return;
    playing = value;
    notify();
    updatePresence();
    if (m_env.keepDisplayAwake)
        m_env.keepDisplayAwake(value);
    // The hide timer runs only during playback; pausing cancels it, so visible controls stay up
    // while paused.
    if (value)
        restartHideTimer();
    else
        cancelHideTimer();
}

void PlayerController::onBuffering(bool value)
{
    if (m_disposed)
        return;
    buffering = value;
    notify();
    armStallCheck(value);
}

void PlayerController::onSubtitle(const QStringList &lines)
{
    if (m_disposed)
        return;
    subtitleText = lines.join(QLatin1Char('\n'));
    notify();
}

void PlayerController::onTracks()
{
    if (m_disposed || !m_player)
        return;
    const QString selected = m_player->selectedSubtitle();
    bool found = false;
    for (const PlayerTrack &track : m_player->subtitleTracks()) {
        if (track.id == selected)
            found = true;
    }
    // A selection counts as on only when its id is among the listed subtitle tracks; "no" and
    // "auto" do not count even if listed.
    subtitlesOn = found && selected != QLatin1String("no") && selected != QLatin1String("auto");
    notify();
}

void PlayerController::onCompleted(bool value)
{
    if (m_disposed || !value)
        return;
    if (m_player)
        m_player->pause();
    // playNextEpisode() dereferences these optional numbers without testing them, so they are
    // checked here before it starts.
    if (m_request.autoNext && m_request.isEpisode && m_request.seriesId && m_request.seasonNumber
        && m_request.episodeNumber)
        detached(playNextEpisode());
}

// Seeks to the launch position once per controller. A start position at or beyond the duration is
// ignored: with 40 minutes saved and a 30-minute video, playback begins at zero.
void PlayerController::applyResumePosition(us knownDuration)
{
    if (resumeApplied)
        return;
    resumeApplied = true;
    if (m_request.startPosition <= microseconds(0))
        return;
    if (knownDuration <= microseconds(0) || m_request.startPosition >= knownDuration)
        return;
    if (m_player)
        m_player->seek(m_request.startPosition);
    // Set without waiting for the engine's event, so that the presence update below carries the
    // resumed position.
    position = m_request.startPosition;
    updatePresence();
}

// Each buffering event replaces the pending check, so there is one at a time. The end of buffering
// only cancels it.
void PlayerController::armStallCheck(bool isBuffering)
{
    cancelTimer(m_stallTimer);
    if (isBuffering && m_player) {
        QPointer<PlayerController> self(this);
        m_stallTimer = m_scheduler->schedule(stallFirstMs, [self] {
            if (self) {
                self->m_stallTimer = 0;
                self->stallCheck();
            }
        });
    }
}

void PlayerController::stallCheck()
{
    if (m_disposed || !m_player || !buffering)
        return;
    // While paused the chain of checks ends here; the next buffering event that reports true
    // starts it again.
    if (!m_player->isPlaying())
        return;
    const qint64 now = m_scheduler->nowMs();
    // Seeking to the current position makes the engine fetch again. Nudges are at least 30 seconds
    // apart, also across separate stalls: after one at 10'000 ms, a check at 39'999 skips and one
    // at 40'000 nudges.
    if (!lastStallNudgeMs || now - *lastStallNudgeMs > 29'999) {
        lastStallNudgeMs = now;
        m_player->seek(m_player->position());
    }
    QPointer<PlayerController> self(this);
    m_stallTimer = m_scheduler->schedule(stallAgainMs, [self] {
        if (self) {
            self->m_stallTimer = 0;
            self->stallCheck();
        }
    });
}

// Settles the first subtitle state in two waits: two seconds before the engine is told to choose a
// track, then one and a half for a line to show. Whether text is on screen at that moment decides
// between on and off. Until then subtitleLabel() reads "Loading...".
QCoro::Task<void> PlayerController::applySubtitleDefaults()
{
    if (!m_player)
        co_return;
    QPointer<PlayerController> self(this);
    // Named sleeps: GCC 12 destroys a temporary awaiter in a co_await expression twice.
    SchedulerSleep first = sleepOnScheduler(2000);
    if (!co_await first || !self || m_disposed)
        co_return;
    // A switch that fails marks the subtitles ready at once, the choice left as it was.
    if (!m_player || !m_player->setSubtitleTrack(QStringLiteral("auto"))) {
        subtitlesReady = true;
        notify();
        co_return;
    }
    SchedulerSleep second = sleepOnScheduler(1500);
    if (!co_await second || !self || m_disposed)
        co_return;
    subtitlesOn = !subtitleText.isEmpty();
    subtitleChoice = subtitlesOn ? 1 : 0;
    subtitlesReady = true;
    notify();
}

// Hands the suspended coroutine to the scheduler. The awaiting code must be resumed even if the
// callback is dropped, or its frame would never finish.
void PlayerController::SchedulerSleep::await_suspend(std::coroutine_handle<> handle)
{
    // Resumes the sleeper once: when it runs, or when the scheduler drops it unrun.
    class WakeUp
    {
    public:
        WakeUp(std::coroutine_handle<> handle, std::shared_ptr<bool> woken)
            : m_handle(handle)
            , m_woken(std::move(woken))
        { }
        // A copy would hold the same handle and resume the coroutine a second time.
        WakeUp(const WakeUp &) = delete;
        WakeUp &operator=(const WakeUp &) = delete;
        ~WakeUp() { resume(); }
        // The flag is set before resuming, since the sleeper runs inside that call. A drop leaves
        // it unset, which lets the sleeper tell the two cases apart.
        void run()
        {
            *m_woken = true;
            resume();
        }

    private:
        void resume()
        {
            // Emptying the handle first makes later calls harmless: the destructor still runs
            // after run(), and the resumed coroutine may itself lead back here.
            if (auto handle = std::exchange(m_handle, {}))
                handle.resume();
        }
        std::coroutine_handle<> m_handle;
        std::shared_ptr<bool> m_woken;
    };
    // Shared, so that copies of the callback refer to one WakeUp and its destructor waits for the
    // last copy to go.
    auto wakeUp = std::make_shared<WakeUp>(handle, woken);
    scheduler->schedule(ms, [wakeUp] { wakeUp->run(); });
}

PlayerController::SchedulerSleep PlayerController::sleepOnScheduler(qint64 ms)
{
    return SchedulerSleep {m_scheduler, ms};
}

// Arms one upload tick, which arms the next by calling this again. It applies to mp4 streams
// alone, as the other types have no player to give a position.
void PlayerController::startProgressTimer()
{
    if (!watchHistory || m_request.streamType != StreamType::mp4)
        return;
    cancelTimer(m_progressTimer);
    QPointer<PlayerController> self(this);
    std::function<void()> tick;
    tick = [self] {
        if (!self || self->m_disposed)
            return;
        self->m_progressTimer = self->m_scheduler->schedule(progressIntervalMs, [self] {
            if (!self || self->m_disposed)
                return;
            // Cleared first because this timer has just run; otherwise startProgressTimer() would
            // cancel an id that is already spent.
            self->m_progressTimer = 0;
            self->uploadProgressTick();
            self->startProgressTimer();
        });
    };
    tick();
}

void PlayerController::uploadProgressTick()
{
    if (!m_player || !watchHistory || !m_env.reportProgress)
        return;
    const qint64 d = wholeSeconds(duration);
    const qint64 p = wholeSeconds(position);
    if (d == 0 || p < 3)
        return;
    const qint64 now = m_scheduler->nowMs();
    // Keeps five seconds between uploads, counted from the last accepted one. A rejected upload
    // does not move that time, so the following tick may try again.
    if (lastProgressUploadMs && now - *lastProgressUploadMs < 5000)
        return;
    detached(uploadAndRecord(d, p));
}

QCoro::Task<void> PlayerController::uploadAndRecord(qint64 d, qint64 p)
{
    QPointer<PlayerController> self(this);
    bool accepted = false;
    try {
        // The times are passed in as values, so the report describes the moment of the tick even
        // if playback moves on while it is under way. An exception counts as not accepted.
        accepted = co_await m_env.reportProgress(m_request.item.id, m_request.episodeId, d, p);
    } catch (...) {
        accepted = false;
    }
    if (self && accepted)
        lastProgressUploadMs = m_scheduler->nowMs();
}

// Called from dispose() while m_player is still set. Unlike the tick it skips the five-second
// spacing, so the last position goes out even shortly after a regular upload.
void PlayerController::uploadFinalProgress()
{
    if (!m_player || !watchHistory || !m_env.reportProgress)
        return;
    const qint64 d = wholeSeconds(duration);
    const qint64 p = wholeSeconds(position);
    if (d == 0 || p < 3)
        return;
    detached(ignoreResult(m_env.reportProgress(m_request.item.id, m_request.episodeId, d, p)));
}

// Uses no member after the await, so the request can finish after the controller is gone. Its
// outcome no longer matters to anyone.
QCoro::Task<void> PlayerController::ignoreResult(QCoro::Task<bool> task)
{
    try {
        co_await std::move(task);
    } catch (...) { }
}

void PlayerController::saveSession()
{
    PlaybackSettingsService *settings = m_env.settings;
    if (!settings || !settings->isLoaded())
        return;
    // Only the built-in player knows a position: an embed or download session keeps the saved
    // point of an earlier mp4 session.
    if (m_request.streamType != StreamType::mp4)
        return;
    // Nor does a session in which nothing played (the opening failed, or the stream never
    // started): it would wipe the title's resume point.
    if (!m_played)
        return;
    const qint64 d = wholeSeconds(duration);
    const qint64 p = wholeSeconds(position);
    // The first five and the last thirty seconds save zero, so a finished title starts over: of
    // 3600 seconds, 3575 gives zero and 3500 is kept. The test for d keeps an unknown duration
    // from counting as the end, as p >= -30 would be true at once.
    const bool fromStart = p < 5 || (d >= 1 && p >= d - 30);
    settings->saveSession(m_request.item.id, fromStart ? microseconds(0) : position);
}

PresenceContent PlayerController::presenceContent() const
{
    PresenceContent content;
    content.title = m_request.item.title;
    content.type = m_request.item.type;
    content.subtitle = m_request.episodeName;
    content.season = m_request.seasonNumber;
    content.episode = m_request.episodeNumber;
    content.image = m_request.item.poster ? m_request.item.poster
                                          : std::optional<QString>(m_request.item.image);
    content.contentId = m_request.item.id;
    content.episodeId = m_request.episodeId;
    return content;
}

// Sends the whole state each time, so callers set position, playing and duration before calling.
// After dispose() it stays silent, which keeps a late event from undoing clearWatching().
void PlayerController::updatePresence()
{
    if (m_disposed || m_request.streamType != StreamType::mp4 || !m_env.setWatching)
        return;
    m_env.setWatching(presenceContent(), duration, playing, position);
}

// Finds the episode after the current one in the same season and replaces this screen with its
// first source. With no later episode or no source it only clears loadingNext. On success
// loadingNext stays true, because this screen is on its way out.
QCoro::Task<void> PlayerController::playNextEpisode()
{
    // A second completion event while the lists are being fetched must not start a second
    // replacement.
    if (loadingNext || m_disposed)
        co_return;
    loadingNext = true;
    notify();
    QPointer<PlayerController> self(this);
    try {
        if (!m_env.fetchSeasonEpisodes || !m_env.fetchStreamingSources || !m_env.replaceWith)
            throw PlayerError(QStringLiteral("the catalog is not available"));
        const qint64 seriesId = *m_request.seriesId;
        const QList<QJsonObject> maps
            = co_await m_env.fetchSeasonEpisodes(seriesId, *m_request.seasonNumber);
        if (!self)
            co_return;
        QList<Episode> episodes;
        for (QJsonObject map : maps) {
            // The season's list is of this series, whether or not each entry says so.
            if (!map.contains(QLatin1String("series_id")))
                map.insert(QStringLiteral("series_id"), seriesId);
            episodes.append(Episode::fromJson(map));
        }
        qsizetype index = -1;
        for (qsizetype i = 0; i < episodes.size(); ++i) {
            // The successor is the neighbour in the list, not the number plus one: in a season
            // with episodes 1, 2 and 4, episode 2 leads to 4. This depends on the list being
            // sorted by number.
            if (episodes.at(i).episodeNumber == *m_request.episodeNumber) {
                index = i;
                break;
            }
        }
        if (index < 0 || index + 1 >= episodes.size()) {
            if (!m_disposed) {
                loadingNext = false;
                notify();
            }
            co_return;
        }
        const Episode next = episodes.at(index + 1);
        const QList<QJsonObject> sources = co_await m_env.fetchStreamingSources(seriesId, next.id);
        if (!self)
            co_return;
        if (sources.isEmpty()) {
            if (!m_disposed) {
                loadingNext = false;
                notify();
            }
            co_return;
        }
        if (m_disposed)
            co_return;
        const StreamSource source = StreamSource::fromJson(sources.first());
        EpisodeArguments arguments {
            true, seriesId, next.id, next.seasonNumber, next.episodeNumber, next.name};
        PlaybackSettingsService &settings
            = m_env.settings ? *m_env.settings : PlaybackSettingsService::instance();
        // Settings are read now, not copied from the old request, so a changed speed or auto-next
        // applies to the new episode. A source without a direct address passes its embed address.
        const PlayerLaunchRequest request = settings.buildLaunchRequest(
            PlaybackSettingsService::episodeContentItem(m_request.item, next), source.type,
            source.url.isEmpty() ? source.embed : source.url, arguments);
        m_env.replaceWith(request);
    } catch (...) {
        if (self && !m_disposed) {
            loadingNext = false;
            notify();
        }
    }
}

// The order matters: the flag goes up first so that callbacks set off below return early, progress
// and resume point are taken while m_player is still set, and the player is released last.
void PlayerController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    for (const QMetaObject::Connection &connection : std::as_const(m_subscriptions))
        disconnect(connection);
    m_subscriptions.clear();
    cancelTimer(m_hideTimer);
    cancelTimer(m_progressTimer);
    cancelTimer(m_stallTimer);
    uploadFinalProgress();
    saveSession();
    if (m_env.clearWatching)
        m_env.clearWatching();
    // Leaving the player must not leave the window in full screen or on top, so both are undone if
    // this screen had turned them on.
    if (fullscreen) {
        if (m_env.setFullScreen)
            m_env.setFullScreen(false);
        if (m_env.setAlwaysOnTop)
            m_env.setAlwaysOnTop(false);
    }
    if (m_env.keepDisplayAwake)
        m_env.keepDisplayAwake(false);
    try {
        if (m_env.clearActivity)
            m_env.clearActivity();
    } catch (...) { }
    if (m_downloadToken && m_env.cancelDownload)
        m_env.cancelDownload(m_downloadToken);
    if (m_token && m_env.disposePlayer)
        m_env.disposePlayer(m_token);
    m_player = nullptr;
}

// Zero means no timer. The id is taken by reference so that it cannot be cancelled twice; timer
// callbacks zero their own id for the same reason.
void PlayerController::cancelTimer(quint64 &id)
{
    if (id)
        m_scheduler->cancel(id);
    id = 0;
}

void PlayerController::restartHideTimer()
{
    cancelTimer(m_hideTimer);
    QPointer<PlayerController> self(this);
    m_hideTimer = m_scheduler->schedule(hideDelayMs, [self] {
        if (!self)
            return;
        self->m_hideTimer = 0;
        // State is tested when the timer fires, not when it was set, as playback may have paused
        // or the controls may have gone in between.
        if (!self->m_disposed && self->controlsVisible && self->playing)
            self->toggleControls();
    });
}

void PlayerController::cancelHideTimer()
{
    cancelTimer(m_hideTimer);
}

void PlayerController::toggleControls()
{
    controlsVisible = !controlsVisible;
    if (!controlsVisible) {
        emit controlsAnimation(false);
        cancelHideTimer();
    } else {
        emit controlsAnimation(true);
        restartHideTimer();
    }
    notify();
}

// Called on user activity. Controls already visible emit no animation, but their time on screen
// starts again.
void PlayerController::showControls()
{
    if (!controlsVisible) {
        controlsVisible = true;
        emit controlsAnimation(true);
        notify();
    }
    restartHideTimer();
}

void PlayerController::seekTo(us target)
{
    if (m_player)
        m_player->seek(target);
    // Presence is told the target: the engine's position event comes later, and without it the
    // watching times would stay where they were before the seek.
    position = target;
    showControls();
    updatePresence();
}

void PlayerController::seekBy(us offset)
{
    if (!m_player)
        return;
    // Kept within the video: 5 seconds minus 10 gives 0, and 7195 plus 10 in a 7200-second film
    // gives 7200. With no known duration there is no upper limit.
    us target = position + offset;
    if (target < microseconds(0))
        target = microseconds(0);
    else if (duration >= microseconds(1) && duration < target)
        target = duration;
    m_player->seek(target);
    position = target;
    showControls();
    updatePresence();
}

void PlayerController::seekToTenth(int n)
{
    if (duration <= microseconds(0) || n < 1 || n > 9)
        return;
    // Multiplied before dividing to keep precision. Key 3 in a two-hour film gives 7'200'000'000 x
    // 3 / 10 = 2'160'000'000 microseconds, or 36 minutes.
    const us target(duration.count() * n / 10);
    if (m_player)
        m_player->seek(target);
    position = target;
    updatePresence();
}

void PlayerController::togglePlayPause()
{
    if (!m_player)
        return;
    // The playing field is left alone here; it follows the engine's playingChanged event, so a
    // refused command does not show a false state.
    if (!playing) {
        m_player->play();
        restartHideTimer();
    } else {
        m_player->pause();
        cancelHideTimer();
    }
}

// Volume is 0 to 1 here and 0 to 100 in the engine. Muted is no separate engine state but a volume
// of exactly zero.
void PlayerController::setVolume(double value)
{
    volume = value;
    muted = value == 0.0;
    if (m_player)
        m_player->setVolume(value * 100.0);
    notify();
}

void PlayerController::changeVolumeBy(double step)
{
    // Rounding to thousandths removes the drift of repeated steps. Ten steps of 0.1 down from 1.0
    // would otherwise end slightly above zero, and the exact comparison for muted would miss it.
    const double v = std::clamp(std::round((volume + step) * 1000.0) / 1000.0, 0.0, 1.0);
    volume = v;
    muted = v == 0.0;
    if (m_player)
        m_player->setVolume(v * 100.0);
    notify();
    showControls();
}

void PlayerController::toggleMute()
{
    // Unmuting goes to full volume; the level before muting is not remembered.
    setVolume(muted ? 1.0 : 0.0);
}

void PlayerController::toast(
    ui::NotificationType kind, const QString &message, std::optional<QString> title, int durationMs)
{
    if (m_env.showToast)
        m_env.showToast(kind, message, std::move(title), durationMs);
}

QString PlayerController::speedLabel(double value)
{
    // The 'g' format drops trailing zeros, so a whole number gets its ".0" back: 2 becomes "2.0x"
    // and 1.25 becomes "1.25x".
    QString text = QString::number(value, 'g', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text + QLatin1Char('x');
}

// Changes the rate of this screen only; the stored speed in the settings service is not written
// here.
void PlayerController::setPlaybackSpeed(double value)
{
    if (m_player)
        m_player->setRate(value);
    speed = value;
    notify();
    const QString text = value == 1.0 ? QStringLiteral("Normal speed")
                                      : QStringLiteral("Speed: ") + speedLabel(value);
    toast(ui::NotificationType::success, text, QStringLiteral("Playback Speed"), kChoiceToastMs);
}

// Choices go by position among the listed tracks: 0 turns subtitles off, 1 takes the first real
// track and 2 the second. The fields, and with them the label, follow only after the engine
// accepted a track.
void PlayerController::selectSubtitle(int choice)
{
    QList<PlayerTrack> real;
    if (m_player) {
        for (const PlayerTrack &track : m_player->subtitleTracks()) {
            if (track.id != QLatin1String("auto") && track.id != QLatin1String("no"))
                real.append(track);
        }
    }
    const QString title = QStringLiteral("Subtitles");
    if (choice == 0) {
        if (m_player)
            m_player->setSubtitleTrack(QStringLiteral("no"));
        subtitleChoice = 0;
        subtitlesOn = false;
        notify();
        toast(ui::NotificationType::info, QStringLiteral("Subtitles disabled"), title,
            kChoiceToastMs);
        return;
    }
    // The list is filled only when there is a player, so testing it for emptiness first also
    // guards the use of m_player. The same holds for the size test further down.
    if (choice == 1) {
        // The label changes only when the track did.
        if (real.isEmpty() || !m_player->setSubtitleTrack(real.first().id))
            return;
        subtitleChoice = 1;
        subtitlesOn = true;
        notify();
        toast(ui::NotificationType::success, QStringLiteral("Enabled: Sinhala"), title,
            kChoiceToastMs);
        return;
    }
    if (real.size() < 2) {
        toast(ui::NotificationType::warning, QStringLiteral("English track not available"), title,
            kChoiceToastMs);
        return;
    }
    if (!m_player->setSubtitleTrack(real.at(1).id))
        return;
    subtitleChoice = 2;
    subtitlesOn = true;
    notify();
    toast(ui::NotificationType::success, QStringLiteral("Enabled: English"), title, kChoiceToastMs);
}

void PlayerController::toggleFullscreen()
{
    const bool target = !fullscreen;
    if (!m_env.setFullScreen || !m_env.setFullScreen(target))
        return;
    if (!m_env.setAlwaysOnTop || !m_env.setAlwaysOnTop(target))
        return;
    fullscreen = target;
    notify();
}

QCoro::Task<void> PlayerController::openInBrowser()
{
    const QUrl url(m_request.url.trimmed(), QUrl::StrictMode);
    // Text that does not parse, or has no scheme, ends quietly. An absolute address with another
    // scheme is not opened and gets the error toast.
    if (!url.isValid() || url.isRelative())
        co_return;
    QPointer<PlayerController> self(this);
    const QString scheme = url.scheme().toLower();
    bool opened = false;
    // Only web addresses are handed to the system.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && m_env.openUrl)
        opened = co_await m_env.openUrl(url);
    if (!opened && self)
        toast(ui::NotificationType::error, QStringLiteral("Could not open your browser."),
            ui::defaultToastTitle(ui::NotificationType::error), 4000);
}

void PlayerController::closeScreen()
{
    if (m_env.close)
        m_env.close();
}

// Returns true when the key was used and false to let it pass on. Held keys are ignored, so
// holding an arrow seeks once.
bool PlayerController::handleKey(Key key, bool control, bool autoRepeat, int digit)
{
    if (autoRepeat)
        return false;
    // Handled before the stream type test, so Escape works on embed and download screens too. In
    // full screen it leaves that first, and a second press closes the player.
    if (key == Key::Escape) {
        if (fullscreen)
            toggleFullscreen();
        else
            closeScreen();
        return true;
    }
    if (m_request.streamType != StreamType::mp4)
        return false;
    switch (key) {
    case Key::W:
        if (!control)
            return false;
        closeScreen();
        return true;
    case Key::F11:
        toggleFullscreen();
        return true;
    case Key::Space:
        togglePlayPause();
        return true;
    case Key::M:
        toggleMute();
        return true;
    case Key::Left:
        seekBy(microseconds(-10'000'000));
        return true;
    case Key::Right:
        seekBy(microseconds(10'000'000));
        return true;
    case Key::Up:
        changeVolumeBy(0.1);
        return true;
    case Key::Down:
        changeVolumeBy(-0.1);
        return true;
    case Key::Digit:
        // With the duration unknown there is no tenth to go to, so the key is passed on instead of
        // being swallowed.
        if (digit < 1 || digit > 9 || duration <= microseconds(0))
            return false;
        seekToTenth(digit);
        return true;
    default:
        return false;
    }
}

void PlayerController::setSubtitleSize(double size)
{
    subtitleSize = size;
    notify();
}

void PlayerController::setSubtitleBottom(double bottom)
{
    subtitleBottom = bottom;
    notify();
}

void PlayerController::setSubtitleColour(const QColor &colour)
{
    subtitleColour = colour;
    notify();
}

QString PlayerController::formatPlaybackClock(us value)
{
    const qint64 total = value.count();
    const qint64 hours = total / 3'600'000'000LL;
    // Full hours are taken off the total minutes, and full minutes off the total seconds. 3725
    // seconds give 1 hour, 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds, shown as "1:02:05"; 65
    // seconds show as "01:05".
    const qint64 minutes = total / 60'000'000LL - hours * 60;
    const qint64 seconds = total / 1'000'000LL - (total / 60'000'000LL) * 60;
    const QString mm = QString::number(minutes).rightJustified(2, QLatin1Char('0'));
    const QString ss = QString::number(seconds).rightJustified(2, QLatin1Char('0'));
    if (hours < 1)
        return mm + QLatin1Char(':') + ss;
    return QString::number(hours) + QLatin1Char(':') + mm + QLatin1Char(':') + ss;
}

QString PlayerController::subtitleLabel() const
{
    if (!subtitlesReady)
        return QStringLiteral("Loading...");
    if (subtitleChoice == 1)
        return QStringLiteral("Sinhala");
    if (subtitleChoice == 2)
        return QStringLiteral("English");
    return QStringLiteral("Off");
}

QString PlayerController::titleText() const
{
    // Joins series title and episode name with a dash; a missing or empty name leaves the title
    // alone, without a trailing dash.
    if (m_request.isEpisode && m_request.episodeName && !m_request.episodeName->isEmpty())
        return m_request.item.title + QStringLiteral(" - ") + *m_request.episodeName;
    return m_request.item.title;
}

std::optional<QString> PlayerController::yearText() const
{
    if (!m_request.item.releaseDate)
        return std::nullopt;
    // The first ten characters are the date part, so "2021-05-04T00:00:00" gives "2021". No
    // release date returns nullopt, while one that does not parse returns an empty string; callers
    // can tell the two apart.
    const QDate date = QDate::fromString(m_request.item.releaseDate->left(10), Qt::ISODate);
    return date.isValid() ? QString::number(date.year()) : QString();
}

} // namespace navro
