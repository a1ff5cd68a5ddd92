#pragma once

// A stand-in for the Discord desktop client's IPC endpoint: a QLocalServer at a socket path that
// answers the handshake with READY, answers SET_ACTIVITY, and can ping, close or send garbage on
// request. Every event is also written as one line ("[fake-discord] ...") to the log device,
// so the demo can show the presence changing.

#include "app/presence/ipc_frame.h"
#include "app/presence/ipc_frame_decoder.h"

#include <QJsonObject>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QTextStream>

namespace navro::test {

class FakeDiscordPeer : public QObject
{
    Q_OBJECT
public:
    explicit FakeDiscordPeer(QObject *parent = nullptr);
    ~FakeDiscordPeer() override;

    // Listens at the socket path (a stale socket file is removed first).
    bool listen(const QString &path);
    QString path() const { return m_path; }

    // Whether the handshake is answered with READY, SET_ACTIVITY with a reply.
    bool answerHandshake = true;
    bool answerActivities = true;
    // When set, SET_ACTIVITY is answered with an ERROR carrying this message (code 4000).
    QString rejectActivitiesWith;
    // Where the event lines go (none: nowhere).
    QTextStream *log = nullptr;

    // What arrived, in order.
    QList<QJsonObject> handshakes;
    QList<QJsonObject> activities; // the "activity" value of each SET_ACTIVITY (null: empty)
    QList<QJsonObject> pongs;
    QString lastNonce;
    int closeFrames = 0;
    int connections = 0;

    bool isClientConnected() const
    {
        return m_client && m_client->state() == QLocalSocket::ConnectedState;
    }
    void sendPing(const QJsonObject &payload);
    void sendRaw(const QByteArray &bytes);
    void sendFrame(presence::IpcOpcode opcode, const QJsonObject &payload);
    // Closes the connection from our side.
    void dropClient();

signals:
    void handshakeReceived();
    void activityReceived(const QJsonObject &activity);
    void pongReceived();
    void closeReceived();
    void clientConnected();
    void clientGone();

private:
    void onNewConnection();
    void onReadyRead();
    void onFrame(const presence::IpcFrame &frame);
    void write(const QString &line);

    QLocalServer m_server;
    QString m_path;
    QPointer<QLocalSocket> m_client;
    presence::IpcFrameDecoder m_decoder;
};

} // namespace navro::test
