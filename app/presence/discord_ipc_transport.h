#pragma once

#include "app/presence/discord_ipc_exception.h"
#include "app/presence/ipc_endpoints.h"
#include "app/presence/ipc_frame.h"
#include "app/presence/ipc_reader.h"
#include "app/presence/one_shot.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <optional>

class QThread;

namespace navro::presence {

// Carries framed JSON messages between the application and the Discord desktop client over its
// local IPC endpoint (instances 0 to 9). Opening attaches the first instance whose peer is a
// process of our own user; a worker thread reads and decodes the frames and posts them here in
// order (frameReceived), followed by the reason when the connection ends (errorOccurred). A
// transport serves one connection: once closed it stays closed.
class DiscordIpcTransport : public QObject
{
    Q_OBJECT
public:
    static constexpr int firstInstance = 0;
    static constexpr int lastInstance = 9;
    // How long close() waits for the worker before it lets go.
    static constexpr int stopWaitMs = 200;

    explicit DiscordIpcTransport(
        IpcEndpoints endpoints = systemIpcEndpoints, QObject *parent = nullptr);
    ~DiscordIpcTransport() override;

    // Attaches the first instance that opens; returns at once when attached and not closing.
    // Throws DiscordIpcException when none opens.
    QCoro::Task<void> open();
    // Writes one whole frame or throws DiscordIpcException.
    void send(IpcOpcode opcode, const QJsonObject &payload);
    // Stops the worker (waiting at most 200 ms), lets go of the connection and ends both
    // streams. A second call does nothing.
    QCoro::Task<void> close();

    bool isAttached() const { return m_reader != nullptr; }
    bool isClosing() const { return m_closing; }
    QString attachedName() const { return m_attachedName; }

signals:
    // The stream of decoded frames.
    void frameReceived(const navro::presence::IpcFrame &frame);
    // The stream of transport failures.
    void errorOccurred(const navro::presence::DiscordIpcException &error);

private:
    void onOpened(
        const QString &name, const QString &causeName, int causeCode, const QString &causeMessage);
    void onFrameRead(quint32 opcode, const QJsonObject &payload);
    void onStopped(bool reasonGiven, const QString &reason);
    void onFailed(const QString &error);
    void reportDisconnect(const QString &reason);
    // Asks the worker to stop and forgets it.
    void detachWorker();

    IpcEndpoints m_endpoints;
    QThread *m_thread = nullptr;
    QPointer<IpcReader> m_reader;
    std::shared_ptr<std::atomic_bool> m_stopRequest;
    // The opening under way, and the worker's final message.
    std::optional<OneShot<QString>> m_opening;
    OneShot<bool> m_readerFinished;
    QString m_attachedName;
    bool m_opened = false;
    bool m_closing = false;
    bool m_streamsClosed = false;
};

} // namespace navro::presence
