/*
 * Plays the server end of Discord's IPC conversation for one client at a time. Bytes from the
 * current socket go through a frame decoder, and complete frames are handled by opcode: recorded,
 * logged, announced by a signal or answered, as the public switches allow. Everything that arrives
 * comes through Qt's event loop, so a caller has to keep that loop turning. The switches are read
 * when a frame is handled, so changing one affects later frames and does not supply an answer that
 * was skipped. A new client replaces the old one and gets a fresh decoder.
 */
#include "fake_discord_peer.h"

#include <QFile>
#include <QJsonDocument>

namespace navro::test {

FakeDiscordPeer::FakeDiscordPeer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &FakeDiscordPeer::onNewConnection);
}

FakeDiscordPeer::~FakeDiscordPeer()
{
    m_server.close();
}

bool FakeDiscordPeer::listen(const QString &path)
{
    // On Unix a socket file left by an earlier run would make listen() fail with the address in
    // use.
    QLocalServer::removeServer(path);
    m_path = path;
    // The access option takes effect when the socket is created, so it has to precede listen().
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    const bool ok = m_server.listen(path);
    write(ok ? QString(QStringLiteral("listening at ") + path)
             : QString(QStringLiteral("cannot listen at ") + path + QStringLiteral(": ")
                 + m_server.errorString()));
    return ok;
}

void FakeDiscordPeer::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (m_client) {
            m_client->abort();
            m_client->deleteLater();
        }
        m_client = socket;
        // A partial frame from the previous client must not be joined to the first bytes of this
        // one.
        m_decoder = presence::IpcFrameDecoder();
        ++connections;
        connect(socket, &QLocalSocket::readyRead, this, &FakeDiscordPeer::onReadyRead);
        // The lambda frees the socket it was made for, whatever m_client holds by then. Deletion
        // is deferred because the socket is still emitting this signal.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            write(QStringLiteral("client disconnected"));
            socket->deleteLater();
            emit clientGone();
        });
        write(QStringLiteral("client connected"));
        emit clientConnected();
    }
}

void FakeDiscordPeer::onReadyRead()
{
    auto *socket = qobject_cast<QLocalSocket *>(sender());
    if (!socket || socket != m_client)
        return;
    m_decoder.append(socket->readAll());
    // Complete frames are handled before the framing check, so those that came ahead of garbage
    // still count.
    for (const presence::IpcFrame &frame : m_decoder.takeFrames())
        onFrame(frame);
    if (m_decoder.framingLost()) {
        write(QStringLiteral("framing lost; dropping the client"));
        dropClient();
    }
}

void FakeDiscordPeer::onFrame(const presence::IpcFrame &frame)
{
    switch (frame.opcode) {
    case presence::IpcOpcode::handshake: {
        handshakes.append(frame.payload);
        write(QStringLiteral("handshake from application ")
            + frame.payload.value(QLatin1String("client_id")).toString());
        emit handshakeReceived();
        if (answerHandshake) {
            const QJsonObject user {{QStringLiteral("id"), QStringLiteral("80351110224678912")},
                {QStringLiteral("username"), QStringLiteral("nelly")},
                {QStringLiteral("discriminator"), QStringLiteral("0")},
                {QStringLiteral("avatar"), QStringLiteral("8342729096ea3675442027381ff50dfe")}};
            sendFrame(presence::IpcOpcode::frame,
                QJsonObject {{QStringLiteral("cmd"), QStringLiteral("DISPATCH")},
                    {QStringLiteral("data"),
                        QJsonObject {{QStringLiteral("v"), 1}, {QStringLiteral("user"), user}}},
                    {QStringLiteral("evt"), QStringLiteral("READY")}});
        }
        break;
    }
    case presence::IpcOpcode::frame: {
        const QString cmd = frame.payload.value(QLatin1String("cmd")).toString();
        const QString nonce = frame.payload.value(QLatin1String("nonce")).toString();
        if (cmd != QLatin1String("SET_ACTIVITY")) {
            write(QStringLiteral("command ") + cmd);
            break;
        }
        // toObject() turns a missing or null value into an empty object, so a cleared presence is
        // recorded as {}.
        const QJsonObject activity = frame.payload.value(QLatin1String("args"))
                                         .toObject()
                                         .value(QLatin1String("activity"))
                                         .toObject();
        activities.append(activity);
        lastNonce = nonce;
        write(QStringLiteral("SET_ACTIVITY ")
            + QString::fromUtf8(QJsonDocument(activity).toJson(QJsonDocument::Compact)));
        emit activityReceived(activity);
        // A rejection text takes precedence over answerActivities. With no text and
        // answerActivities off, nothing is sent and the client's command stays open.
        if (!rejectActivitiesWith.isEmpty()) {
            sendFrame(presence::IpcOpcode::frame,
                QJsonObject {{QStringLiteral("cmd"), cmd},
                    {QStringLiteral("data"),
                        QJsonObject {{QStringLiteral("code"), 4000},
                            {QStringLiteral("message"), rejectActivitiesWith}}},
                    {QStringLiteral("evt"), QStringLiteral("ERROR")},
                    {QStringLiteral("nonce"), nonce}});
        } else if (answerActivities) {
            // Success carries a null evt where the rejection carries ERROR; both return the
            // command's nonce.
            sendFrame(presence::IpcOpcode::frame,
                QJsonObject {{QStringLiteral("cmd"), cmd}, {QStringLiteral("data"), activity},
                    {QStringLiteral("evt"), QJsonValue()}, {QStringLiteral("nonce"), nonce}});
        }
        break;
    }
    case presence::IpcOpcode::close:
        ++closeFrames;
        write(QStringLiteral("close frame"));
        emit closeReceived();
        break;
    case presence::IpcOpcode::pong:
        pongs.append(frame.payload);
        write(QStringLiteral("pong"));
        emit pongReceived();
        break;
    case presence::IpcOpcode::ping:
        sendFrame(presence::IpcOpcode::pong, frame.payload);
        break;
    }
}

void FakeDiscordPeer::sendPing(const QJsonObject &payload)
{
    sendFrame(presence::IpcOpcode::ping, payload);
}

void FakeDiscordPeer::sendFrame(presence::IpcOpcode opcode, const QJsonObject &payload)
{
    sendRaw(presence::encodeIpcFrame(opcode, payload));
}

void FakeDiscordPeer::sendRaw(const QByteArray &bytes)
{
    if (!m_client)
        return;
    m_client->write(bytes);
    m_client->flush();
}

void FakeDiscordPeer::dropClient()
{
    if (!m_client)
        return;
    m_client->disconnectFromServer();
    // disconnectFromServer() may wait for unwritten data and may run the disconnected slots, so
    // both the pointer and the state are read again. A socket still closing is cut off.
    if (m_client && m_client->state() != QLocalSocket::UnconnectedState)
        m_client->abort();
}

void FakeDiscordPeer::write(const QString &line)
{
    if (!log)
        return;
    *log << QStringLiteral("[fake-discord] ") << line << Qt::endl;
}

} // namespace navro::test
