// The stand-in as a program: ready line and port file, IPv4 and IPv6, a taken port, bad options,
// a clean stop on SIGTERM while a slow answer is in flight, and a stop within a second whatever
// connections a client holds open.
#include "tests/devservice/http_probe.h"
#include "tests/support/stand_in_service.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using navro::test::HttpProbe;
using navro::test::standIn;

namespace {

// Starts a second stand-in; returns its port from the ready line, or 0.
quint16 startService(QProcess &process, const QStringList &arguments)
{
    process.setProgram(QStringLiteral(NAVRO_DEVSERVICE_EXE));
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(5000))
        return 0;
    QByteArray line;
    while (!line.contains('\n') && process.waitForReadyRead(10000))
        line += process.readAllStandardOutput();
    const qsizetype at = line.indexOf("https://127.0.0.1:");
    if (!line.startsWith("navro_devservice ready at ") || at < 0)
        return 0;
    return quint16(line.mid(at + 18).trimmed().toUInt());
}

// Sends SIGTERM and waits up to `limit` for the line the stand-in prints once every server and
// worker has stopped. Returns the milliseconds it took, or -1.
qint64 stopAndTime(QProcess &process, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(process.processId()), SIGTERM);
    QByteArray out;
    while (!out.contains("navro_devservice stopped") && timer.elapsed() < limit.count()) {
        process.waitForReadyRead(int(std::max<qint64>(1, limit.count() - timer.elapsed())));
        out += process.readAllStandardOutput();
    }
    return out.contains("navro_devservice stopped") ? timer.elapsed() : -1;
}

} // namespace

class TestStandInProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); } // trusts the CA for the probes below
    void readyLinePortFileAndBothLoopbacks();
    void takenPortAndBadOptionsFail_data();
    void takenPortAndBadOptionsFail();
    void stopsCleanlyWithASlowAnswerInFlight();
    void stopsPromptlyWhateverIsHeld_data();
    void stopsPromptlyWhateverIsHeld();
    void stopsPromptlyWhileALargeAnswerGoesOut();
};

void TestStandInProcess::readyLinePortFileAndBothLoopbacks()
{
    QTemporaryDir dir;
    const QString portFile = dir.filePath(QStringLiteral("port"));
    QProcess process;
    const quint16 port = startService(process, {QStringLiteral("--port-file"), portFile});
    QVERIFY(port != 0);
    QFile file(portFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed().toUInt(), uint(port));
    QCOMPARE(HttpProbe::get(QStringLiteral("https://127.0.0.1:%1/api/content/featured").arg(port))
                 .status,
        200);
    QCOMPARE(
        HttpProbe::get(QStringLiteral("https://[::1]:%1/api/content/featured").arg(port)).status,
        200);
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestStandInProcess::takenPortAndBadOptionsFail_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("taken port") << QStringList {QStringLiteral("--port"),
        QString::number(standIn().port())}
                                << 1;
    QTest::newRow("port out of range")
        << QStringList {QStringLiteral("--port"), QStringLiteral("70000")} << 2;
    QTest::newRow("unknown option")
        << QStringList {QStringLiteral("--colour"), QStringLiteral("red")} << 2;
    QTest::newRow("missing value") << QStringList {QStringLiteral("--db")} << 2;
    QTest::newRow("no TLS material")
        << QStringList {QStringLiteral("--tls-dir"), QStringLiteral("/nonexistent")} << 1;
    QTest::newRow("unreadable seed")
        << QStringList {QStringLiteral("--seed"), QStringLiteral("/nonexistent.json")} << 1;
}

void TestStandInProcess::takenPortAndBadOptionsFail()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QProcess process;
    process.start(QStringLiteral(NAVRO_DEVSERVICE_EXE), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY(!process.readAllStandardError().isEmpty());
}

void TestStandInProcess::stopsCleanlyWithASlowAnswerInFlight()
{
    QProcess process;
    // The stand-in logs each request when its route starts: the test waits for that line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NAVRO_DEVSERVICE_LOG"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    const quint16 port = startService(process, {});
    QVERIFY(port != 0);
    QNetworkAccessManager manager;
    QNetworkRequest request(
        QUrl(QStringLiteral("https://127.0.0.1:%1/api/content/featured").arg(port)));
    request.setRawHeader("X-Navro-Fault", "delay=30000");
    QNetworkReply *reply = manager.get(request);
    QByteArray log;
    QTRY_VERIFY_WITH_TIMEOUT(
        (log += process.readAllStandardError()).contains("GET /api/content/featured (fault)"),
        10000);
    QVERIFY(stopAndTime(process, std::chrono::seconds(5)) >= 0);
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    delete reply;
}

