#pragma once

// A scripted browser for the loopback listener tests: connects over TCP, sends raw request bytes
// (optionally in pieces), and reads the answer until the listener closes the connection.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <chrono>

namespace navro::test {

struct BrowserAnswer
{
    bool connected = false;
    int status = 0;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QByteArray raw;
};

// Sends the pieces one after another with `pause` in between, then reads the whole answer.
QCoro::Task<BrowserAnswer> browse(QHostAddress address, quint16 port, QList<QByteArray> pieces,
    std::chrono::milliseconds pause = std::chrono::milliseconds(50));

// A GET of `target` ("/path?query") with the headers a browser sends.
QByteArray getRequest(const QByteArray &target);

// A loopback port that is free on 127.0.0.1 and, where it exists, on ::1.
quint16 freeLoopbackPort();
bool ipv6LoopbackAvailable();

} // namespace navro::test
