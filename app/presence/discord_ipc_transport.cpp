/*
 * Runs one IPC connection from the owner's thread while an IpcReader on its own thread reads and
 * writes. open() starts the worker and waits for its queued answer, send() hands it a frame and
 * blocks until it is written or refused, and the reader's signals return as queued calls that
 * become frameReceived or errorOccurred. One-shot results join the slots to the waiting
 * coroutines. Closing is final: m_closing is raised first and is never lowered again.
 */
#include "app/presence/discord_ipc_transport.h"

#include "app/presence/discord_log.h"
#include "app/presence/ipc_reader.h"

#include <QCoro/QCoroTimer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace navro::presence {

namespace {

QString closedText()
{
    return QStringLiteral("cannot send: the IPC connection is closed");
}

} // namespace

DiscordIpcTransport::DiscordIpcTransport(IpcEndpoints endpoints, QObject *parent)
    : QObject(parent)
    , m_endpoints(std::move(endpoints))
{
    // Queued calls copy their arguments between threads, which needs the list type known to Qt by
    // name.
    qRegisterMetaType<QList<QStringList>>();
}

DiscordIpcTransport::~DiscordIpcTransport()
{
    m_closing = true;
    m_streamsClosed = true;
    detachWorker();
    if (m_opening)
        m_opening->reject(DiscordIpcException(closedText()));
    // A close() may still be waiting; detachWorker ties its own signal to this object, so that
    // connection goes with it and the result has to be settled here.
    m_readerFinished.resolve(true);
}

QCoro::Task<void> DiscordIpcTransport::open()
{
    if (m_closing)
        throw DiscordIpcException(closedText());
    if (m_reader && m_opened)
        co_return;
    // Callers that arrive while an opening is under way skip the setup and wait for the same
    // result.
    if (!m_opening) {
        QList<QStringList> instances;
        for (int index = firstInstance; index <= lastInstance; ++index)
            instances.append(m_endpoints ? m_endpoints(index) : QStringList());
        m_stopRequest = std::make_shared<std::atomic_bool>(false);
        m_readerFinished = OneShot<bool>();
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("discord-ipc-reader"));
        auto *reader = new IpcReader(m_stopRequest);
        reader->moveToThread(m_thread);
        m_reader = reader;
        // Both objects are deleted by the thread's end, not by this class, so the transport can go
        // away without waiting for the worker.
        connect(m_thread, &QThread::finished, reader, &QObject::deleteLater);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        connect(
            reader, &IpcReader::opened, this, &DiscordIpcTransport::onOpened, Qt::QueuedConnection);
        connect(reader, &IpcReader::frameRead, this, &DiscordIpcTransport::onFrameRead,
            Qt::QueuedConnection);
        connect(reader, &IpcReader::stopped, this, &DiscordIpcTransport::onStopped,
            Qt::QueuedConnection);
        connect(
            reader, &IpcReader::failed, this, &DiscordIpcTransport::onFailed, Qt::QueuedConnection);
        m_opening = OneShot<QString>();
        m_thread->start();
        QMetaObject::invokeMethod(
            reader, "open", Qt::QueuedConnection, Q_ARG(QList<QStringList>, instances));
    }
    // A copy is awaited because onOpened() clears m_opening before it settles the result.
    const OneShot<QString> opening = *m_opening;
    const QString name = co_await opening.wait();
    Q_UNUSED(name);
}

void DiscordIpcTransport::onOpened(
    const QString &name, const QString &causeName, int causeCode, const QString &causeMessage)
{
    if (!m_opening)
        return;
    // The member is cleared before the result is settled, so a waiter that resumes at once and
    // calls open() again finds no stale opening.
    OneShot<QString> opening = *m_opening;
    m_opening.reset();
    if (m_closing) {
        opening.reject(DiscordIpcException(closedText()));
        return;
    }
    // An empty name means that no endpoint opened; a negative code means that there is no pipe
    // error to attach as the cause.
    if (name.isEmpty()) {
        detachWorker();
        std::optional<WindowsPipeException> cause;
        if (causeCode >= 0)
            cause = WindowsPipeException(causeName, causeCode, causeMessage);
        opening.reject(DiscordIpcException(QStringLiteral("no Discord IPC endpoint found in "
                                                          "instances %1-%2; is the Discord "
                                                          "desktop client running?")
                                               .arg(firstInstance)
                                               .arg(lastInstance),
            cause));
        return;
    }
    // Set before the waiters resume, since send() refuses to work without it.
    m_opened = true;
    m_attachedName = name;
    discordLog(DiscordLogLevel::debug, QStringLiteral("attached to ") + name);
    opening.resolve(name);
}

