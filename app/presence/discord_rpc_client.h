#pragma once

#include "app/presence/discord_identity.h"
#include "app/presence/discord_ipc_exception.h"
#include "app/presence/discord_ipc_transport.h"
#include "app/presence/one_shot.h"
#include "app/presence/presence_clock.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

namespace navro::presence {

// One RPC conversation with the Discord desktop client over one transport (which it owns): the
// handshake up to READY, SET_ACTIVITY commands matched to their replies by nonce, pongs for
// pings, and the close. A client is never reconnected; the presence service makes a new one.
// Closing a client ends an open handshake and, once disposed, every command still waiting, with
// ClientClosedException.
class DiscordRpcClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds handshakeLimit {8000};
    static constexpr std::chrono::milliseconds commandLimit {10000};

    DiscordRpcClient(const QString &clientId, DiscordIpcTransport *transport,
        PresenceClock &clock = PresenceClock::system(), QObject *parent = nullptr);
    ~DiscordRpcClient() override;

    // Opens the transport, sends the handshake and gives the identity of READY. Throws
    // DiscordIpcException, DiscordRpcException or DiscordTimeoutException.
    virtual QCoro::Task<DiscordIdentity> handshake();
    // Sends SET_ACTIVITY with the activity object and waits for Discord's answer.
    virtual QCoro::Task<void> setActivity(QJsonObject activity, QString description = {});
    // Sends the close frame once and lets go of the transport.
    virtual QCoro::Task<void> close();
    // Closes, marks the client disposed and ends its error stream.
    virtual QCoro::Task<void> dispose();

    QString clientId() const { return m_clientId; }
    bool isClosed() const { return m_closed; }
    bool isDisposed() const { return m_disposed; }

protected:
    // For test doubles that script the conversation.
    void markClosed() { m_closed = true; }
    void markDisposed() { m_disposed = true; }

public:
    DiscordIpcTransport *transport() const { return m_transport; }

    // The nonce of the next command: process id, "-", counter, "-", a random 32-bit number.
    QString nextNonce();

signals:
    // The stream of the transport's errors, repeated.
    void errorOccurred(const navro::presence::DiscordIpcException &error);

private:
    struct PendingCommand
    {
        OneShot<bool> completion;
        std::shared_ptr<PresenceTimer> timer;
    };

    void onFrame(const IpcFrame &frame);
    void onMessage(const QJsonObject &payload);
    void onReady(const QJsonObject &payload);
    void failHandshake(std::exception_ptr error);
    void onTransportError(const DiscordIpcException &error);
    void requireReady() const;
    void answerPing(const IpcFrame &frame);
    QCoro::Task<void> release();
    void removePending(const QString &nonce);

    QString m_clientId;
    QPointer<DiscordIpcTransport> m_transport;
    PresenceClock &m_clock;
    qint64 m_nonceCounter = 0;
    bool m_closed = false;
    bool m_disposed = false;
    bool m_errorsClosed = false;
    QHash<QString, PendingCommand> m_pending;
    OneShot<DiscordIdentity> m_handshakeResult;
    std::unique_ptr<PresenceTimer> m_handshakeTimer;
    QMetaObject::Connection m_frameSubscription;
    QMetaObject::Connection m_errorSubscription;
};

} // namespace navro::presence
