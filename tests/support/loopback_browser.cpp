/*
 * Plays the client side of an HTTP exchange over a plain TCP socket, so that tests control the
 * exact bytes and their timing. browse() connects, writes the request pieces, gathers the reply
 * until the peer closes or falls silent, and lets parseAnswer split it into status, headers and
 * body. The remaining functions build a request to send and pick a port for a listener to use.
 */
#include "tests/support/loopback_browser.h"

#include <QCoro/QCoroAbstractSocket>
#include <QCoro/QCoroTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace navro::test {

namespace {

// Without a complete header block the status stays 0 and headers and body stay empty; only raw
// then shows what came.
void parseAnswer(BrowserAnswer &answer)
{
    const qsizetype headerEnd = answer.raw.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = answer.raw.left(headerEnd).split('\n');
    // "HTTP/1.1 200 OK" gives 200 from its second word; value() yields an empty string for a
    // missing word, hence status 0.
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    answer.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            answer.headers.insert(
                lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    answer.body = answer.raw.mid(headerEnd + 4);
}

} // namespace

QCoro::Task<BrowserAnswer> browse(
    QHostAddress address, quint16 port, QList<QByteArray> pieces, std::chrono::milliseconds pause)
{
    BrowserAnswer answer;
    QTcpSocket socket;
    answer.connected = co_await qCoro(socket).connectToHost(
        address, port, QIODevice::ReadWrite, std::chrono::milliseconds(2000));
    if (!answer.connected)
        co_return answer;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        socket.write(pieces[i]);
        socket.flush();
        if (i + 1 < pieces.size()) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(pause);
            co_await timer;
        }
    }
    while (true) {
        answer.raw += socket.readAll();
        if (socket.state() != QAbstractSocket::ConnectedState)
            break;
        const bool more = co_await qCoro(socket).waitForReadyRead(std::chrono::milliseconds(3000));
        // False after 3 s without data or on a disconnect; what has arrived by then is still
        // parsed.
        if (!more) {
            answer.raw += socket.readAll();
            break;
        }
    }
    parseAnswer(answer);
    co_return answer;
}

QByteArray getRequest(const QByteArray &target)
{
    return "GET " + target
        + " HTTP/1.1\r\nHost: localhost\r\nUser-Agent: Mozilla/5.0 (test)\r\n"
          "Accept: text/html,*/*\r\nConnection: keep-alive\r\n\r\n";
}

bool ipv6LoopbackAvailable()
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHostIPv6), 0);
}

quint16 freeLoopbackPort()
{
    const bool ipv6 = ipv6LoopbackAvailable();
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer v4;
        if (!v4.listen(QHostAddress(QHostAddress::LocalHost), 0))
            continue;
        const quint16 port = v4.serverPort();
        if (ipv6) {
            QTcpServer v6;
            // The IPv4 probe still holds the port here, so success means both families had it free
            // at once.
            if (!v6.listen(QHostAddress(QHostAddress::LocalHostIPv6), port))
                continue;
        }
        return port;
    }
    return 0;
}

} // namespace navro::test
