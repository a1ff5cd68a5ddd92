#pragma once

#include "app/presence/ipc_frame_decoder.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

class QLocalSocket;

namespace navro::presence {

// The worker of one IPC connection, living on its own thread: it opens the first endpoint that
// answers (and whose peer passes the check), reads and decodes frames, writes the frames the UI
// thread hands it, and releases the socket itself once the stop request is set, so the socket is
// never touched after the transport closed. Every result reaches the UI thread as a queued
// signal, in the order it arose; a stop always ends with stopped() without a reason.
class IpcReader : public QObject
{
    Q_OBJECT
public:
    // Bytes read at most at once.
    static constexpr qint64 readChunkBytes = 16'384;

    explicit IpcReader(std::shared_ptr<std::atomic_bool> stopRequest);
    ~IpcReader() override;

    // Tries the endpoints of each instance in order (runs on the worker thread).
    Q_INVOKABLE void open(const QList<QStringList> &instances);
    // Writes one whole frame; false (with the socket's error code) when not every byte went out.
    // Called from the UI thread through a blocking queued call.
    Q_INVOKABLE bool write(const QByteArray &bytes, int *errorCode);
    // Releases the socket and ends the worker's thread.
    Q_INVOKABLE void stop();

signals:
    // The endpoint attached, or (name empty) none opened: the last refusal other than "not
    // found" comes along as the cause (causeCode < 0: none).
    void opened(
        const QString &name, const QString &causeName, int causeCode, const QString &causeMessage);
    void frameRead(quint32 opcode, const QJsonObject &payload);
    // reasonGiven false: the final message of the worker.
    void stopped(bool reasonGiven, const QString &reason);
    // The worker failed unexpectedly.
    void failed(const QString &error);

private:
    void onReadyRead();
    void onDisconnected();
    void endReading(const QString &reason);
    void release();

    std::shared_ptr<std::atomic_bool> m_stopRequest;
    QLocalSocket *m_socket = nullptr;
    IpcFrameDecoder m_decoder;
    bool m_reading = false;
    bool m_finalSent = false;
};

} // namespace navro::presence
