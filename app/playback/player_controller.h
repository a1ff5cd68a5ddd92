#pragma once

#include "app/playback/player_environment.h"
#include "app/playback/player_launch_request.h"
#include "app/playback/player_scheduler.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <coroutine>
#include <memory>

namespace navro {

class Player;

// The rules of the player screen, without widgets: opening by kind, following the engine,
// resume, stall recovery, automatic subtitles, progress uploads, the next episode, closing, and
// every control and key. The screen shows its fields and forwards input; changed() asks it to
// redraw. Times come from the scheduler (tests move a manual clock).
class PlayerController : public QObject
{
    Q_OBJECT
public:
    using us = std::chrono::microseconds;
    enum class Key { Escape, W, F11, Space, M, Left, Right, Up, Down, Digit, Other };

    PlayerController(PlayerLaunchRequest request, PlayerEnvironment environment,
        PlayerScheduler *scheduler, QObject *parent = nullptr);
    ~PlayerController() override;

    // The start of the screen: speed, then initializePlayer (not awaited).
    void start();
    // After the screen's first frame: the activity report.
    void reportActivity();
    QCoro::Task<void> initializePlayer();
    void retry();
    // The closing sequence; runs once.
    void dispose();

    // Engine events (public for tests that drive a player double).
    void onPosition(us value);
    void onDuration(us value);
    void onPlaying(bool value);
    void onBuffering(bool value);
    void onSubtitle(const QStringList &lines);
    void onTracks();
    void onCompleted(bool value);

    void applyResumePosition(us duration);
    void armStallCheck(bool buffering);
    void stallCheck();
    QCoro::Task<void> applySubtitleDefaults();
    void startProgressTimer();
    void uploadProgressTick();
    void uploadFinalProgress();
    void saveSession();
    void updatePresence();
    QCoro::Task<void> playNextEpisode();

    void showControls();
    void toggleControls();
    void restartHideTimer();
    void cancelHideTimer();
    void seekTo(us target);
    void seekBy(us offset);
    void seekToTenth(int n);
    void togglePlayPause();
    void setVolume(double volume);
    void changeVolumeBy(double step);
    void toggleMute();
    void setPlaybackSpeed(double speed);
    void selectSubtitle(int choice);
    void toggleFullscreen();
    QCoro::Task<void> openInBrowser();
    // A key press; false when ignored. Repeats are ignored.
    bool handleKey(Key key, bool control, bool autoRepeat, int digit = 0);
    // Closes the player screen (leaving full screen on the way, as closing does).
    void closeScreen();

    void setSubtitleSize(double size);
    void setSubtitleBottom(double bottom);
    void setSubtitleColour(const QColor &colour);

    // Texts of the controls.
    static QString formatPlaybackClock(us value);
    static QString speedLabel(double speed);
    QString subtitleLabel() const;
    QString titleText() const;
    std::optional<QString> yearText() const;
    PresenceContent presenceContent() const;

    const PlayerLaunchRequest &request() const { return m_request; }
    Player *player() const { return m_player; }
    quint64 playerToken() const { return m_token; }
    quint64 downloadToken() const { return m_downloadToken; }
    bool isDisposed() const { return m_disposed; }

    // The screen's fields.
    bool initialized = false;
    bool hasError = false;
    std::optional<QString> errorMessage;
    bool fullscreen = false;
    bool controlsVisible = true;
    bool playing = false;
    bool buffering = false;
    us position {0};
    us duration {0};
    double volume = 1.0;
    bool muted = false;
    double speed = 1.0;
    int subtitleChoice = 0;
    bool subtitlesOn = false;
    bool subtitlesReady = false;
    QString subtitleText;
    double subtitleSize = 24.0;
    QColor subtitleColour {255, 255, 0};
    double subtitleBottom = 0.12;
    bool resumeApplied = false;
    bool loadingNext = false;
    bool hasVideoOutput = false;
    std::optional<qint64> lastProgressUploadMs;
    std::optional<qint64> lastStallNudgeMs;
    bool watchHistory = false;
    bool hideTimerActive() const { return m_hideTimer != 0; }
    bool progressTimerActive() const { return m_progressTimer != 0; }
    bool stallTimerActive() const { return m_stallTimer != 0; }

    static constexpr qint64 hideDelayMs = 3000;
    static constexpr qint64 progressIntervalMs = 10000;
    static constexpr qint64 stallFirstMs = 12000;
    static constexpr qint64 stallAgainMs = 30000;

signals:
    void changed();
    // The overlay controls fade in (true) or out (false).
    void controlsAnimation(bool forward);

private:
    // co_await sleepOnScheduler(ms): resumes after ms on the scheduler's clock with true, or with
    // false as soon as the scheduler drops the wake-up without running it (it is going away):
    // the sleeping coroutine always ends, and must not touch the scheduler after a false.
    struct SchedulerSleep
    {
        PlayerScheduler *scheduler;
        qint64 ms;
        std::shared_ptr<bool> woken = std::make_shared<bool>(false);
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle);
        bool await_resume() const noexcept { return *woken; }
    };
    SchedulerSleep sleepOnScheduler(qint64 ms);
    QCoro::Task<void> uploadAndRecord(qint64 durationSeconds, qint64 positionSeconds);
    static QCoro::Task<void> ignoreResult(QCoro::Task<bool> task);
    void notify() { emit changed(); }
    void cancelTimer(quint64 &id);
    void subscribe();
    void toast(ui::NotificationType kind, const QString &message, std::optional<QString> title,
        int durationMs);

    PlayerLaunchRequest m_request;
    PlayerEnvironment m_env;
    PlayerScheduler *m_scheduler;
    QPointer<Player> m_player;
    quint64 m_token = 0;
    quint64 m_downloadToken = 0;
    bool m_disposed = false;
    // The engine has reported a position past the start: something played.
    bool m_played = false;
    quint64 m_hideTimer = 0;
    quint64 m_progressTimer = 0;
    quint64 m_stallTimer = 0;
    QList<QMetaObject::Connection> m_subscriptions;
};

} // namespace navro
