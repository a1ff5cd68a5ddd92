#pragma once

#include "app/playback/player.h"
#include "app/playback/player_configuration.h"

#include <QHash>
#include <QPointer>
#include <atomic>

struct mpv_handle;
struct mpv_event;
struct NavroVideoApi;

namespace navro {

// The player over libmpv (through the video module). Events come from mpv's wakeup callback,
// which only queues a drain of mpv's event queue onto the UI thread; the drain turns property
// changes into the Player signals. All calls run on the UI thread.
//
// The UI thread also draws the video, and libmpv's video output waits for the drawing of each
// frame (up to 200 ms). So once a stream is opening, the UI thread never waits for the core:
// the operations of playback (tracks, rate, play, pause, seek, stop, volume) are queued with
// libmpv's asynchronous calls and return whether they were queued; a refusal the core reports
// later lands in errorLog() and errorOccurred(). Only setProperty and the video and audio
// track choice, which run before open(), wait for the core's answer.
class MpvPlayer : public Player
{
    Q_OBJECT
public:
    // Creates and initialises the core with the configuration; throws PlayerError.
    explicit MpvPlayer(const PlayerConfiguration &configuration, QObject *parent = nullptr);
    ~MpvPlayer() override;

    QCoro::Task<void> open(QString url) override;
    bool setProperty(const QString &name, const QString &value) override;
    bool setVideoTrack(const QString &id) override;
    bool setAudioTrack(const QString &id) override;
    bool setSubtitleTrack(const QString &id) override;
    bool setPlaylistModeNone() override;
    bool setRate(double rate) override;
    bool play() override;
    bool pause() override;
    bool seek(std::chrono::microseconds position) override;
    bool stop() override;
    bool setVolume(double volume) override;
    QWidget *createVideoView(QWidget *parent) override;
    QCoro::Task<void> waitForVideoOutput(std::chrono::milliseconds timeout) override;
    // Stops the core and, once it has let go of the video output (it is idle), frees the views'
    // render contexts, destroys the core off the UI thread and deletes itself. Freeing a render
    // context while the core still draws would wait for its pending frame (up to 200 ms) on the
    // UI thread: meanwhile the views live on, hidden, in their window (their screen may go).
    void retire() override;
    bool isRetiring() const { return m_retiring; }
    // Called by the video view once its render context exists (false when it goes).
    void setRenderContextReady(bool ready);
    // Video frames the views drew so far.
    int videoFramesRendered() const { return m_videoFramesRendered; }

    mpv_handle *handle() const { return m_mpv; }
    const NavroVideoApi &api() const { return *m_api; }
    // Error-level lines libmpv logged (tests fail on them).
    QStringList errorLog() const { return m_errorLog; }

signals:
    // The outcome of an open(): empty = loaded.
    void openFinished(const QString &error);
    void renderContextReadyChanged(bool ready);
    // A view drew a video frame (the first one marks the time to first frame).
    void videoFrameRendered();

private:
    void drainEvents();
    void finishRetirement();
    void handleEvent(const mpv_event &event);
    void refreshPlaying();
    bool command(std::initializer_list<QByteArray> args);
    bool commandAsync(std::initializer_list<QByteArray> args);
    bool setPropertyAsync(const QByteArray &name, const QByteArray &value);
    // Remembers what an asynchronous call did, for the text of a refusal; returns its reply id.
    quint64 expectReply(const QByteArray &what);

    const NavroVideoApi *m_api = nullptr;
    // The views drawing this player's video (from the video view module).
    QList<QPointer<QWidget>> m_views;
    int m_videoFramesRendered = 0;
    mpv_handle *m_mpv = nullptr;
    std::atomic<bool> m_drainQueued {false};
    bool m_fileLoaded = false;
    bool m_paused = true;
    bool m_eof = false;
    bool m_opening = false;
    // The engine started on the file being opened (an idle engine after that is a failure).
    bool m_openStarted = false;
    // The video is drawn through the views (vo=libmpv): an opening waits for one.
    bool m_drawsThroughViews = false;
    // Why the last opening failed (empty: it succeeded); read by open() after openFinished.
    QString m_openError;
    bool m_renderReady = false;
    QStringList m_errorLog;
    // The last track list and subtitle id the core reported.
    QList<PlayerTrack> m_trackList;
    QString m_sid = QStringLiteral("no");
    // Idle: no file is being played, and the core holds no video output.
    bool m_idle = false;
    bool m_retiring = false;
    bool m_retired = false;
    // Views taken from their screens while the core lets go of the video output.
    QList<QPointer<QWidget>> m_keptViews;
    QHash<quint64, QByteArray> m_pendingReplies;
    quint64 m_nextReply = 1;
};

} // namespace navro
