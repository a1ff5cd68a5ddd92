#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

namespace navro::net {

// Start-up holds the application's requests until its first frame is on screen, so that the TLS
// backend, the certificate store and the first connection are set up after that frame rather
// than before it. While the hold is on, send() and sendUntilHeaders() wait before starting their
// request (their deadline counts from the start); release() lets every waiting request start.
// Nothing is held unless start-up holds it.
class NetworkStartHold : public QObject
{
    Q_OBJECT
public:
    static NetworkStartHold &instance();

    bool isHeld() const { return m_held; }
    void hold();
    void release();

    // Completes at once when nothing is held, otherwise after the release: on the event loop's
    // next turn, or as the application object goes when no turn comes.
    QCoro::Task<void> untilReleased();

signals:
    void released();

private:
    bool m_held = false;
};

} // namespace navro::net
