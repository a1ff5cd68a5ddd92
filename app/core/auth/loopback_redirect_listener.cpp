/*
 * Receives the browser's sign-in redirect on a loopback port and serves the small pages the
 * browser shows. listen() parses the redirect address, binds, waits and closes; meanwhile
 * acceptConnections() collects sockets, readRequest() cuts out the request line, handleRequest()
 * splits off the query and answerCallback() compares the state. A matching callback, a time-out,
 * stop(), an accept error and a newer attempt all go through finish(), which keeps the first
 * result and wakes awaitCallback() by way of waitEnded. The listeners of the process share
 * portHolders(), through which a new attempt on a port ends the earlier one.
 */
#include "app/core/auth/loopback_redirect_listener.h"

#include "app/core/auth/browser_page_style.h"
#include "app/core/auth/loopback_browser_answer.h"
#include "app/core/common/signal_wait.h"

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace navro::auth {

namespace {

// A request whose headers grow beyond this is not a browser's redirect; it is refused.
constexpr qsizetype kMaxRequestHeaderBytes = 16 * 1024;
// How long the answer to the callback may take to reach the browser before the wait ends anyway.
constexpr int kAnswerFlushMs = 1000;

// Filled in two passes by loopbackPage(): the {{...}} colours first, then __BODY__ with the
// content of the card.
const char kPageTemplate[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Navro</title>
<style>
  html, body { margin: 0; padding: 0; height: 100%; }
  body {
    background: {{pageBackground}};
    color: {{pageText}};
    font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
    display: flex;
    align-items: center;
    justify-content: center;
  }
  .card {
    max-width: 420px;
    width: 100%;
    box-sizing: border-box;
    text-align: center;
    background: {{cardFill}};
    border: 1px solid {{cardBorder}};
    border-radius: 16px;
    padding: 40px 36px;
    backdrop-filter: blur(10px);
    -webkit-backdrop-filter: blur(10px);
    box-shadow: 0 20px 60px {{cardShadow}};
    animation: rise 0.4s ease-out;
  }
  @keyframes rise { from { opacity: 0; transform: translateY(12px); } to { opacity: 1; transform: none; } }
  .badge { display: inline-block; font-size: 13px; padding: 4px 12px; border-radius: 999px; margin-bottom: 16px; }
  .badge.ok { color: {{okText}}; background: {{okFill}}; }
  .badge.bad { color: {{failureText}}; background: {{failureFill}}; }
  .badge.wait { color: {{waitText}}; background: {{waitFill}}; }
  h1 { font-size: 22px; font-weight: 600; margin: 0 0 8px; }
  p { font-size: 15px; line-height: 1.6; color: {{secondaryText}}; margin: 0; }
  .spinner {
    width: 32px; height: 32px; margin: 0 auto 16px; box-sizing: border-box;
    border: 3px solid {{spinnerTrack}}; border-top-color: {{spinnerHead}}; border-radius: 50%;
    animation: spin 0.9s linear infinite;
  }
  @keyframes spin { to { transform: rotate(360deg); } }
</style>
</head>
<body>
<div class="card">
__BODY__
</div>
</body>
</html>
)html";

const unsigned char kFavicon[] = {
    0x89,
    0x50,
    0x4E,
    0x47,
    0x0D,
    0x0A,
    0x1A,
    0x0A,
    0x00,
    0x00,
    0x00,
    0x0D,
    0x49,
    0x48,
    0x44,
    0x52,
    0x00,
    0x00,
    0x00,
    0x01,
    0x00,
    0x00,
    0x00,
    0x01,
    0x08,
    0x06,
    0x00,
    0x00,
    0x00,
    0x1F,
    0x15,
    0xC4,
    0x89,
    0x00,
    0x00,
    0x00,
    0x0A,
    0x49,
    0x44,
    0x41,
    0x54,
    0x78,
    0x9C,
    0x63,
    0x00,
    0x01,
    0x00,
    0x00,
    0x05,
    0x00,
    0x01,
    0x0D,
    0x0A,
    0x2D,
    0xB4,
    0x00,
    0x00,
    0x00,
    0x00,
    0x49,
    0x45,
    0x4E,
    0x44,
    0xAE,
    0x42,
    0x60,
    0x82,
};

// Inserts its arguments as HTML without escaping them; text from outside must go through
// escapeHtml() first, as loopbackFailurePage() does.
QString cardBody(const QString &badgeClass, const QString &badge, const QString &heading,
    const QString &paragraph)
{
    return QStringLiteral("<span class=\"badge ") + badgeClass + QStringLiteral("\">") + badge
        + QStringLiteral("</span>\n<h1>") + heading + QStringLiteral("</h1>\n<p>") + paragraph
        + QStringLiteral("</p>");
}

// Form-style query decoding: "+" is a space, then percent escapes; the last of repeated keys wins.
QHash<QString, QString> parseQuery(const QByteArray &query)
{
    QHash<QString, QString> items;
    if (query.isEmpty())
        return items;
    const QList<QByteArray> pairs = query.split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        // A pair without "=" is a key with an empty value, so "?code" still counts as a callback.
        const qsizetype eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs go before the percent escapes: "a%2Bb+c" becomes "a%2Bb c" and then "a+b c".
        // The other way round, the escaped plus would turn into a space too.
        key.replace('+', ' ');
        value.replace('+', ' ');
        items.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return items;
}

std::optional<QString> queryValue(const QHash<QString, QString> &query, const QString &key)
{
    const auto it = query.constFind(key);
    if (it == query.constEnd())
        return std::nullopt;
    return *it;
}

QByteArray responseHead(const QByteArray &status, const QByteArray &contentType,
    qsizetype contentLength, bool pageHeaders)
{
    QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(contentLength)
        + "\r\nCache-Control: no-store\r\n";
    if (pageHeaders) {
        head += "X-Frame-Options: DENY\r\n"
                "X-Content-Type-Options: nosniff\r\n"
                "Referrer-Policy: no-referrer\r\n";
    }
    head += "Connection: close\r\n\r\n";
    return head;
}

// Writes a whole answer and closes the connection once it has been sent. Never fails.
void writeAnswer(QTcpSocket *socket, const QByteArray &head, const QByteArray &body, bool withBody)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(head);
    if (withBody)
        socket->write(body);
    socket->disconnectFromHost();
}

void sendPage(QTcpSocket *socket, const QString &html, bool withBody)
{
    // Content-Length counts bytes, so the page is encoded before it is measured; a non-ASCII
    // character takes more than one byte in UTF-8.
    const QByteArray body = html.toUtf8();
    writeAnswer(socket, responseHead("200 OK", "text/html; charset=utf-8", body.size(), true), body,
        withBody);
}

void sendFavicon(QTcpSocket *socket, bool withBody)
{
    const QByteArray body = loopbackFavicon();
    writeAnswer(socket, responseHead("200 OK", "image/png", body.size(), false), body, withBody);
}

void sendBadRequest(QTcpSocket *socket, const QByteArray &status)
{
    const QByteArray body = "Bad request";
    writeAnswer(
        socket, responseHead(status, "text/plain; charset=utf-8", body.size(), true), body, true);
}

// The listener of this process that holds each loopback port.
QHash<quint16, QPointer<LoopbackRedirectServer>> &portHolders()
{
    // The pointers turn null when a listener is destroyed, so an entry may be empty. No lock
    // guards the table; the listeners have to share one thread.
    static QHash<quint16, QPointer<LoopbackRedirectServer>> holders;
    return holders;
}

LoopbackCallbackResult listenerResult(const QString &error, std::optional<QString> description,
    std::optional<QString> state = std::nullopt)
{
    LoopbackCallbackResult result;
    result.error = error;
    result.errorDescription = std::move(description);
    result.state = std::move(state);
    return result;
}

} // namespace

