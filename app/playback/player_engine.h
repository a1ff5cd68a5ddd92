#pragma once

#include "app/playback/player.h"
#include "app/playback/player_configuration.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace navro {

// The one media player of the process. create() releases whatever player is held and makes a
// new one, returning an owner token; dispose(token) releases the player only for its owner, so a
// screen that closes after its successor has created a player never releases the successor's.
class PlayerEngine : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<Player>(const PlayerConfiguration &)>;

    struct Created
    {
        quint64 token = 0;
        Player *player = nullptr;
    };

    static PlayerEngine &instance();

    // Tests: how players are made (default: MpvPlayer) and a change to the configuration.
    void setFactory(Factory factory);
    void setConfigurationHook(std::function<void(PlayerConfiguration &)> hook);

    // Disposes the held player, creates a new one with buildPlayerConfiguration() and applies
    // the streaming properties. Throws PlayerError when the player cannot be created.
    QCoro::Task<Created> create();
    // Sets streamingPropertyMap() in order; the first refused property ends the loop silently.
    // Returns how many were applied.
    int applyStreamingProperties(Player &player);
    // Pauses, stops and releases the player when `token` owns it (the first failing step skips
    // the rest; the player is released in every case). Another token: nothing happens. The
    // engine holds no player from then on; the released one may finish going later
    // (Player::retire), never keeping the window from drawing.
    QCoro::Task<void> dispose(quint64 token);

    Player *player() const { return m_player.get(); }
    quint64 owner() const { return m_owner; }
    // The video output surface of the held player (nullptr when none).
    QWidget *createVideoView(QWidget *parent) const;

signals:
    void playerCreated(quint64 token);
    void playerDisposed(quint64 token);

private:
    PlayerEngine();
    void release();
    Factory m_factory;
    std::function<void(PlayerConfiguration &)> m_hook;
    std::unique_ptr<Player> m_player;
    quint64 m_owner = 0;
    quint64 m_nextToken = 1;
};

} // namespace navro
