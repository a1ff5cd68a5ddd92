/*
 * Keeps a Discord presence in step with what the player reports. Callers set a watch session or
 * the default presence; it is built into an activity, stored as the desired one and published if
 * the connection is ready, else a connection is tried and the stored activity goes out once the
 * handshake succeeds. Lost connections are retried with growing delays, and one timer repeats the
 * paused presence. A coroutine that continues after a wait must check that the service still
 * exists and that its client is still the current one, since clear(), shutdown() or an error may
 * have replaced it.
 */
#include "app/presence/discord_presence_service.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/config/app_env.h"
#include "app/core/config/app_env_table.h"
#include "app/media/media_url.h"
#include "app/presence/client_closed_exception.h"
#include "app/presence/discord_ipc_transport.h"
#include "app/presence/discord_log.h"
#include "app/presence/discord_rpc_client.h"
#include "app/presence/discord_rpc_exception.h"
#include "app/presence/discord_timeout_exception.h"
#include "app/presence/image_probe.h"
#include "app/presence/presence_rules.h"

#include <QUrl>
#include <algorithm>

namespace navro::presence {

namespace {

QString fallbackClientIdOf(const DiscordPresenceService::Dependencies &deps)
{
    if (!deps.fallbackClientId.isEmpty())
        return deps.fallbackClientId;
    return compiledAppEnvTable().defaults.discordClientId;
}

// Rounds towards minus infinity, where plain division rounds towards zero: -1500 / 1000 gives -1
// with a remainder, and the differing signs lower it to -2. 1500 stays at 1.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    qint64 quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

// Disposes a client that the service no longer uses, then lets Qt delete it.
QCoro::Task<void> disposeClient(QPointer<DiscordRpcClient> client)
{
    if (!client)
        co_return;
    // A failed disposal is swallowed so that the deletion below still happens. deleteLater() is
    // used because the call can come from a signal that the client is still emitting.
    try {
        co_await client->dispose();
    } catch (...) { }
    if (client)
        client->deleteLater();
}

} // namespace

QString toString(DiscordPresenceService::State state)
{
    switch (state) {
    case DiscordPresenceService::State::unsupported:
        return QStringLiteral("DiscordPresenceState.unsupported");
    case DiscordPresenceService::State::connecting:
        return QStringLiteral("DiscordPresenceState.connecting");
    case DiscordPresenceService::State::ready:
        return QStringLiteral("DiscordPresenceState.ready");
    case DiscordPresenceService::State::failed:
        return QStringLiteral("DiscordPresenceState.failed");
    case DiscordPresenceService::State::stopped:
        return QStringLiteral("DiscordPresenceState.stopped");
    }
    return QString();
}

DiscordPresenceService::DiscordPresenceService(QObject *parent)
    : DiscordPresenceService(Dependencies(), parent)
{ }

// Gaps in the dependencies are filled with the real implementations. The initialisers of m_clock
// and m_site read m_deps, so m_deps has to be declared before them.
DiscordPresenceService::DiscordPresenceService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_clock(m_deps.clock ? *m_deps.clock : PresenceClock::system())
    , m_site(m_deps.site ? *m_deps.site : PresenceSite::fromConfiguration())
{
    if (!m_deps.clientFactory) {
        // The factory keeps a pointer to this object's clock, so it must not be used after the
        // service is gone.
        PresenceClock *clock = &m_clock;
        m_deps.clientFactory = [clock](const QString &clientId) {
            return new DiscordRpcClient(clientId, new DiscordIpcTransport(), *clock);
        };
    }
    if (!m_deps.probe)
        m_deps.probe = probeImageUrl;
    if (!m_deps.configuredClientId)
        m_deps.configuredClientId
            = [] { return AppEnv::require(QStringLiteral("DISCORD_CLIENT_ID")); };
    m_clientId = fallbackClientIdOf(m_deps);
}

DiscordPresenceService::~DiscordPresenceService()
{
    cancelTimers();
    disconnect(m_errorSubscription);
}

DiscordPresenceService &DiscordPresenceService::instance()
{
    // Lives until the process ends.
    static auto *service = new DiscordPresenceService();
    return *service;
}

QString DiscordPresenceService::resolveClientId(const QString &configured, const QString &fallback)
{
    // Blank input selects the fallback; " 123 " becomes "123" and "12a" fails the digit test,
    // which returns the fallback.
    const QString id = configured.trimmed().isEmpty() ? fallback : configured.trimmed();
    // ASCII digits only (checked by hand: this runs on the start path, where compiling a regular
    // expression costs more than the rest of presence's start).
    const bool numeric = !id.isEmpty()
        && std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (numeric)
        return id;
    discordLog(DiscordLogLevel::warning,
        QStringLiteral("DISCORD_CLIENT_ID \"%1\" is not numeric, so Discord would refuse the "
                       "handshake; falling back to %2")
            .arg(id, fallback));
    return fallback;
}

// Writes the state before the signal, so listeners read the new one; setting the same state again
// is silent.
void DiscordPresenceService::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

QCoro::Task<void> DiscordPresenceService::start()
{
    m_configuredClientId = m_deps.configuredClientId().trimmed();
    co_await connectFirst();
}

QCoro::Task<void> DiscordPresenceService::connectFirst()
{
    m_clientId = resolveClientId(m_configuredClientId, fallbackClientIdOf(m_deps));
    setState(State::connecting);
    co_await connect();
}

// Makes one attempt: creates a client, waits for the handshake, then publishes the desired
// activity. A client already present, even one still shaking hands, makes a further call return at
// once, so overlapping calls share one connection.
QCoro::Task<void> DiscordPresenceService::connect()
{
    if (m_client || !m_enabled)
        co_return;
    QPointer<DiscordPresenceService> self(this);
    QPointer<DiscordRpcClient> client = m_deps.clientFactory(m_clientId);
    if (!client)
        co_return;
    // The service owns its clients: a client still open (or still closing) goes with it.
    client->setParent(this);
    m_client = client;
    // Errors of a client that is no longer current are kept away.
    m_errorSubscription = QObject::connect(client.data(), &DiscordRpcClient::errorOccurred, this,
        [this, raw = client.data()](
            const DiscordIpcException &error) { onClientError(raw, error); });

    std::optional<DiscordIdentity> identity;
    std::exception_ptr failure;
    QString reason;
    // The std::exception handler has to stay last, since ClientClosedException and
    // DiscordIpcException derive from it. The handlers that do not return leave identity empty and
    // give a reason for the retry.
    try {
        identity = co_await client->handshake();
    } catch (const ClientClosedException &) {
        // Closed by clear() or shutdown(): whoever closed it decides what follows.
        co_return;
    } catch (const DiscordIpcException &error) {
        reason = error.message();
    } catch (const DiscordRpcException &error) {
        reason = error.message();
    } catch (const DiscordTimeoutException &error) {
        reason = QStringLiteral("handshake timed out (") + error.message() + u')';
    } catch (const std::exception &error) {
        discordLog(DiscordLogLevel::error, QStringLiteral("unexpected connect failure"),
            QString::fromUtf8(error.what()));
        reason = QStringLiteral("unexpected failure");
    }
    if (!self)
        co_return;
    if (!identity) {
        if (client && client->isClosed() && client != m_client)
            co_return;
        co_await tearDownClient(client, reason);
        co_return;
    }
    // The handshake may finish after clear() or shutdown() let go of this client; it must not
    // bring the state back to ready.
    if (client != m_client || m_state == State::stopped)
        co_return;
    // The ready state must be set before republishDesired(), which checks it. The retry delay
    // starts again from the first, and the last sent activity is forgotten because the new
    // connection shows nothing yet.
    setState(State::ready);
    m_backoff = firstBackoff;
    m_discordAvatar = discordAvatarUrl(m_site.discordAvatarOrigin, *identity);
    discordLog(DiscordLogLevel::info, QStringLiteral("connected as ") + identity->username);
    m_lastSent.reset();
    co_await republishDesired();
}

// Lets go of the client before waiting for its disposal, so late errors from it are ignored, and
// plans the retry only after it is disposed.
QCoro::Task<void> DiscordPresenceService::tearDownClient(
    QPointer<DiscordRpcClient> client, QString reason)
{
    if (!client || client != m_client)
        co_return;
    QPointer<DiscordPresenceService> self(this);
    m_client = nullptr;
    disconnect(m_errorSubscription);
    co_await disposeClient(client);
    if (!self)
        co_return;
    scheduleReconnect(reason);
}

void DiscordPresenceService::onClientError(
    DiscordRpcClient *client, const DiscordIpcException &error)
{
    if (client != m_client)
        return;
    // Reacts if the connection was ready or no retry is waiting; otherwise the retry that is
    // already planned is left to run.
    if (m_state == State::ready || !m_reconnectTimer) {
        dropClient(true);
        m_lastSent.reset();
        scheduleReconnect(error.message());
    }
}

void DiscordPresenceService::dropClient(bool disposeIt)
{
    QPointer<DiscordRpcClient> client = m_client;
    m_client = nullptr;
    disconnect(m_errorSubscription);
    if (client && disposeIt)
        detached(disposeClient(client));
}

// Plans a single retry; while one is waiting, further calls change nothing, not even the delay.
// Each planned retry doubles the next delay up to maxBackoff: after a delay of d come 2d and 4d. A
// finished handshake resets it.
void DiscordPresenceService::scheduleReconnect(const QString &reason)
{
    if (!m_enabled || m_state == State::stopped || m_reconnectTimer)
        return;
    const std::chrono::milliseconds delay = m_backoff;
    m_backoff = std::min(m_backoff * 2, maxBackoff);
    discordLog(DiscordLogLevel::info,
        QStringLiteral("reconnecting in %1ms because %2").arg(delay.count()).arg(reason));
    setState(State::connecting);
    QPointer<DiscordPresenceService> self(this);
    m_reconnectTimer = m_clock.startTimer(delay, false, [self] {
        if (!self)
            return;
        // Cleared before connecting, or a failed attempt could not plan the next retry.
        self->m_reconnectTimer.reset();
        detached(self->connect());
    });
}

QCoro::Task<void> DiscordPresenceService::ensureConnected()
{
    if (m_enabled && m_state != State::ready)
        co_await connect();
}

QCoro::Task<void> DiscordPresenceService::publish(DiscordActivity activity)
{
    QPointer<DiscordRpcClient> client = m_client;
    if (!client)
        co_return;
    QPointer<DiscordPresenceService> self(this);
    // Counts publications under way; setActivity() skips an unchanged activity only while this is
    // zero.
    ++m_publishing;
    try {
        co_await client->setActivity(activity.toJson(), activity.toString());
        // Recorded only after Discord's answer and only for the current client; a late answer on a
        // dropped connection must not count as shown on the new one.
        if (self && client && client == m_client)
            m_lastSent = activity;
    } catch (const DiscordRpcException &error) {
        discordLog(DiscordLogLevel::warning,
            QStringLiteral("Discord rejected the activity: ") + error.toString());
    } catch (const DiscordIpcException &error) {
        discordLog(DiscordLogLevel::warning,
            QStringLiteral("lost the connection while publishing: ") + error.toString());
        if (self && client && client == m_client) {
            dropClient(true);
            m_lastSent.reset();
            scheduleReconnect(error.message());
        }
    } catch (const DiscordTimeoutException &) {
        discordLog(
            DiscordLogLevel::warning, QStringLiteral("SET_ACTIVITY was not answered in time"));
    } catch (const ClientClosedException &) {
        // The link was closed on purpose meanwhile.
    } catch (const std::exception &error) {
        discordLog(DiscordLogLevel::error, QStringLiteral("failed to publish presence"),
            QString::fromUtf8(error.what()));
    }
    if (self)
        --m_publishing;
}

QCoro::Task<void> DiscordPresenceService::setActivity(DiscordActivity activity)
{
    // Stored before the state checks, so an activity set while offline is sent by connect() once
    // the handshake is done.
    m_desired = activity;
    if (!m_enabled)
        co_return;
    if (m_state == State::ready) {
        // While an earlier activity still waits for its answer, what Discord shows is not known
        // yet: the new one is sent (else closing the player right after a seek could leave the
        // watching presence shown).
        if (m_publishing == 0 && m_lastSent && sameActivity(*m_lastSent, activity)) {
            discordLog(DiscordLogLevel::debug, QStringLiteral("presence unchanged; not sending"));
            co_return;
        }
        co_await publish(activity);
        co_return;
    }
    co_await ensureConnected();
}

QCoro::Task<void> DiscordPresenceService::republishDesired()
{
    if (m_desired && m_state == State::ready && m_enabled)
        co_await publish(*m_desired);
}

// Rebuilds what is shown so that a newly accepted avatar appears. Without a watch session the
// default presence is rebuilt, and nothing is sent if no activity is desired.
QCoro::Task<void> DiscordPresenceService::refreshPresence()
{
    if (m_state != State::ready || !m_enabled)
        co_return;
    if (m_watch)
        co_await setActivity(buildWatchingActivity());
    else if (m_desired)
        co_await showDefaultPresence();
}

void DiscordPresenceService::setUser(
    std::optional<QString> avatarUrl, bool showUser, std::optional<QString> displayName)
{
    m_userAvatar = std::move(avatarUrl);
    m_showUser = showUser;
    m_userName = std::move(displayName);
}

// Picks the user's own avatar if its probe succeeded. For an address without a verdict it starts
// the probe and meanwhile offers the Discord avatar; validateImage() refreshes the presence when
// the probe succeeds. A rejected address also falls back to the Discord avatar.
std::optional<QString> DiscordPresenceService::presenceSmallImage()
{
    if (!m_showUser)
        return std::nullopt;
    const QString avatar = m_userAvatar.value_or(QString()).trimmed();
    // Only addresses on the application's own image hosts are probed; others count as not
    // public.
    if (isPublicHttpsImageUrl(avatar) && isProbeableImageUrl(avatar, m_site.imageHosts)) {
        const auto verdict = m_imageVerdicts.constFind(avatar);
        if (verdict != m_imageVerdicts.constEnd() && *verdict)
            return avatar;
        if (verdict == m_imageVerdicts.constEnd())
            detached(validateImage(avatar));
    }
    if (isPublicHttpsImageUrl(m_discordAvatar))
        return m_discordAvatar->trimmed();
    return std::nullopt;
}

std::optional<QString> DiscordPresenceService::presenceSmallText(const QString &fallback) const
{
    if (!m_showUser)
        return std::nullopt;
    const QString name = m_userName.value_or(QString()).trimmed();
    return name.isEmpty() ? fallback : name;
}

QCoro::Task<void> DiscordPresenceService::validateImage(QString address)
{
    // A stored verdict, good or bad, or a probe under way ends the call, so building the activity
    // repeatedly does not start repeated probes.
    if (m_imageVerdicts.contains(address) || m_probing.contains(address))
        co_return;
    QPointer<DiscordPresenceService> self(this);
    m_probing.insert(address);
    bool verdict = false;
    try {
        verdict = co_await m_deps.probe(address);
    } catch (...) {
        verdict = false;
    }
    if (!self)
        co_return;
    // Stored before the refresh, which reads the small image again and has to find the verdict.
    m_imageVerdicts.insert(address, verdict);
    m_probing.remove(address);
    if (verdict)
        co_await refreshPresence();
}

// The same activity key counts as the same session and only updates its timing, keeping the stored
// content. Another key replaces the session and anchors its position to the present time.
QCoro::Task<void> DiscordPresenceService::setWatching(
    PresenceContent content, qint64 durationMicros, bool playing, qint64 positionMicros)
{
    const qint64 now = m_clock.nowMicros();
    if (m_watch && activityKey(m_watch->content) == activityKey(content)) {
        co_await updateWatching(durationMicros, playing, positionMicros);
        co_return;
    }
    QPointer<DiscordPresenceService> self(this);
    m_watch = WatchSession {content, durationMicros, playing, positionMicros, now};
    stopPausedRefresh();
    co_await setActivity(buildWatchingActivity());
    if (self)
        startPausedRefresh();
}

QCoro::Task<void> DiscordPresenceService::updateWatching(
    qint64 durationMicros, bool playing, qint64 positionMicros)
{
    if (!m_watch)
        co_return;
    const qint64 now = m_clock.nowMicros();
    if (durationMicros > 0 && durationMicros != m_watch->durationMicros)
        m_watch->durationMicros = durationMicros;
    // Computed before the playing flag changes, so the reported position is compared with what the
    // old state predicts.
    const qint64 expected = m_watch->currentPosition(now);
    const qint64 drift = std::abs(positionMicros - expected);
    const bool resumed = !m_watch->playing && playing;
    m_watch->playing = playing;
    // Small drift keeps the old anchor and position, so ordinary progress reports do not re-anchor
    // the session. A jump beyond the limit, or a resume, sets both: 60 s expected and 300 s
    // reported is a drift of 240,000,000 microseconds.
    if (drift > driftLimitMicros || resumed) {
        m_watch->positionMicros = positionMicros;
        m_watch->anchorMicros = now;
    }
    QPointer<DiscordPresenceService> self(this);
    stopPausedRefresh();
    co_await setActivity(buildWatchingActivity());
    if (self)
        startPausedRefresh();
}

DiscordActivity DiscordPresenceService::buildWatchingActivity() const
{
    DiscordActivity activity;
    if (!m_watch)
        return activity;
    const PresenceContent &content = m_watch->content;
    activity.details = presenceDetails(content);
    activity.state = presenceStateLine(content);
    activity.kind = DiscordActivityKind::watching;
    activity.largeImage = largeImageFor(content.image);
    activity.largeText = content.title;
    // Reading the small image may start the avatar's probe.
    auto *self = const_cast<DiscordPresenceService *>(this);
    activity.smallImage = self->presenceSmallImage();
    activity.smallText = presenceSmallText(QStringLiteral("Watching on Navro"));
    // An unknown duration (zero or less) leaves both times out. Otherwise microseconds become
    // milliseconds: a start of 1,500,999 gives 1500, and a duration of 90,000,000 puts the end at
    // 91,500.
    if (m_watch->durationMicros > 0) {
        const qint64 start = floorDiv(m_watch->startMicros(), 1000);
        activity.startMs = start;
        activity.endMs = start + floorDiv(m_watch->durationMicros, 1000);
    }
    activity.buttons = keepValidButtons(watchButtons(m_site.webSite, content));
    return activity;
}

DiscordActivity DiscordPresenceService::defaultActivity() const
{
    DiscordActivity activity;
    activity.details = QStringLiteral("Browsing the library");
    activity.state = QStringLiteral("Navro Zuzad");
    activity.kind = DiscordActivityKind::playing;
    activity.largeImage = appLogoImage;
    activity.largeText = QStringLiteral("Navro Zuzad");
    auto *self = const_cast<DiscordPresenceService *>(this);
    activity.smallImage = self->presenceSmallImage();
    activity.smallText = presenceSmallText(QStringLiteral("Signed in"));
    activity.buttons = keepValidButtons({{QStringLiteral("Open Navro"), m_site.webSite}});
    return activity;
}

QCoro::Task<void> DiscordPresenceService::showDefaultPresence()
{
    m_watch.reset();
    stopPausedRefresh();
    co_await setActivity(defaultActivity());
}

// Starts the repeated sending for a paused session on a ready connection; the old timer is dropped
// first, so at most one runs.
void DiscordPresenceService::startPausedRefresh()
{
    stopPausedRefresh();
    if (!m_watch || m_watch->playing || m_state != State::ready)
        return;
    QPointer<DiscordPresenceService> self(this);
    m_pausedTimer = m_clock.startTimer(pausedRefreshInterval, true, [self] {
        if (!self)
            return;
        if (!self->m_watch || self->m_watch->playing) {
            self->stopPausedRefresh();
            return;
        }
        // Goes to publish() directly, since setActivity() would skip an activity equal to the last
        // one sent.
        detached(self->publish(self->buildWatchingActivity()));
    });
}

void DiscordPresenceService::stopPausedRefresh()
{
    m_pausedTimer.reset();
}

void DiscordPresenceService::cancelTimers()
{
    stopPausedRefresh();
    m_reconnectTimer.reset();
}

QCoro::Task<void> DiscordPresenceService::clearWatching()
{
    if (!m_watch)
        co_return;
    m_watch.reset();
    stopPausedRefresh();
    co_await showDefaultPresence();
}

// Forgets both the session and the desired activity before closing, so a later connection has
// nothing old to publish. With the timers gone, the next connection comes from a new setActivity()
// or start().
QCoro::Task<void> DiscordPresenceService::clear()
{
    m_watch.reset();
    m_desired.reset();
    cancelTimers();
    co_await closeClient();
}

QCoro::Task<void> DiscordPresenceService::closeClient()
{
    // The client goes at once, so nothing is published on it while it closes; closing the
    // connection is what clears the presence at Discord.
    QPointer<DiscordRpcClient> client = m_client;
    m_client = nullptr;
    disconnect(m_errorSubscription);
    m_lastSent.reset();
    // The failed state, unlike stopped, leaves the way open: ensureConnected() may connect again
    // from it.
    setState(State::failed);
    if (!client)
        co_return;
    try {
        if (!client->isDisposed())
            co_await client->close();
    } catch (const DiscordIpcException &error) {
        discordLog(DiscordLogLevel::debug,
            QStringLiteral("could not clear presence: ") + error.toString());
    } catch (const std::exception &error) {
        discordLog(DiscordLogLevel::debug,
            QStringLiteral("clearing presence failed: ") + QString::fromUtf8(error.what()));
    }
    co_await disposeClient(client);
}

// Disabled and stopped before the client is disposed, so neither connect() nor scheduleReconnect()
// starts anything while the disposal runs.
QCoro::Task<void> DiscordPresenceService::shutdown()
{
    cancelTimers();
    m_watch.reset();
    m_desired.reset();
    m_enabled = false;
    setState(State::stopped);
    QPointer<DiscordRpcClient> client = m_client;
    m_client = nullptr;
    disconnect(m_errorSubscription);
    if (client)
        co_await disposeClient(client);
    discordLog(DiscordLogLevel::info, QStringLiteral("shut down"));
}

// Prefers the display name, then the username. The username "user" in any letter case counts as no
// name, so " User " gives no result.
std::optional<QString> DiscordPresenceService::signedInDisplayName(const AuthSession &session)
{
    if (!session.isAuthenticated() || !session.state().user)
        return std::nullopt;
    const User &user = *session.state().user;
    const QString display = user.displayName.value_or(QString()).trimmed();
    if (!display.isEmpty())
        return display;
    const QString username = user.username.trimmed();
    if (username.isEmpty() || username.toLower() == QLatin1String("user"))
        return std::nullopt;
    return username;
}

// Gives no address when signed out, without a user or when the avatar does not resolve; an address
// already on https passes through unchanged.
std::optional<QString> DiscordPresenceService::signedInAvatarUrl(
    const AuthSession &session, const PresenceSite &site)
{
    if (!session.isAuthenticated())
        return std::nullopt;
    const std::optional<User> &user = session.state().user;
    const std::optional<QString> resolved
        = user ? ui::resolveAvatarUrl(user->avatar) : std::nullopt;
    if (!resolved || resolved->isEmpty())
        return std::nullopt;
    QString url = *resolved;
    if (url.startsWith(QLatin1String("http://"))) {
        const QString host = QUrl(url).host().toLower();
        for (const QString &domain : site.serviceDomains) {
            if (!domain.isEmpty() && !host.isEmpty() && host.endsWith(domain.toLower())) {
                url.replace(0, 7, QStringLiteral("https://"));
                break;
            }
        }
    }
    return url;
}

} // namespace navro::presence
