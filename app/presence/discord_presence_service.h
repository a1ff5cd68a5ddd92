#pragma once

#include "app/presence/discord_activity.h"
#include "app/presence/discord_ipc_exception.h"
#include "app/presence/discord_rpc_client.h"
#include "app/presence/presence_clock.h"
#include "app/presence/presence_content.h"
#include "app/presence/presence_site.h"
#include "app/presence/watch_session.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace navro {
class AuthSession;
} // namespace navro

namespace navro::presence {

// Shows in the user's Discord profile what the user does in the application: the default
// presence ("Browsing the library") while it runs, and a watching presence while the player
// plays. It talks to the Discord desktop client through a new DiscordRpcClient (on a new
// transport) for every attempt, reconnects after 2, 4, 8, … up to 60 s (back to 2 s after a
// READY), sends an activity only when it differs from the one Discord shows, and probes the
// user's avatar once before it shows it. Nothing is ever shown to the user; failures end in a
// diagnostic and, for the connection, a later reconnect. Everything runs on the UI thread.
class DiscordPresenceService : public QObject
{
    Q_OBJECT
public:
    enum class State { unsupported, connecting, ready, failed, stopped };

    static constexpr std::chrono::milliseconds firstBackoff {2000};
    static constexpr std::chrono::milliseconds maxBackoff {60000};
    static constexpr std::chrono::milliseconds pausedRefreshInterval {15000};
    // Drift beyond which the watching timestamps are anchored anew (exactly 2 s does not count).
    static constexpr qint64 driftLimitMicros = 2'000'000;

    using ClientFactory = std::function<DiscordRpcClient *(const QString &clientId)>;
    using ImageProbe = std::function<QCoro::Task<bool>(QString address)>;

    struct Dependencies
    {
        // Makes a new client on a new transport (default: the system's Discord endpoint).
        ClientFactory clientFactory;
        // Default: the real clock.
        PresenceClock *clock = nullptr;
        // Default: one HEAD request (probeImageUrl).
        ImageProbe probe;
        // Default: PresenceSite::fromConfiguration().
        std::optional<PresenceSite> site;
        // The built-in client id (default: the build's default of DISCORD_CLIENT_ID).
        QString fallbackClientId;
        // The configured client id (default: AppEnv::require("DISCORD_CLIENT_ID") at start).
        std::function<QString()> configuredClientId;
    };

    explicit DiscordPresenceService(QObject *parent = nullptr);
    explicit DiscordPresenceService(Dependencies dependencies, QObject *parent = nullptr);
    ~DiscordPresenceService() override;

    // The process-wide instance, created on first use.
    static DiscordPresenceService &instance();

    // Keeps the configured client id and makes the first connection.
    QCoro::Task<void> start();
    // Stores what the next activities show of the user; publishes nothing.
    void setUser(
        std::optional<QString> avatarUrl, bool showUser, std::optional<QString> displayName);
    // What the player reports: whenever playback starts or stops, the duration becomes known or
    // the user seeks. Times in microseconds.
    QCoro::Task<void> setWatching(
        PresenceContent content, qint64 durationMicros, bool playing, qint64 positionMicros);
    // The player closed: back to the default presence.
    QCoro::Task<void> clearWatching();
    QCoro::Task<void> showDefaultPresence();
    // Publishes any activity (unless Discord already shows the same).
    QCoro::Task<void> setActivity(DiscordActivity activity);
    // Forgets what is shown and closes the link (closing the connection clears the presence at
    // Discord); the next activity connects again.
    QCoro::Task<void> clear();
    // Final: cancels the timers and disposes the client; nothing reconnects.
    QCoro::Task<void> shutdown();

    // The values for setUser, read from the session.
    static std::optional<QString> signedInDisplayName(const AuthSession &session);
    static std::optional<QString> signedInAvatarUrl(
        const AuthSession &session, const PresenceSite &site);
    std::optional<QString> signedInAvatarUrl(const AuthSession &session) const
    {
        return signedInAvatarUrl(session, m_site);
    }

    // The configured id when it is all digits, else the fallback.
    static QString resolveClientId(const QString &configured, const QString &fallback);

    State state() const { return m_state; }
    bool hasWatchSession() const { return m_watch.has_value(); }
    const std::optional<WatchSession> &watchSession() const { return m_watch; }
    std::chrono::milliseconds backoff() const { return m_backoff; }
    bool isReconnectPending() const { return m_reconnectTimer != nullptr; }
    bool isPausedRefreshRunning() const { return m_pausedTimer != nullptr; }
    QString clientId() const { return m_clientId; }
    DiscordRpcClient *currentClient() const { return m_client; }
    const std::optional<DiscordActivity> &desiredActivity() const { return m_desired; }
    const std::optional<DiscordActivity> &lastSentActivity() const { return m_lastSent; }
    const PresenceSite &site() const { return m_site; }

    DiscordActivity buildWatchingActivity() const;
    DiscordActivity defaultActivity() const;

signals:
    void stateChanged();

private:
    QCoro::Task<void> connectFirst();
    QCoro::Task<void> connect();
    QCoro::Task<void> tearDownClient(QPointer<DiscordRpcClient> client, QString reason);
    void onClientError(DiscordRpcClient *client, const DiscordIpcException &error);
    void dropClient(bool disposeIt);
    void scheduleReconnect(const QString &reason);
    QCoro::Task<void> ensureConnected();
    QCoro::Task<void> publish(DiscordActivity activity);
    QCoro::Task<void> republishDesired();
    QCoro::Task<void> refreshPresence();
    QCoro::Task<void> updateWatching(qint64 durationMicros, bool playing, qint64 positionMicros);
    void startPausedRefresh();
    void stopPausedRefresh();
    void cancelTimers();
    QCoro::Task<void> closeClient();
    QCoro::Task<void> validateImage(QString address);
    std::optional<QString> presenceSmallImage();
    std::optional<QString> presenceSmallText(const QString &fallback) const;
    void setState(State state);

    Dependencies m_deps;
    PresenceClock &m_clock;
    PresenceSite m_site;
    QPointer<DiscordRpcClient> m_client;
    QMetaObject::Connection m_errorSubscription;
    std::unique_ptr<PresenceTimer> m_reconnectTimer;
    std::unique_ptr<PresenceTimer> m_pausedTimer;
    std::optional<WatchSession> m_watch;
    State m_state = State::unsupported;
    std::optional<DiscordActivity> m_desired;
    std::optional<DiscordActivity> m_lastSent;
    QString m_configuredClientId;
    QString m_clientId;
    bool m_enabled = true;
    // SET_ACTIVITY requests sent and not yet answered.
    int m_publishing = 0;
    std::chrono::milliseconds m_backoff = firstBackoff;
    std::optional<QString> m_userAvatar;
    std::optional<QString> m_userName;
    bool m_showUser = false;
    std::optional<QString> m_discordAvatar;
    QHash<QString, bool> m_imageVerdicts;
    QSet<QString> m_probing;
};

QString toString(DiscordPresenceService::State state);

} // namespace navro::presence