QString LoopbackCallbackResult::userText() const
{
    // Checked first because a refused port sets neither an error nor a code and would otherwise
    // read as a missing code.
    if (portInUse)
        return QStringLiteral("The local sign-in port was already in use.");
    if (!error) {
        if (!code)
            return QStringLiteral("No authorization code was received.");
        return QStringLiteral("Authorization failed.");
    }
    // An empty description falls back to the raw error name, such as "access_denied".
    if (errorDescription && !errorDescription->isEmpty())
        return *errorDescription;
    return *error;
}

std::optional<quint16> parseLoopbackRedirect(const QString &redirectUri)
{
    const QUrl url(redirectUri.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http"))
        return std::nullopt;
    const QString host = url.host().toLower();
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost"))
        return std::nullopt;
    // Only the port is taken from the address: localhost:8000 gives 8000, and localhost without a
    // port gives 80. The path is not kept, and handleRequest() does not compare it either.
    const int port = url.port(80);
    // Port 0 would bind some free port the browser is never sent to.
    if (port <= 0 || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

QString escapeHtml(const QString &text)
{
    QString escaped = text;
    // The ampersand has to go first: later it would also hit the ampersands that the other
    // replacements put in, and the browser would show the entities as text.
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    escaped.replace(u'"', QStringLiteral("&quot;"));
    return escaped;
}

QString loopbackPage(const QString &body)
{
    QString page = browser_page_style::withColours(kPageTemplate);
    // Inserted after the colour pass, so text in the body that looks like a colour placeholder is
    // left as it is.
    page.replace(QStringLiteral("__BODY__"), body);
    return page;
}

QString loopbackSuccessPage()
{
    return cardBody(QStringLiteral("ok"), QStringLiteral("Authenticated"),
        QStringLiteral("You are signed in"),
        QStringLiteral("You can close this tab and return to Navro."));
}

QString loopbackFailurePage(const QString &title, const QString &message)
{
    // Both texts are escaped because the message can be the redirect's own error_description.
    return cardBody(QStringLiteral("bad"), QStringLiteral("Not signed in"), escapeHtml(title),
        escapeHtml(message));
}

QString loopbackWaitingPage()
{
    return QStringLiteral("<div class=\"spinner\"></div>\n")
        + cardBody(QStringLiteral("wait"), QStringLiteral("Working"),
            QStringLiteral("Waiting for sign-in"),
            QStringLiteral("Finish signing in, then come back to this tab."));
}

QByteArray loopbackFavicon()
{
    // The length is given explicitly since the data contains zero bytes, at which a plain C string
    // would end.
    return QByteArray(reinterpret_cast<const char *>(kFavicon), sizeof(kFavicon));
}

void sendLoopbackPage(QTcpSocket *socket, const QString &html)
{
    if (!socket)
        return;
    sendPage(socket, html, true);
    // A peer that stops reading could keep the closing connection open, so whatever has not closed
    // after 1000 ms is aborted.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(kAnswerFlushMs, socket, [guarded] {
        if (guarded && guarded->state() != QAbstractSocket::UnconnectedState)
            guarded->abort();
    });
}

LoopbackRedirectServer::LoopbackRedirectServer(QObject *parent)
    : QObject(parent)
{
    // Two clocks bound one wait: a callback with the wrong state restarts the idle timer, while
    // the overall timer keeps running. Both start in awaitCallback(), not here.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kDefaultIdleLimit);
    connect(&m_idleTimer, &QTimer::timeout, this, &LoopbackRedirectServer::endWithTimeout);
    m_overallTimer.setSingleShot(true);
    m_overallTimer.setInterval(kDefaultOverallLimit);
    connect(&m_overallTimer, &QTimer::timeout, this, &LoopbackRedirectServer::endWithTimeout);
}

void LoopbackRedirectServer::endWithTimeout()
{
    finish(listenerResult(
        QStringLiteral("timeout"), QStringLiteral("Sign-in timed out before it was completed.")));
}

LoopbackRedirectServer::~LoopbackRedirectServer()
{
    // Frees the port and drops the sockets without recording a result; a coroutine still waiting
    // sees the listener vanish and returns "no_callback".
    close();
}

void LoopbackRedirectServer::setIdleLimit(std::chrono::milliseconds limit)
{
    m_idleTimer.setInterval(limit);
}

void LoopbackRedirectServer::setOverallLimit(std::chrono::milliseconds limit)
{
    m_overallTimer.setInterval(limit);
}

void LoopbackRedirectServer::setRequestLimit(std::chrono::milliseconds limit)
{
    m_requestLimit = limit;
}

void LoopbackRedirectServer::setSuccessDocument(const QString &html)
{
    m_successDocument = html;
}

void LoopbackRedirectServer::setHoldSuccessAnswer(bool hold)
{
    m_holdSuccessAnswer = hold;
}

bool LoopbackRedirectServer::isListening() const
{
    // Stays true after a result has come in, since finish() only pauses the servers;
    // closeListeners() empties the list.
    return !m_servers.empty();
}

bool LoopbackRedirectServer::listensOnIPv6() const
{
    for (const QTcpServer *server : m_servers) {
        if (server->serverAddress().protocol() == QAbstractSocket::IPv6Protocol)
            return true;
    }
    return false;
}

QCoro::Task<LoopbackCallbackResult> LoopbackRedirectServer::listen(
    QString expectedState, QString redirectUri)
{
    // Everything up to the wait runs synchronously, so the port is already bound or refused when
    // the caller gets the task. Both refusals complete without waiting.
    const std::optional<quint16> port = parseLoopbackRedirect(redirectUri);
    if (!port) {
        co_return listenerResult(QStringLiteral("not_loopback"),
            QStringLiteral("The configured redirect URI is not a loopback address."));
    }
    if (!bind(*port)) {
        LoopbackCallbackResult result;
        result.portInUse = true;
        co_return result;
    }
    // The listener may be destroyed during the wait, after which no member may be touched.
    const QPointer<LoopbackRedirectServer> self(this);
    auto waiting = awaitCallback(std::move(expectedState));
    const LoopbackCallbackResult result = co_await waiting;
    if (self)
        close();
    co_return result;
}

bool LoopbackRedirectServer::bind(quint16 port)
{
    // Closes whatever an earlier use of this object left open and clears its result, so one
    // listener can serve several attempts in turn.
    close();
    m_result.reset();
    m_ended = false;

    // The newest attempt owns the port: an earlier attempt still waiting on it ends now.
    const QPointer<LoopbackRedirectServer> earlier = portHolders().value(port);
    // Has to happen before listen() below: the earlier listener's socket still occupies the port,
    // and its owner would only close it after its coroutine had resumed.
    if (earlier && earlier != this)
        earlier->giveUpPort();

    auto *ipv4 = new QTcpServer(this);
    if (!ipv4->listen(QHostAddress(QHostAddress::LocalHost), port)) {
        delete ipv4;
        return false;
    }
    m_servers.push_back(ipv4);
    m_port = port;
    portHolders().insert(port, this);

    // "localhost" may resolve to ::1, so the same port is opened there too when the machine allows
    // it.
    auto *ipv6 = new QTcpServer(this);
    if (ipv6->listen(QHostAddress(QHostAddress::LocalHostIPv6), port)) {
        m_servers.push_back(ipv6);
    } else {
        delete ipv6; // the IPv4 listener alone serves the attempt
    }

    for (QTcpServer *server : m_servers) {
        connect(server, &QTcpServer::newConnection, this,
            [this, server] { acceptConnections(server); });
        connect(server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
            finish(listenerResult(QStringLiteral("listener_closed"),
                QStringLiteral("The local sign-in listener closed unexpectedly.")));
        });
    }
    return true;
}

