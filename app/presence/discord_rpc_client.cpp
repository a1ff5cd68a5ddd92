/*
 * Runs one Discord RPC session over one transport: it opens the transport, sends the handshake,
 * then publishes activities as SET_ACTIVITY commands. Incoming frames pass through onFrame to
 * onMessage, which settles either the handshake result or the pending command with the same nonce,
 * and the coroutine waiting on that result resumes. The handshake must have settled before
 * setActivity is called, and a closed client cannot shake hands again. Since a wait can outlive
 * the client, the coroutines then rely on a QPointer or on locals.
 */
#include "app/presence/discord_rpc_client.h"

#include "app/presence/client_closed_exception.h"
#include "app/presence/discord_log.h"
#include "app/presence/discord_rpc_exception.h"
#include "app/presence/discord_timeout_exception.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace navro::presence {

DiscordRpcClient::DiscordRpcClient(
    const QString &clientId, DiscordIpcTransport *transport, PresenceClock &clock, QObject *parent)
    : QObject(parent)
    , m_clientId(clientId)
    , m_transport(transport)
    , m_clock(clock)
{
    // Takes ownership through the QObject tree, so the transport must live in the client's thread.
    // A null transport is accepted here; handshake() then ends in ClientClosedException.
    if (transport)
        transport->setParent(this);
}

DiscordRpcClient::~DiscordRpcClient()
{
    // Nobody may wait for ever on a client that is gone.
    m_handshakeTimer.reset();
    m_handshakeResult.reject(ClientClosedException());
    // Emptied before rejecting, because a setActivity that resumes calls removePending, which must
    // not change the hash being walked.
    const auto pending = std::exchange(m_pending, {});
    for (auto command : pending)
        command.completion.reject(ClientClosedException());
}

QCoro::Task<DiscordIdentity> DiscordRpcClient::handshake()
{
    if (m_disposed)
        throw DiscordRpcException(QStringLiteral("client has been disposed"));
    if (!m_transport || m_closed)
        throw ClientClosedException();
    QPointer<DiscordRpcClient> self(this);
    DiscordIpcTransport *transport = m_transport;
    // Subscribed before open(), so that a frame or error arriving while the transport opens is not
    // lost.
    m_frameSubscription
        = connect(transport, &DiscordIpcTransport::frameReceived, this, &DiscordRpcClient::onFrame);
    m_errorSubscription = connect(
        transport, &DiscordIpcTransport::errorOccurred, this, &DiscordRpcClient::onTransportError);
    // This copy shares its outcome with the member, so the last wait does not need the client to
    // stay alive.
    const OneShot<DiscordIdentity> result = m_handshakeResult;

    // The exception is carried out of the handler because C++ forbids co_await inside a catch
    // block, and release() has to be awaited.
    std::exception_ptr failure;
    try {
        co_await transport->open();
    } catch (const DiscordIpcException &) {
        failure = std::current_exception();
    }
    if (!self)
        throw ClientClosedException();
    if (failure) {
        // Read before release() suspends, since the client may be gone afterwards. If close() ran
        // during open(), the caller gets ClientClosedException instead of the transport's error.
        const bool closed = m_closed;
        co_await release();
        if (closed)
            throw ClientClosedException();
        std::rethrow_exception(failure);
    }
    if (m_closed)
        throw ClientClosedException();

    // The limit starts only once the transport is open: if open() takes 3 s, a timeout comes about
    // 11 s after the call. Expiry only rejects the result; the transport stays open until close()
    // or dispose().
    m_handshakeTimer = m_clock.startTimer(handshakeLimit, false, [this] {
        m_handshakeTimer.reset();
        if (m_handshakeResult.isOpen())
            failHandshake(std::make_exception_ptr(
                DiscordTimeoutException(QStringLiteral("Discord did not complete the handshake in "
                                                       "8s"))));
    });
    try {
        transport->send(IpcOpcode::handshake,
            QJsonObject {{QStringLiteral("v"), 1}, {QStringLiteral("client_id"), m_clientId}});
    } catch (const DiscordIpcException &) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await release();
        std::rethrow_exception(failure);
    }
    discordLog(
        DiscordLogLevel::debug, QStringLiteral("handshake sent for application ") + m_clientId);
    co_return co_await result.wait();
}

