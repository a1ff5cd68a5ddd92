/*
 * Plays the part of a playback engine in tests, with no media behind it. Commands are appended to
 * one string list in call order, so a test can compare the whole sequence. Flags set beforehand
 * make opening fail, start playback at once, or have a subtitle switch refused. Play, pause and
 * seek change no state by themselves: the test does that through the report methods, which hand
 * the value to the inherited update functions.
 */
#pragma once

// A player double that records every call and lets the test report engine events.

#include "app/playback/player.h"

#include <QStringList>
#include <QWidget>

namespace navro::test {

class FakePlayer : public Player
{
    Q_OBJECT
public:
    using Player::Player;
    QStringList calls;
    bool failOpen = false;
    // Like an engine that starts playing as soon as the stream is loaded (its playing state
    // changes before anyone listens, and play() changes nothing after).
    bool playingOnOpen = false;
    bool refuseSubtitleSwitch = false;

    QCoro::Task<void> open(QString url) override
    {
        calls << "open " + url;
        // The call is already logged, so a failed attempt still shows in the list. Thrown inside a
        // coroutine, the error is kept in the task and reaches the caller when it awaits it.
        if (failOpen)
            throw PlayerError("the stream could not be played: loading failed");
        if (playingOnOpen)
            updatePlaying(true);
        co_return;
    }
    bool setProperty(const QString &name, const QString &value) override
    {
        calls << "property " + name + "=" + value;
        return true;
    }
    bool setVideoTrack(const QString &id) override { return record("vid " + id); }
    bool setAudioTrack(const QString &id) override { return record("aid " + id); }
    bool setSubtitleTrack(const QString &id) override
    {
        calls << "sid " + id;
        // A refusal is logged but updates nothing; an accepted switch sends the current track list
        // back with the new id.
        if (refuseSubtitleSwitch)
            return false;
        updateTracks(tracks(), id);
        return true;
    }
    bool setPlaylistModeNone() override { return record("playlist none"); }
    // The number is written in its shortest form, so 1.0 is logged as "rate 1" and 1.25 as "rate
    // 1.25".
    bool setRate(double rate) override { return record("rate " + QString::number(rate)); }
    bool play() override { return record("play"); }
    bool pause() override { return record("pause"); }
    bool seek(std::chrono::microseconds position) override
    {
        return record("seek " + QString::number(position.count()));
    }
    bool stop() override { return record("stop"); }
    bool setVolume(double volume) override { return record("volume " + QString::number(volume)); }
    QWidget *createVideoView(QWidget *parent) override
    {
        auto *view = new QWidget(parent);
        view->setStyleSheet("background: #203040;");
        return view;
    }

    void reportPosition(std::chrono::microseconds v) { updatePosition(v); }
    void reportDuration(std::chrono::microseconds v) { updateDuration(v); }
    void reportPlaying(bool v) { updatePlaying(v); }
    void reportBuffering(bool v) { updateBuffering(v); }
    void reportSubtitle(const QStringList &lines) { updateSubtitle(lines); }
    void reportTracks(const QList<PlayerTrack> &list, const QString &sid)
    {
        updateTracks(list, sid);
    }
    void reportCompleted(bool v) { updateCompleted(v); }

private:
    bool record(const QString &call)
    {
        calls << call;
        return true;
    }
};

} // namespace navro::test