QCoro::Task<LoopbackCallbackResult> LoopbackRedirectServer::awaitCallback(QString expectedState)
{
    if (!m_result) {
        if (m_servers.empty()) {
            co_return listenerResult(QStringLiteral("no_callback"),
                QStringLiteral("No authorization code was received."));
        }
        // State and flag are set before the early sockets are read, because readRequest() ignores
        // data unless m_waiting is set and answerCallback() compares with m_expectedState.
        m_expectedState = std::move(expectedState);
        m_waiting = true;
        m_idleTimer.start();
        m_overallTimer.start();
        processPendingSockets();
    }
    // If waitEnded has already been emitted it will not come again, so waiting for it would never
    // finish.
    if (!m_ended) {
        // The wait also ends when this listener is destroyed first; nothing of it is read then.
        const QPointer<LoopbackRedirectServer> self(this);
        co_await untilSignal(this, &LoopbackRedirectServer::waitEnded);
        if (!self || !m_result) {
            co_return listenerResult(QStringLiteral("no_callback"),
                QStringLiteral("No authorization code was received."));
        }
    }
    // The held browser connection belongs to the caller alone: when it lets go unanswered, the
    // browser is told at once.
    LoopbackCallbackResult result = *m_result;
    m_result->browserAnswer.reset();
    co_return result;
}

