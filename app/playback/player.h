#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <stdexcept>

class QWidget;

namespace navro {

// A failed player operation (the text follows "Failed to initialize player: ").
class PlayerError : public std::runtime_error
{
public:
    explicit PlayerError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
};

// One track the player lists.
struct PlayerTrack
{
    QString id; // "1", "2", …
    QString type; // "video", "audio", "sub"
    QString language;
    QString title;
    bool selected = false;
    bool operator==(const PlayerTrack &) const = default;
};

// The media player as the player screen uses it: operations, the current state and one signal
// per event stream (position, duration, playing, buffering, subtitle lines, track list, errors,
// completed). Signals arrive on the UI thread. Durations are microseconds.
class Player : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the media; completes once its headers were read, throws PlayerError when it cannot
    // be opened (unreachable, not found, not a video) or the player goes away meanwhile.
    virtual QCoro::Task<void> open(QString url) = 0;
    // Engine properties by name; false when the engine refused the value.
    virtual bool setProperty(const QString &name, const QString &value) = 0;
    // Track ids: "auto", "no" or a listed id.
    virtual bool setVideoTrack(const QString &id) = 0;
    virtual bool setAudioTrack(const QString &id) = 0;
    virtual bool setSubtitleTrack(const QString &id) = 0;
    // No looping of the file or the list.
    virtual bool setPlaylistModeNone() = 0;
    virtual bool setRate(double rate) = 0;
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool seek(std::chrono::microseconds position) = 0;
    virtual bool stop() = 0;
    // 0 to 100.
    virtual bool setVolume(double volume) = 0;
    // The video output surface for this player (nullptr when the player draws none).
    virtual QWidget *createVideoView(QWidget *parent) = 0;
    // The player is done with (the engine let it go): it stops and deletes itself, at once or
    // once the video engine has let go of what it still uses. The engine makes it a child of its
    // own first, so that one still going at exit goes with the application.
    virtual void retire() { delete this; }
    // Completes when the video output can take pictures (its surface is set up), or after
    // `timeout`; the media is opened after it so that the video is drawn from the first frame.
    virtual QCoro::Task<void> waitForVideoOutput(std::chrono::milliseconds timeout)
    {
        Q_UNUSED(timeout);
        co_return;
    }

    std::chrono::microseconds position() const { return m_position; }
    std::chrono::microseconds duration() const { return m_duration; }
    bool isPlaying() const { return m_playing; }
    bool isBuffering() const { return m_buffering; }
    bool isCompleted() const { return m_completed; }
    QStringList subtitleLines() const { return m_subtitleLines; }
    QList<PlayerTrack> tracks() const { return m_tracks; }
    QList<PlayerTrack> subtitleTracks() const;
    // The selected subtitle track id: "no" when none.
    QString selectedSubtitle() const { return m_selectedSubtitle; }

signals:
    void positionChanged(std::chrono::microseconds position);
    void durationChanged(std::chrono::microseconds duration);
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void subtitleChanged(const QStringList &lines);
    void tracksChanged();
    void errorOccurred(const QString &message);
    void completedChanged(bool completed);

protected:
    void updatePosition(std::chrono::microseconds value);
    void updateDuration(std::chrono::microseconds value);
    void updatePlaying(bool value);
    void updateBuffering(bool value);
    void updateSubtitle(const QStringList &lines);
    void updateTracks(const QList<PlayerTrack> &tracks, const QString &selectedSubtitle);
    void updateCompleted(bool value);

private:
    std::chrono::microseconds m_position {0};
    std::chrono::microseconds m_duration {0};
    bool m_playing = false;
    bool m_buffering = false;
    bool m_completed = false;
    QStringList m_subtitleLines;
    QList<PlayerTrack> m_tracks;
    QString m_selectedSubtitle = QStringLiteral("no");
};

} // namespace navro