void TestStandInProcess::stopsPromptlyWhateverIsHeld_data()
{
    // What the client leaves open when the stop comes. Each used to hold a worker until a read
    // time-out (5 s for a kept-alive connection, 30 s for the others).
    QTest::addColumn<QString>("held");
    QTest::newRow("connection without a TLS handshake") << QStringLiteral("tcp");
    QTest::newRow("idle TLS connection") << QStringLiteral("tls");
    QTest::newRow("kept alive after an answer") << QStringLiteral("kept alive");
    QTest::newRow("half-sent request") << QStringLiteral("half request");
    QTest::newRow("half-sent body") << QStringLiteral("half body");
}

void TestStandInProcess::stopsPromptlyWhateverIsHeld()
{
    QFETCH(QString, held);
    QProcess process;
    const quint16 port = startService(process, {});
    QVERIFY(port != 0);

    QSslSocket socket;
    if (held == QLatin1String("tcp")) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket.waitForConnected(5000));
    } else {
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        QVERIFY2(socket.waitForEncrypted(10000), qPrintable(socket.errorString()));
    }
    if (held == QLatin1String("kept alive")) {
        socket.write("GET /__admin/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    } else if (held == QLatin1String("half request")) {
        socket.write("GET /api/content/featured HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    } else if (held == QLatin1String("half body")) {
        socket.write("POST /__admin/token HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"user");
    }
    QVERIFY(socket.waitForBytesWritten(1000) || socket.bytesToWrite() == 0);

    // It stops within a second on a quiet machine. A loaded one gets more, but less than the 5 s
    // keep-alive and the 30 s read time-out that used to hold the stop.
    const qint64 took = stopAndTime(process, std::chrono::seconds(4));
    QVERIFY2(took >= 0, "the stand-in did not stop within 4 s");
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

// A 16 MB canned answer asked for by a client that accepts brotli: the stand-in used to compress
// it for most of a minute on every request, and its stop waited for that.
void TestStandInProcess::stopsPromptlyWhileALargeAnswerGoesOut()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NAVRO_DEVSERVICE_LOG"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    const quint16 port = startService(process, {});
    QVERIFY(port != 0);
    const QString origin = QStringLiteral("https://127.0.0.1:%1").arg(port);
    QByteArray items;
    for (int i = 0; items.size() < 16 * 1024 * 1024 - 4096; ++i)
        items += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i)
            + R"(,"title":"Title )" + QByteArray::number(i) + R"(","views":)"
            + QByteArray::number(i * 7) + "}";
    const QByteArray body = R"({"success":true,"data":[)" + items + "]}";
    QCOMPARE(HttpProbe::postJson(origin + QStringLiteral("/__admin/fault"),
                 {{"path", "/api/content/trending"}, {"body", QString::fromUtf8(body)},
                     {"content_type", "application/json"}, {"count", 2}})
                 .status,
        200);

    // The client's own Accept-Encoding (brotli among others); it unpacks what it gets.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(origin + QStringLiteral("/api/content/trending")));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply *reply = manager.get(request);
    QByteArray log;
    QTRY_VERIFY_WITH_TIMEOUT(
        (log += process.readAllStandardError()).contains("GET /api/content/trending (fault)"),
        10000);
    // The answer comes at once, whole.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QVERIFY(reply->readAll() == body);
    delete reply;

    // Asked again and stopped while it goes out: nothing holds the stop.
    reply = manager.get(request);
    QTRY_VERIFY_WITH_TIMEOUT(
        (log += process.readAllStandardError()).count("GET /api/content/trending (fault)") == 2,
        10000);
    const qint64 took = stopAndTime(process, std::chrono::seconds(10));
    QVERIFY2(took >= 0, "the stand-in did not stop within 10 s");
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    delete reply;
}

QTEST_GUILESS_MAIN(TestStandInProcess)
#include "test_stand_in_process.moc"