void DiscordRpcClient::onFrame(const IpcFrame &frame)
{
    switch (frame.opcode) {
    case IpcOpcode::frame:
        onMessage(frame.payload);
        break;
    case IpcOpcode::close:
        // This settles the handshake only. Commands already sent keep waiting for a transport
        // error, their own time limit or dispose().
        failHandshake(std::make_exception_ptr(
            DiscordRpcException(QStringLiteral("Discord closed the connection"))));
        break;
    case IpcOpcode::ping:
        answerPing(frame);
        break;
    case IpcOpcode::handshake:
    case IpcOpcode::pong:
        break;
    }
}

void DiscordRpcClient::onMessage(const QJsonObject &payload)
{
    const QJsonValue evtValue = payload.value(QLatin1String("evt"));
    const QString evt = evtValue.isString() ? evtValue.toString() : QString();
    if (evt == QLatin1String("READY")) {
        onReady(payload);
        return;
    }
    if (evt == QLatin1String("DISCONNECTED")) {
        failHandshake(std::make_exception_ptr(
            DiscordRpcException(QStringLiteral("Discord reported a disconnect"))));
        return;
    }
    const QJsonValue nonceValue = payload.value(QLatin1String("nonce"));
    if (!nonceValue.isString())
        return;
    const auto found = m_pending.find(nonceValue.toString());
    if (found == m_pending.end()) {
        discordLog(
            DiscordLogLevel::debug, QStringLiteral("response for an unknown nonce; ignoring"));
        return;
    }
    // Copied out first, because settling it can resume setActivity, which removes the entry and
    // would leave the iterator dangling. The entry is not erased here for the same reason:
    // setActivity does that.
    OneShot<bool> completion = found->completion;
    // Whatever event the reply carries, or none, counts as success unless it is ERROR.
    if (evt != QLatin1String("ERROR")) {
        completion.resolve(true);
        return;
    }
    const QJsonValue data = payload.value(QLatin1String("data"));
    std::optional<int> code;
    QString message = QStringLiteral("Discord rejected the command");
    if (data.isObject()) {
        // Code and message are taken only when they have the expected JSON type: a numeric 4000 is
        // kept, while the string "4000" leaves the code empty.
        const QJsonValue codeValue = data.toObject().value(QLatin1String("code"));
        if (codeValue.isDouble())
            code = codeValue.toInt();
        const QJsonValue messageValue = data.toObject().value(QLatin1String("message"));
        if (messageValue.isString())
            message = messageValue.toString();
    }
    completion.reject(DiscordRpcException(message, code));
}

void DiscordRpcClient::onReady(const QJsonObject &payload)
{
    // A second READY, or one that arrives after the timeout, is ignored.
    if (!m_handshakeResult.isOpen())
        return;
    m_handshakeTimer.reset();
    const QJsonValue data = payload.value(QLatin1String("data"));
    const QJsonValue user
        = data.isObject() ? data.toObject().value(QLatin1String("user")) : QJsonValue();
    if (!user.isObject()) {
        failHandshake(std::make_exception_ptr(
            DiscordRpcException(QStringLiteral("READY did not identify a user"))));
        return;
    }
    const DiscordIdentity identity = DiscordIdentity::fromUser(user.toObject());
    discordLog(DiscordLogLevel::debug, QStringLiteral("ready as ") + identity.username);
    m_handshakeResult.resolve(identity);
}

void DiscordRpcClient::failHandshake(std::exception_ptr error)
{
    m_handshakeTimer.reset();
    m_handshakeResult.reject(std::move(error));
}

void DiscordRpcClient::onTransportError(const DiscordIpcException &error)
{
    // The handshake waiter is failed first, then listeners are told, and pending commands are
    // rejected last, from a detached hash.
    failHandshake(std::make_exception_ptr(error));
    if (!m_errorsClosed)
        emit errorOccurred(error);
    const auto pending = std::exchange(m_pending, {});
    for (auto command : pending)
        command.completion.reject(error);
}

void DiscordRpcClient::requireReady() const
{
    if (m_disposed)
        throw DiscordRpcException(QStringLiteral("client has been disposed"));
    // Tests only that the handshake has settled; a missing transport is caught later, when
    // sending.
    if (m_handshakeResult.isOpen())
        throw DiscordRpcException(QStringLiteral("cannot send before READY"));
}

QString DiscordRpcClient::nextNonce()
{
    // Process id, counter and random number, such as 4120-3-2871905533. The counter alone keeps
    // nonces distinct within this client.
    const QString nonce = QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(m_nonceCounter) + u'-'
        + QString::number(QRandomGenerator::global()->generate());
    ++m_nonceCounter;
    return nonce;
}

void DiscordRpcClient::removePending(const QString &nonce)
{
    m_pending.remove(nonce);
}

