/*
 * Keeps the browser's connection open until the sign-in is decided, then sends one page and lets
 * the socket close and delete itself.
 */
#include "app/core/auth/loopback_browser_answer.h"

#include "app/core/auth/loopback_redirect_listener.h"

#include <QTcpSocket>
#include <QTimer>

namespace navro::auth {

LoopbackBrowserAnswer::LoopbackBrowserAnswer(QTcpSocket *socket, QString successDocument)
    : m_socket(socket)
    , m_successDocument(std::move(successDocument))
{
    if (!socket)
        return;
    // The listener was the socket's parent and would otherwise delete it along with itself.
    socket->setParent(nullptr);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context, so the timer is dropped if the socket is deleted first.
    QTimer::singleShot(holdLimit, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

LoopbackBrowserAnswer::~LoopbackBrowserAnswer()
{
    if (!m_answered)
        notSignedIn();
}

QString LoopbackBrowserAnswer::notSignedInDocument()
{
    return loopbackPage(loopbackFailurePage(QStringLiteral("Sign-in was not completed"),
        QStringLiteral("Return to Navro to see what happened, then try again.")));
}

void LoopbackBrowserAnswer::signedIn()
{
    answer(m_successDocument);
}

void LoopbackBrowserAnswer::notSignedIn()
{
    answer(notSignedInDocument());
}

void LoopbackBrowserAnswer::answer(const QString &document)
{
    if (m_answered)
        return;
    // Set even when the socket is already gone, so the destructor does not answer again.
    m_answered = true;
    if (m_socket)
        sendLoopbackPage(m_socket, document);
}

} // namespace navro::auth