void LoopbackRedirectServer::close()
{
    // Wakes no waiting coroutine; stop() is the call that ends a wait with a result.
    m_waiting = false;
    m_idleTimer.stop();
    m_overallTimer.stop();
    closeListeners();
}

void LoopbackRedirectServer::closeListeners()
{
    for (QTcpServer *server : m_servers) {
        server->close();
        server->deleteLater();
    }
    m_servers.clear();
    // Removes only its own entry. An attempt that lost the port to a newer one gets here again
    // when its coroutine resumes, and must not erase the newer registration.
    if (m_port != 0 && portHolders().value(m_port) == this)
        portHolders().remove(m_port);
    // The containers are emptied before the sockets are aborted: abort() can emit disconnected at
    // once, and dropSocket() then finds nothing left to do.
    const QList<QTcpSocket *> sockets = m_openOrder;
    m_buffers.clear();
    m_openOrder.clear();
    for (QTcpSocket *socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
}

void LoopbackRedirectServer::giveUpPort()
{
    finish(listenerResult(
        QStringLiteral("no_callback"), QStringLiteral("No authorization code was received.")));
    // finish() only pauses the servers, so the port is released here at once for the attempt that
    // is about to bind it.
    closeListeners();
}

void LoopbackRedirectServer::forget(QTcpSocket *socket)
{
    // Both containers change together. Presence in m_buffers marks a socket whose request is still
    // being collected; the request timer, dropSocket() and readRequest() leave the others alone.
    m_buffers.remove(socket);
    m_openOrder.removeOne(socket);
}

void LoopbackRedirectServer::stop()
{
    if (!m_waiting && m_servers.empty())
        return;
    // Leaves the ports to listen(), which closes them when the wait resumes; a result that already
    // exists is kept.
    finish(listenerResult(
        QStringLiteral("no_callback"), QStringLiteral("No authorization code was received.")));
}

void LoopbackRedirectServer::acceptConnections(QTcpServer *server)
{
    while (server->hasPendingConnections()) {
        QTcpSocket *socket = server->nextPendingConnection();
        if (!socket)
            break;
        // QTcpServer is the parent of the sockets it accepts; moving them here lets them outlast
        // the server object.
        socket->setParent(this);
        m_buffers.insert(socket, QByteArray());
        m_openOrder.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropSocket(socket); });
        // A request that does not arrive whole in time is not a browser's redirect.
        QPointer<LoopbackRedirectServer> self(this);
        // Runs from acceptance and is not extended by arriving bytes, so a request sent in
        // trickles is cut off too. A socket whose request has been read completely is no longer in
        // m_buffers and is left alone, even while its page is held.
        QTimer::singleShot(m_requestLimit, socket, [self, socket] {
            if (!self || !self->m_buffers.contains(socket))
                return;
            self->forget(socket);
            socket->abort();
            socket->deleteLater();
        });
        // Too many unfinished requests: the oldest makes room, so the newest (the browser's
        // callback among a flood of idle connections) is always read.
        while (m_openOrder.size() > maxOpenConnections) {
            // Taken out of both containers before abort(), whose disconnected signal would
            // otherwise run dropSocket() on it.
            QTcpSocket *oldest = m_openOrder.takeFirst();
            m_buffers.remove(oldest);
            oldest->abort();
            oldest->deleteLater();
        }
        // Data may have arrived before readyRead was connected, and no signal would announce it
        // again.
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void LoopbackRedirectServer::processPendingSockets()
{
    // A copy, because readRequest() removes sockets from m_openOrder. It can also finish the wait
    // and drop the rest, which is why the loop checks both m_result and m_buffers.
    const QList<QTcpSocket *> sockets = m_openOrder;
    for (QTcpSocket *socket : sockets) {
        if (m_result)
            return;
        if (m_buffers.contains(socket) && socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void LoopbackRedirectServer::dropSocket(QTcpSocket *socket)
{
    if (m_buffers.contains(socket)) {
        forget(socket);
        socket->deleteLater();
    }
}

void LoopbackRedirectServer::readRequest(QTcpSocket *socket)
{
    // Requests are read only while waiting; data that comes earlier stays in the socket, and
    // nothing is served once the callback has been answered.
    if (!m_waiting || m_result)
        return;
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    // A request may come in pieces, so each read adds to the buffer until the blank line that ends
    // the headers is found.
    it->append(socket->readAll());
    QByteArray &buffer = *it;

    qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        headerEnd = buffer.indexOf("\n\n");
    if (headerEnd < 0) {
        if (buffer.size() > kMaxRequestHeaderBytes) {
            forget(socket);
            sendBadRequest(socket, "431 Request Header Fields Too Large");
        }
        return; // not complete yet
    }
    // Needed as well as the check above: a large request can arrive whole in one read, blank line
    // included, and end its headers past 16384 bytes.
    if (headerEnd > kMaxRequestHeaderBytes) {
        forget(socket);
        sendBadRequest(socket, "431 Request Header Fields Too Large");
        return;
    }

    qsizetype lineEnd = buffer.indexOf('\n');
    // A copy made before forget(), which destroys the buffer that the reference points to.
    // trimmed() takes off the carriage return.
    QByteArray requestLine = buffer.left(lineEnd).trimmed();
    forget(socket); // one request per connection; the answer closes it
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);

    const QList<QByteArray> parts = requestLine.split(' ');
    // "GET /?code=a&state=b HTTP/1.1" splits into exactly three parts. The size is tested first,
    // so the indexing after it stays in range.
    const bool wellFormed = parts.size() == 3 && !parts[0].isEmpty()
        && parts[2].startsWith("HTTP/1.") && !parts[1].isEmpty()
        && (parts[1].startsWith('/') || parts[1].startsWith("http://"));
    if (!wellFormed) {
        sendBadRequest(socket, "400 Bad Request");
        return;
    }
    handleRequest(socket, parts[0], parts[1]);
}

void LoopbackRedirectServer::handleRequest(
    QTcpSocket *socket, const QByteArray &method, const QByteArray &target)
{
    QByteArray pathAndQuery = target;
    if (pathAndQuery.startsWith("http://")) {
        // Absolute form: keep only what follows the authority.
        const qsizetype slash = pathAndQuery.indexOf('/', 7);
        // The search starts at 7, the length of the scheme prefix: with "localhost:8000/?code=a"
        // behind that prefix "/?code=a" is left, and without a path "/".
        pathAndQuery = slash < 0 ? QByteArrayLiteral("/") : pathAndQuery.mid(slash);
    }
    const qsizetype hash = pathAndQuery.indexOf('#');
    if (hash >= 0)
        pathAndQuery.truncate(hash);
    const qsizetype question = pathAndQuery.indexOf('?');
    const QByteArray rawPath = question < 0 ? pathAndQuery : pathAndQuery.left(question);
    const QByteArray rawQuery = question < 0 ? QByteArray() : pathAndQuery.mid(question + 1);
    const QHash<QString, QString> query = parseQuery(rawQuery);

    // The query keys alone mark a callback. A lone "state" counts too and ends as "missing_code"
    // when it matches.
    if (query.contains(QStringLiteral("code")) || query.contains(QStringLiteral("error"))
        || query.contains(QStringLiteral("state"))) {
        answerCallback(socket, query);
        return;
    }
    // Requests that carry no sign-in answer, such as the favicon or a visit to the bare address,
    // get a page but leave the wait untouched.
    const bool withBody = method != "HEAD";
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    if (path == QLatin1String("/favicon.ico"))
        sendFavicon(socket, withBody);
    else
        sendPage(socket, loopbackPage(loopbackWaitingPage()), withBody);
}

void LoopbackRedirectServer::answerCallback(
    QTcpSocket *socket, const QHash<QString, QString> &query)
{
    const std::optional<QString> state = queryValue(query, QStringLiteral("state"));
    const std::optional<QString> code = queryValue(query, QStringLiteral("code"));
    const std::optional<QString> error = queryValue(query, QStringLiteral("error"));
    const std::optional<QString> description
        = queryValue(query, QStringLiteral("error_description"));

    LoopbackCallbackResult result;
    QString document;
    // An empty state never matches, even if the expected one were empty as well.
    if (state && !state->isEmpty() && *state == m_expectedState) {
        // An error wins over a code if the redirect carries both.
        if (!error) {
            if (code && !code->isEmpty()) {
                result.code = code;
                result.state = state;
                document = m_successDocument.isEmpty() ? loopbackPage(loopbackSuccessPage())
                                                       : m_successDocument;
                if (m_holdSuccessAnswer) {
                    // The browser waits for the page until the sign-in has ended.
                    result.browserAnswer
                        = std::make_shared<LoopbackBrowserAnswer>(socket, document);
                    // Called without the socket, which now belongs to the browser answer; finish()
                    // would otherwise abort it after 1000 ms.
                    finish(std::move(result));
                    return;
                }
            } else {
                result = listenerResult(QStringLiteral("missing_code"), std::nullopt, state);
                document
                    = loopbackPage(loopbackFailurePage(QStringLiteral("Sign-in was not completed"),
                        QStringLiteral("The provider did not return an "
                                       "authorization code.")));
            }
        } else {
            result.error = error;
            result.errorDescription = description;
            result.state = state;
            // Without a description the page shows the provider's error name.
            document = loopbackPage(loopbackFailurePage(
                QStringLiteral("Sign-in was not completed"), description ? *description : *error));
        }
    } else {
        // Not this attempt's callback: any program on this machine can send one, so it must not
        // end the user's sign-in. It is refused, nothing of it is passed on, and the wait goes on
        // for the browser (the idle clock restarts; the overall limit still holds).
        m_idleTimer.start();
        sendPage(socket,
            loopbackPage(loopbackFailurePage(QStringLiteral("Sign-in verification failed"),
                QStringLiteral("The response did not match this sign-in attempt. Nothing was "
                               "submitted. Please try again."))),
            true);
        return;
    }
    // finish() comes first so that it is watching the socket's disconnected signal before
    // sendPage() starts closing the connection.
    finish(std::move(result), socket);
    sendPage(socket, document, true);
}

void LoopbackRedirectServer::finish(LoopbackCallbackResult result, QTcpSocket *answered)
{
    // The first result stands: a time-out or stop() arriving after the callback changes nothing.
    if (m_result)
        return;
    m_result = std::move(result);
    m_waiting = false;
    m_idleTimer.stop();
    m_overallTimer.stop();

    // Stop accepting and drop every other connection; requests after the callback are not served.
    for (QTcpServer *server : m_servers)
        server->pauseAccepting();
    // Copied because forget() shortens m_openOrder during the loop.
    const QList<QTcpSocket *> sockets = m_openOrder;
    for (QTcpSocket *socket : sockets) {
        if (socket == answered)
            continue;
        forget(socket);
        socket->abort();
        socket->deleteLater();
    }

    // The waiting coroutine resumes from the event loop, never from inside a socket's handler, and
    // only once the answer has reached the browser (or a short while has passed).
    QPointer<LoopbackRedirectServer> self(this);
    // The disconnect and the timer below can both call this; m_ended makes waitEnded go out once.
    auto end = [self] {
        if (!self || self->m_ended)
            return;
        self->m_ended = true;
        emit self->waitEnded();
    };
    if (answered) {
        // Detached from this object so that closing the listeners cannot cut the answer short.
        answered->setParent(nullptr);
        connect(answered, &QTcpSocket::disconnected, this, end, Qt::QueuedConnection);
        // This timer belongs to the socket and removes it even if the listener has gone; the next
        // one belongs to the listener and ends the wait even if the socket never reports closing.
        QTimer::singleShot(kAnswerFlushMs, answered, [answered] {
            answered->abort();
            answered->deleteLater();
        });
        QTimer::singleShot(kAnswerFlushMs, this, end);
    } else {
        // There is no page to wait for, but the wait still ends through the event loop, so stop()
        // returns before the coroutine resumes.
        QMetaObject::invokeMethod(this, end, Qt::QueuedConnection);
    }
}

} // namespace navro::auth