QCoro::Task<void> DiscordRpcClient::setActivity(QJsonObject activity, QString description)
{
    requireReady();
    const QString nonce = nextNonce();
    const QJsonObject args {{QStringLiteral("activity"), activity},
        {QStringLiteral("pid"), static_cast<qint64>(QCoreApplication::applicationPid())}};
    PendingCommand command;
    QPointer<DiscordRpcClient> self(this);
    // The callback looks the command up again by nonce, so it does nothing if the client is gone
    // or the entry was already removed.
    command.timer = m_clock.startTimer(commandLimit, false, [self, nonce] {
        if (!self)
            return;
        const auto found = self->m_pending.find(nonce);
        if (found == self->m_pending.end())
            return;
        OneShot<bool> completion = found->completion;
        self->m_pending.erase(found);
        completion.reject(
            DiscordTimeoutException(QStringLiteral("SET_ACTIVITY was not answered within 10s")));
    });
    const OneShot<bool> completion = command.completion;
    // Registered before sending, so that a reply finds its entry however early it comes.
    m_pending.insert(nonce, command);
    try {
        if (!m_transport)
            throw DiscordIpcException(QStringLiteral("cannot send: the IPC connection is closed"));
        m_transport->send(IpcOpcode::frame,
            QJsonObject {{QStringLiteral("cmd"), QStringLiteral("SET_ACTIVITY")},
                {QStringLiteral("args"), args}, {QStringLiteral("nonce"), nonce}});
    } catch (const DiscordIpcException &) {
        removePending(nonce);
        throw;
    }
    std::exception_ptr failure;
    try {
        // Ends on a reply, the time limit, a transport error, disposal or destruction of the
        // client. The failure is held back so the entry is removed on every outcome.
        co_await completion.wait();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->removePending(nonce);
    if (failure)
        std::rethrow_exception(failure);
    discordLog(DiscordLogLevel::debug,
        QStringLiteral("activity published: ") + description + QStringLiteral(" | assets: ")
            + QString::fromUtf8(QJsonDocument(activity.value(QLatin1String("assets")).toObject())
                                    .toJson(QJsonDocument::Compact)));
}

void DiscordRpcClient::answerPing(const IpcFrame &frame)
{
    // Runs inside a signal handler, and Qt does not support exceptions leaving a slot, so a failed
    // send is only logged.
    try {
        if (!m_transport)
            throw DiscordIpcException(QStringLiteral("cannot send: the IPC connection is closed"));
        m_transport->send(IpcOpcode::pong, frame.payload);
        discordLog(DiscordLogLevel::debug, QStringLiteral("answered keepalive"));
    } catch (const DiscordIpcException &error) {
        discordLog(DiscordLogLevel::debug,
            QStringLiteral("could not answer keepalive: ") + error.toString());
    }
}

QCoro::Task<void> DiscordRpcClient::close()
{
    if (m_disposed || m_closed)
        co_return;
    // Set before anything suspends, so a second close() returns at once, without waiting for the
    // first to finish. Pending commands are not rejected here; dispose() does that.
    m_closed = true;
    // A handshake still waiting ends now; whoever closed the client decides what follows.
    failHandshake(std::make_exception_ptr(ClientClosedException()));
    if (m_transport && m_transport->isAttached() && !m_transport->isClosing()) {
        try {
            m_transport->send(IpcOpcode::close, QJsonObject());
        } catch (const DiscordIpcException &error) {
            discordLog(DiscordLogLevel::debug,
                QStringLiteral("close frame not sent: ") + error.toString());
        }
    }
    co_await release();
    discordLog(DiscordLogLevel::debug, QStringLiteral("session closed"));
}

QCoro::Task<void> DiscordRpcClient::release()
{
    m_handshakeTimer.reset();
    // Disconnected before closing, so nothing the transport emits while it shuts down reaches this
    // client.
    disconnect(m_frameSubscription);
    disconnect(m_errorSubscription);
    QPointer<DiscordIpcTransport> transport = m_transport;
    if (transport)
        co_await transport->close();
}

QCoro::Task<void> DiscordRpcClient::dispose()
{
    QPointer<DiscordRpcClient> self(this);
    // Returns immediately if the client was already closed, and the steps below still run.
    co_await close();
    if (!self)
        co_return;
    m_disposed = true;
    m_errorsClosed = true;
    const auto pending = std::exchange(m_pending, {});
    for (auto command : pending)
        command.completion.reject(ClientClosedException());
}

} // namespace navro::presence
