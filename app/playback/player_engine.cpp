/*
 * Keeps one media player at a time and hands it out by owner token. create() goes through
 * release() before it makes the new player, so playerDisposed for an old one comes before
 * playerCreated. Tokens count up from 1 and 0 means no owner, so a late dispose() with an old
 * token finds no match and does nothing.
 */
#include "app/playback/player_engine.h"

#include "app/playback/heap_trimmer.h"
#include "app/playback/mpv_player.h"
#include "app/playback/video_engine.h"
#include "app/playback/video_module.h"

#include <QCoreApplication>

namespace navro {

namespace {
// The engine is a child of the application object and is deleted with it; the QPointer then turns
// null instead of dangling.
QPointer<PlayerEngine> g_engine;
}

PlayerEngine::PlayerEngine()
    : QObject(QCoreApplication::instance())
{ }

PlayerEngine &PlayerEngine::instance()
{
    if (!g_engine)
        g_engine = new PlayerEngine;
    return *g_engine;
}

void PlayerEngine::setFactory(Factory factory)
{
    m_factory = std::move(factory);
}

void PlayerEngine::setConfigurationHook(std::function<void(PlayerConfiguration &)> hook)
{
    m_hook = std::move(hook);
}

void PlayerEngine::release()
{
    if (!m_player)
        return;
    const quint64 owner = m_owner;
    // The engine's own player and token are cleared before the steps below, so slots of
    // playerDisposed already see an engine that holds no player.
    Player *player = m_player.release();
    m_owner = 0;
    // Pause, stop, release: the first failure skips the rest of the steps, not the release.
    if (player->pause())
        player->stop();
    // It may finish going after this returns (without keeping the window from drawing).
    player->setParent(this);
    player->retire();
    HeapTrimmer::trimSoon();
    emit playerDisposed(owner);
}

QCoro::Task<PlayerEngine::Created> PlayerEngine::create()
{
    if (!m_factory && !VideoModule::loaded()) {
        // The first player of the process: libmpv's libraries load off the UI thread.
        QPointer<PlayerEngine> self(this);
        co_await loadVideoEngineOffThread();
        // The engine may be destroyed during the wait, so no member is touched again until self is
        // known to be alive.
        if (!self)
            throw PlayerError(QStringLiteral("the player was closed"));
    }
    release();
    PlayerConfiguration configuration = buildPlayerConfiguration();
    if (m_hook)
        m_hook(configuration);
    std::unique_ptr<Player> player
        = m_factory ? m_factory(configuration) : std::make_unique<MpvPlayer>(configuration);
    if (!player)
        throw PlayerError(QStringLiteral("the video engine could not create a player"));
    m_player = std::move(player);
    m_owner = m_nextToken++;
    applyStreamingProperties(*m_player);
    emit playerCreated(m_owner);
    co_return Created {m_owner, m_player.get()};
}

int PlayerEngine::applyStreamingProperties(Player &player)
{
    int applied = 0;
    for (const auto &[name, value] : streamingPropertyMap()) {
        if (!player.setProperty(name, value))
            break;
        ++applied;
    }
    return applied;
}

QCoro::Task<void> PlayerEngine::dispose(quint64 token)
{
    if (token != 0 && token == m_owner)
        release();
    co_return;
}

QWidget *PlayerEngine::createVideoView(QWidget *parent) const
{
    return m_player ? m_player->createVideoView(parent) : nullptr;
}

} // namespace navro
