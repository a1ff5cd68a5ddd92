#pragma once

// The small HTTP listener on the loopback addresses that receives the browser's redirect at the
// end of a provider sign-in, checks its state and answers the browser with a short page.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace navro::auth {

class LoopbackBrowserAnswer;

// What one sign-in attempt's wait produced. Every text may be absent.
struct LoopbackCallbackResult
{
    std::optional<QString> code;
    std::optional<QString> error; // the provider's code or one of the listener's own codes
    std::optional<QString> errorDescription;
    std::optional<QString> state; // the state the callback carried
    bool portInUse = false; // binding the IPv4 loopback port failed
    // With a code, when the listener holds the answer to the browser (holdSuccessAnswer): the
    // flow answers once it knows how the sign-in ended.
    std::shared_ptr<LoopbackBrowserAnswer> browserAnswer;

    bool hasCode() const { return code.has_value() && !code->isEmpty(); }
    // The text shown to the user for a result without a code.
    QString userText() const;
};

// The port of an http loopback redirect URI ("127.0.0.1" or "localhost"; 80 when none is given),
// or nothing when the URI is not one.
std::optional<quint16> parseLoopbackRedirect(const QString &redirectUri);

// Replaces & < > and the double quote by their entities, in that order.
QString escapeHtml(const QString &text);

// The complete answer page with `body` in its card.
QString loopbackPage(const QString &body);
QString loopbackSuccessPage();
QString loopbackFailurePage(const QString &title, const QString &message);
QString loopbackWaitingPage();

// A 1x1 transparent PNG, answered to the browser's favicon request.
QByteArray loopbackFavicon();

// Answers the connection with the HTML page (status 200, the page headers) and closes it once
// sent (or after a second). Never fails.
void sendLoopbackPage(QTcpSocket *socket, const QString &html);

// One attempt's listener: binds the IPv4 loopback port (required) and the IPv6 one (when
// possible), waits for the callback and closes. Destroying the object while listen() or
// awaitCallback() waits ends that wait as if no callback had come ("no_callback").
//
// Binding a port that an earlier attempt of this process still holds ends that attempt first
// ("no_callback") and frees the port: the newest attempt owns the port, and a late callback of
// the earlier one is refused by its state.
//
// Only the browser, coming back with this attempt's state, ends the wait. A callback whose state
// is absent, empty or different (any local program can reach the port) is answered with the
// failure page and otherwise ignored: the wait goes on. The wait ends at the latest after the
// idle limit, counted from the start and restarted only by callback-shaped requests (those with
// code, error or state; a favicon or page request does not keep the port open), and after the
// overall limit, whatever arrives. At most maxOpenConnections connections with an
// unfinished request are kept (a new one closes the oldest), each for at most the request limit,
// so idle local connections cannot hold back the browser's callback.
class LoopbackRedirectServer : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultIdleLimit {120'000};
    static constexpr std::chrono::milliseconds kDefaultOverallLimit {600'000};
    static constexpr std::chrono::milliseconds kDefaultRequestLimit {10'000};
    static constexpr int maxOpenConnections = 16;

    explicit LoopbackRedirectServer(QObject *parent = nullptr);
    ~LoopbackRedirectServer() override;

    // The longest wait between two callback-shaped requests (120 s unless changed, for tests).
    void setIdleLimit(std::chrono::milliseconds limit);
    // The longest wait in all (600 s unless changed, for tests).
    void setOverallLimit(std::chrono::milliseconds limit);
    // The longest time a connection may take to send its whole request (10 s unless changed).
    void setRequestLimit(std::chrono::milliseconds limit);
    // The complete HTML document answered to a successful callback; empty for the default page.
    void setSuccessDocument(const QString &html);
    // When set, a callback with the right state and a code is not answered at once: the result
    // carries the held connection (browserAnswer), so the success page is shown only once the
    // sign-in has completed.
    void setHoldSuccessAnswer(bool hold);

    // Binds, waits for the callback, closes. Binding happens before this returns its task, so the
    // browser can be opened right after the call.
    QCoro::Task<LoopbackCallbackResult> listen(QString expectedState, QString redirectUri);
    // Waits on the listeners already bound by listen().
    QCoro::Task<LoopbackCallbackResult> awaitCallback(QString expectedState);
    // Closes every listener and drops unanswered connections. Never fails.
    void close();
    // Ends a running wait as if no callback had come ("no_callback"); the wait then closes the
    // listeners. Used when the browser could not be opened.
    void stop();

    bool isListening() const;
    bool listensOnIPv6() const;

signals:
    void waitEnded();

private:
    bool bind(quint16 port);
    // Ends the wait ("no_callback") and frees the port at once, for a newer attempt.
    void giveUpPort();
    void closeListeners();
    void forget(QTcpSocket *socket);
    void acceptConnections(QTcpServer *server);
    void readRequest(QTcpSocket *socket);
    void handleRequest(QTcpSocket *socket, const QByteArray &method, const QByteArray &target);
    void answerCallback(QTcpSocket *socket, const QHash<QString, QString> &query);
    void endWithTimeout();
    void finish(LoopbackCallbackResult result, QTcpSocket *answered = nullptr);
    void dropSocket(QTcpSocket *socket);
    void processPendingSockets();

    std::vector<QTcpServer *> m_servers;
    QHash<QTcpSocket *, QByteArray> m_buffers; // connections whose request is unfinished
    QList<QTcpSocket *> m_openOrder; // the same, oldest first
    QTimer m_idleTimer;
    QTimer m_overallTimer;
    std::chrono::milliseconds m_requestLimit = kDefaultRequestLimit;
    QString m_successDocument;
    bool m_holdSuccessAnswer = false;
    quint16 m_port = 0;
    QString m_expectedState;
    std::optional<LoopbackCallbackResult> m_result;
    bool m_waiting = false;
    bool m_ended = false;
};

} // namespace navro::auth
