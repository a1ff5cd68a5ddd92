/*
 * Runs one connection on a worker thread: open() attaches a socket, readyRead then feeds chunks
 * through the decoder, and each frame leaves as a signal. Reading ends through lost framing, a
 * disconnect, an exception or stop(). The stop flag is shared with the other side and is tested
 * before each connection attempt, read and write. Two flags keep the order: m_reading bars further
 * reads, and m_finalSent lets the final stopped() out once.
 */
#include "app/presence/ipc_reader.h"

#include "app/presence/peer_credentials.h"
#include "app/presence/windows_pipe_exception.h"

#include <QLocalSocket>
#include <QThread>

namespace navro::presence {

namespace {

// How long one endpoint may take to accept the connection.
constexpr int connectLimitMs = 1000;

} // namespace

IpcReader::IpcReader(std::shared_ptr<std::atomic_bool> stopRequest)
    : m_stopRequest(std::move(stopRequest))
{ }

IpcReader::~IpcReader()
{
    // Does nothing when stop() has already released the socket.
    release();
}

void IpcReader::open(const QList<QStringList> &instances)
{
    QString causeName;
    int causeCode = -1;
    QString causeMessage;
    try {
        for (const QStringList &names : instances) {
            for (const QString &name : names) {
                if (m_stopRequest->load())
                    break;
                auto *socket = new QLocalSocket(this);
                socket->connectToServer(name, QIODevice::ReadWrite);
                // The connection may be complete already, so the state is looked at before
                // waiting. The wait blocks this thread for up to 1 s for each name.
                const bool connected = socket->state() == QLocalSocket::ConnectedState
                    || socket->waitForConnected(connectLimitMs);
                if (!connected) {
                    const QLocalSocket::LocalSocketError error = socket->error();
                    delete socket;
                    if (error == QLocalSocket::ServerNotFoundError)
                        continue; // no such instance
                    // Each later refusal overwrites the cause, so the last one is reported if no
                    // endpoint opens.
                    causeName = name;
                    if (error == QLocalSocket::SocketTimeoutError) {
                        causeCode = WindowsPipeException::pipeBusy;
                        causeMessage = QStringLiteral("every instance is in use");
                    } else {
                        causeCode = static_cast<int>(error);
                        causeMessage = QStringLiteral("could not connect");
                    }
                    continue;
                }
                // Only a process of our own user may receive what we send: anything else is
                // treated as if no endpoint were there.
                if (!isTrustedPeer(
                        peerCredentialsOf(socket->socketDescriptor()), ownPeerCredentials())) {
                    socket->abort();
                    delete socket;
                    continue;
                }
                m_socket = socket;
                // Set before the slots can run, because both return at once while it is false.
                m_reading = true;
                connect(m_socket, &QLocalSocket::readyRead, this, &IpcReader::onReadyRead);
                connect(m_socket, &QLocalSocket::disconnected, this, &IpcReader::onDisconnected);
                // Sent before waiting bytes are read, so the receiver learns of the endpoint ahead
                // of its first frame.
                emit opened(name, QString(), -1, QString());
                // Bytes may already wait.
                if (m_socket->bytesAvailable() > 0)
                    onReadyRead();
                return;
            }
        }
    } catch (const std::exception &error) {
        emit failed(QString::fromUtf8(error.what()));
    }
    // The transport asks the worker to stop, which ends its thread.
    emit opened(QString(), causeName, causeCode, causeMessage);
}

bool IpcReader::write(const QByteArray &bytes, int *errorCode)
{
    if (!m_socket || m_stopRequest->load() || m_socket->state() != QLocalSocket::ConnectedState) {
        // Without a socket there is no error to ask for, so the peer counts as closed.
        if (errorCode)
            *errorCode = m_socket ? static_cast<int>(m_socket->error())
                                  : static_cast<int>(QLocalSocket::PeerClosedError);
        return false;
    }
    const qint64 written = m_socket->write(bytes);
    // flush() also returns false when nothing is left to send, so an empty write buffer counts as
    // success.
    const bool flushed = m_socket->flush() || m_socket->bytesToWrite() == 0;
    if (written != bytes.size() || !flushed) {
        if (errorCode)
            *errorCode = static_cast<int>(m_socket->error());
        return false;
    }
    return true;
}

void IpcReader::stop()
{
    release();
    // endReading() or a failed read may have sent the final message already; it must not go out
    // twice.
    if (!m_finalSent) {
        m_finalSent = true;
        emit stopped(false, QString());
    }
    QThread::currentThread()->quit();
}

void IpcReader::onReadyRead()
{
    if (!m_reading || m_stopRequest->load())
        return;
    try {
        while (m_socket && m_socket->bytesAvailable() > 0) {
            if (m_stopRequest->load())
                return;
            // 40000 waiting bytes are read as 16384, 16384 and 7232. A frame cut by these bounds
            // is completed in the decoder.
            const QByteArray chunk
                = m_socket->read(qMin(m_socket->bytesAvailable(), readChunkBytes));
            // An empty read would make no progress and keep the loop running.
            if (chunk.isEmpty())
                break;
            m_decoder.append(chunk);
            const QList<IpcFrame> frames = m_decoder.takeFrames();
            for (const IpcFrame &frame : frames)
                emit frameRead(static_cast<quint32>(frame.opcode), frame.payload);
            // Checked after the frames are sent, so those completed before the bad one still
            // arrive.
            if (m_decoder.framingLost()) {
                endReading(QStringLiteral("IPC framing lost; dropping the connection"));
                return;
            }
        }
    } catch (const std::exception &error) {
        // Here the final stopped() carries no reason; the error text follows in failed().
        m_reading = false;
        if (!m_finalSent) {
            m_finalSent = true;
            emit stopped(false, QString());
        }
        emit failed(QString::fromUtf8(error.what()));
    }
}

void IpcReader::onDisconnected()
{
    if (!m_reading || m_stopRequest->load())
        return;
    // Frames that arrived with the close are still delivered first.
    onReadyRead();
    // onReadyRead() may have ended the reading itself over lost framing; the second test keeps a
    // second reason from being sent.
    if (m_reading)
        endReading(QStringLiteral("Discord closed the IPC connection"));
}

void IpcReader::endReading(const QString &reason)
{
    // The socket stays with the worker until the transport closes; nothing more is read.
    m_reading = false;
    // The reason goes first, as the message without one marks the end.
    emit stopped(true, reason);
    if (!m_finalSent) {
        m_finalSent = true;
        emit stopped(false, QString());
    }
}

void IpcReader::release()
{
    m_reading = false;
    if (!m_socket)
        return;
    QLocalSocket *socket = m_socket;
    // Cleared before the abort, so a nested call finds no socket. Disconnecting the slots first
    // keeps abort() from running onDisconnected().
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    delete socket;
}

} // namespace navro::presence
