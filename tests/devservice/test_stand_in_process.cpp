// The stand-in as a program: ready line and port file, IPv4 and IPv6, a taken port, bad options,
// and a clean stop on SIGTERM while a slow answer is in flight.
#include "tests/devservice/http_probe.h"
#include "tests/support/stand_in_service.h"

#include <QProcess>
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
    const quint16 port = startService(process, {});
    QVERIFY(port != 0);
    QNetworkAccessManager manager;
    QNetworkRequest request(
        QUrl(QStringLiteral("https://127.0.0.1:%1/api/content/featured").arg(port)));
    request.setRawHeader("X-Navro-Fault", "delay=30000");
    QNetworkReply *reply = manager.get(request);
    QTest::qWait(300);
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    delete reply;
}

QTEST_GUILESS_MAIN(TestStandInProcess)
#include "test_stand_in_process.moc"