void DiscordIpcTransport::send(IpcOpcode opcode, const QJsonObject &payload)
{
    if (!m_reader || !m_opened || m_closing)
        throw DiscordIpcException(closedText());
    const QByteArray bytes = encodeIpcFrame(opcode, payload);
    bool written = false;
    // The blocking call keeps errorCode alive while the worker writes through its address; -1
    // stays if the worker sets nothing.
    int errorCode = -1;
    // The worker owns the socket; it is alive until close() asks it to stop, which happens only
    // after the closing flag is set, so this call cannot wait on a finished thread.
    QMetaObject::invokeMethod(m_reader.data(), "write", Qt::BlockingQueuedConnection,
        Q_RETURN_ARG(bool, written), Q_ARG(QByteArray, bytes), Q_ARG(int *, &errorCode));
    if (!written)
        throw DiscordIpcException(QStringLiteral("write failed (socket error %1); the pipe is no "
                                                 "longer accepting data")
                                      .arg(errorCode));
}

QCoro::Task<void> DiscordIpcTransport::close()
{
    if (m_closing)
        co_return;
    m_closing = true;
    QPointer<DiscordIpcTransport> self(this);
    const bool hadWorker = m_reader != nullptr;
    const OneShot<bool> finished = m_readerFinished;
    detachWorker();
    if (m_opening) {
        OneShot<QString> opening = *m_opening;
        m_opening.reset();
        opening.reject(DiscordIpcException(closedText()));
    }
    if (hadWorker && finished.isOpen()) {
        QTimer limit;
        limit.setSingleShot(true);
        // Both copies stand for one result: the worker's end settles it with true, the timer after
        // 200 ms with false.
        OneShot<bool> timedOut = finished;
        connect(&limit, &QTimer::timeout, [timedOut]() mutable { timedOut.resolve(false); });
        limit.start(stopWaitMs);
        const bool stopped = co_await finished.wait();
        if (!stopped)
            discordLog(DiscordLogLevel::debug,
                QStringLiteral("the IPC reader did not stop within 200ms; releasing the handle "
                               "anyway"));
        // The transport may have been destroyed during the wait; its members must not be touched
        // then.
        if (!self)
            co_return;
    }
    m_streamsClosed = true;
}

void DiscordIpcTransport::detachWorker()
{
    // The shared flag is visible to the worker at once, while the queued stop below runs only when
    // its event loop gets to it.
    if (m_stopRequest)
        m_stopRequest->store(true);
    if (IpcReader *reader = m_reader.data()) {
        // Its messages no longer reach us: the worker's end is when it is destroyed. Nothing
        // touches the worker after the stop request, which may end its thread at once.
        disconnect(reader, nullptr, this, nullptr);
        OneShot<bool> finished = m_readerFinished;
        connect(
            reader, &QObject::destroyed, this, [finished]() mutable { finished.resolve(true); });
        // The worker lets go of the socket on its own thread; its thread then ends and deletes
        // both.
        QMetaObject::invokeMethod(reader, "stop", Qt::QueuedConnection);
    }
    m_reader = nullptr;
    m_thread = nullptr;
}

void DiscordIpcTransport::onFrameRead(quint32 opcode, const QJsonObject &payload)
{
    if (m_closing || m_streamsClosed)
        return;
    // Frames with an opcode that is not known are dropped without an error.
    const std::optional<IpcOpcode> known = ipcOpcodeFromNumber(opcode);
    if (!known)
        return;
    emit frameReceived(IpcFrame {*known, payload});
}

void DiscordIpcTransport::onStopped(bool reasonGiven, const QString &reason)
{
    // A stop without a reason is the orderly end and settles the worker's result; a stop with one
    // is a lost connection, reported unless this side is closing.
    if (!reasonGiven)
        m_readerFinished.resolve(true);
    if (!m_closing && reasonGiven)
        reportDisconnect(reason);
}

void DiscordIpcTransport::onFailed(const QString &error)
{
    if (m_closing)
        return;
    discordLog(DiscordLogLevel::error,
        QStringLiteral("the IPC reader stopped: ")
            + (error.isEmpty() ? QStringLiteral("unknown") : error));
    reportDisconnect(QStringLiteral("the IPC reader stopped unexpectedly"));
}

// Only reports: the worker stays attached until the owner calls close().
void DiscordIpcTransport::reportDisconnect(const QString &reason)
{
    if (m_streamsClosed)
        return;
    discordLog(DiscordLogLevel::debug, QStringLiteral("disconnected: ") + reason);
    emit errorOccurred(DiscordIpcException(reason));
}

} // namespace navro::presence
