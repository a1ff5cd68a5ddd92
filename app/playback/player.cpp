/*
 * Keeps the player state that the engine implementations report and tells listeners about changes.
 * Each update method drops a value equal to the stored one and stores a new one before emitting,
 * so a slot that reads the getter already sees it. Listeners therefore hear of changes only and
 * must read the starting state themselves.
 */
#include "app/playback/player.h"

namespace navro {

QList<PlayerTrack> Player::subtitleTracks() const
{
    QList<PlayerTrack> subs;
    for (const PlayerTrack &track : m_tracks) {
        if (track.type == QLatin1String("sub"))
            subs.append(track);
    }
    return subs;
}

void Player::updatePosition(std::chrono::microseconds value)
{
    if (value == m_position)
        return;
    m_position = value;
    emit positionChanged(value);
}

void Player::updateDuration(std::chrono::microseconds value)
{
    if (value == m_duration)
        return;
    m_duration = value;
    emit durationChanged(value);
}

void Player::updatePlaying(bool value)
{
    if (value == m_playing)
        return;
    m_playing = value;
    emit playingChanged(value);
}

void Player::updateBuffering(bool value)
{
    if (value == m_buffering)
        return;
    m_buffering = value;
    emit bufferingChanged(value);
}

void Player::updateSubtitle(const QStringList &lines)
{
    if (lines == m_subtitleLines)
        return;
    m_subtitleLines = lines;
    emit subtitleChanged(lines);
}

// The list and the selection share one signal, so a new selection in an unchanged list is
// announced too.
void Player::updateTracks(const QList<PlayerTrack> &tracks, const QString &selectedSubtitle)
{
    if (tracks == m_tracks && selectedSubtitle == m_selectedSubtitle)
        return;
    m_tracks = tracks;
    m_selectedSubtitle = selectedSubtitle;
    emit tracksChanged();
}

void Player::updateCompleted(bool value)
{
    if (value == m_completed)
        return;
    m_completed = value;
    emit completedChanged(value);
}

} // namespace navro
