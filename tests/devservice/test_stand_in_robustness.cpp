// Bad input never takes the stand-in down: malformed requests on raw TLS and plain sockets,
// oversized and short bodies, odd ranges and fault headers, and a burst of parallel requests.
#include "tests/devservice/http_probe.h"
#include "tests/support/stand_in_service.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <array>
#include <memory>
#include <vector>
#include <zlib.h>

using navro::test::HttpProbe;
using navro::test::standIn;

namespace {

// Sends raw bytes over TLS and returns whatever comes back before the server closes or 1.5 s pass.
QByteArray rawExchange(const QByteArray &bytes)
{
    QSslSocket socket;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(standIn().caFile());
    socket.setSslConfiguration(config);
    socket.connectToHostEncrypted(
        QStringLiteral("127.0.0.1"), standIn().port(), QStringLiteral("127.0.0.1"));
    // A failed handshake comes back as text starting with "no TLS". malformedRequests() looks for
    // that prefix, so a connection problem isn't mistaken for an HTTP answer.
    if (!socket.waitForEncrypted(5000))
        return "no TLS: " + socket.errorString().toUtf8();
    socket.write(bytes);
    socket.flush();
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    // Each pass waits at most 200 ms. An answer that isn't 2xx ends the loop once its header block
    // is complete, because callers look only at the start. A 2xx answer is read until the server
    // closes or the time is up, since its body may still be arriving.
    while (timer.elapsed() < 1500 && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(200))
            answer += socket.readAll();
        if (answer.contains("\r\n\r\n") && !answer.startsWith("HTTP/1.1 2"))
            break;
    }
    // The loop also stops when the socket leaves the connected state, and bytes received just
    // before that can still sit in the buffer.
    answer += socket.readAll();
    return answer;
}

// The bytes of a gzip stream, unpacked (empty when they are not one).
QByteArray gunzip(const QByteArray &packed)
{
    z_stream stream {};
    // 15 is zlib's largest window, and adding 16 makes it accept only a gzip header. A zlib or raw
    // deflate stream therefore fails here instead of passing as gzip.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    QByteArray out;
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = uInt(packed.size());
    int result = Z_OK;
    // inflate() advances next_in by itself, so only the output side is reset on each pass. Z_OK
    // means there is more to do. A body just over 3 MiB needs at least thirteen passes of 256 KiB.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the unused rest of the chunk, so the difference is what this pass wrote.
        out.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
    }
    inflateEnd(&stream);
    // Only a stream that reached its end counts. A truncated or damaged one gives an empty result,
    // not the part unpacked so far.
    return result == Z_STREAM_END ? out : QByteArray();
}

bool healthy()
{
    return HttpProbe::get(standIn().url(QStringLiteral("/__admin/health")).toString()).status
        == 200;
}

} // namespace

class TestStandInRobustness : public QObject
{
    Q_OBJECT

private slots:
    // Makes the first call to standIn() before any test function, so whatever that call costs
    // stays out of the timed tests.
    void initTestCase() { standIn(); }
    void malformedRequests_data();
    void malformedRequests();
    void plainHttpOnTheTlsPort();
    void oddRangesAndFaultHeaders_data();
    void oddRangesAndFaultHeaders();
    void parallelRequests();
    void idleConnectionsDoNotStarveRequests();
    void largeAnswersAreCompressedOnce_data();
    void largeAnswersAreCompressedOnce();
};

void TestStandInRobustness::malformedRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("statusPrefix"); // empty = any answer or a closed connection
    QTest::newRow("garbage") << QByteArray("GARBAGE\r\n\r\n") << QByteArray("HTTP/1.1 400");
    QTest::newRow("header without colon")
        << QByteArray("GET /api/content/featured HTTP/1.1\r\nHost: x\r\nbroken\r\n\r\n")
        << QByteArray();
    QTest::newRow("long path") << ("GET /" + QByteArray(100000, 'a')
        + " HTTP/1.1\r\nHost: x\r\n\r\n")
                               << QByteArray();
    // The body has 4 of the 50 announced bytes, so the server may wait for the other 46. The empty
    // prefix accepts silence, and rawExchange() gives up after 1.5 s.
    QTest::newRow("short body") << QByteArray(
        "POST /api/user/progress HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{\"a\"")
                                << QByteArray();
    QTest::newRow("negative length")
        << QByteArray("POST /api/oauth/token HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n")
        << QByteArray();
    QTest::newRow("huge length") << QByteArray(
        "POST /api/oauth/token HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999\r\n\r\n")
                                 << QByteArray();
    // "zz" isn't a hexadecimal chunk size, so the request must be refused while its body is being
    // read.
    QTest::newRow("bad chunk") << QByteArray(
        "POST /api/auth/google-signin HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
        "chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n")
                               << QByteArray("HTTP/1.1 400");
    // The prefix stops after the 4, so any client error status passes.
    QTest::newRow("invalid utf-8 json") << QByteArray(
        "POST /api/auth/google-signin HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Content-Length: 16\r\n\r\n{\"id_token\":\"\xff\xfe\"}")
                                        << QByteArray("HTTP/1.1 4");
    // The NUL is percent-encoded. A real one in the literal would end the QByteArray there and cut
    // the request short.
    QTest::newRow("nul in path") << QByteArray(
        "GET /api/content/movie/3%00/credits HTTP/1.1\r\nHost: x\r\n\r\n")
                                 << QByteArray("HTTP/1.1 404");
    // The id has more digits than any 64-bit integer, and must be treated as an unknown movie, not
    // wrapped round to one that exists.
    QTest::newRow("id beyond 64 bits")
        << QByteArray("GET /api/content/movie/999999999999999999999999 HTTP/1.1\r\nHost: x\r\n\r\n")
        << QByteArray("HTTP/1.1 404");
    QTest::newRow("bad percent encoding")
        << QByteArray("GET /api/content/movies?page=%zz&limit=%%% HTTP/1.1\r\nHost: x\r\n\r\n")
        << QByteArray("HTTP/1.1 400");
    QTest::newRow("unknown method")
        << QByteArray("BREW /api/content/featured HTTP/1.1\r\nHost: x\r\n\r\n")
        << QByteArray("HTTP/1.1 400");
}

void TestStandInRobustness::malformedRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, statusPrefix);
    const QByteArray answer = rawExchange(bytes);
    // This comes first because rows with an empty prefix would otherwise pass without the request
    // ever reaching the server.
    QVERIFY2(!answer.startsWith("no TLS"), answer.constData());
    if (!statusPrefix.isEmpty())
        QVERIFY2(answer.startsWith(statusPrefix), answer.left(200).constData());
    QVERIFY(healthy());
}

void TestStandInRobustness::plainHttpOnTheTlsPort()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), standIn().port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /api/content/featured HTTP/1.1\r\nHost: x\r\n\r\n");
    // The result isn't checked: an answer, a closed connection and silence are all acceptable. The
    // wait gives the server time to meet the plain text where it expects a handshake.
    socket.waitForReadyRead(2000);
    socket.close();
    QVERIFY(healthy());
}

void TestStandInRobustness::oddRangesAndFaultHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("status");
    QTest::newRow("range past the end")
        << QByteArray("Range") << QByteArray("bytes=99999999-") << 416;
    QTest::newRow("reversed range") << QByteArray("Range") << QByteArray("bytes=50-10") << 416;
    // A suffix range asks for the final 100 bytes, so it is valid and gives partial content,
    // unlike the two rows above.
    QTest::newRow("last bytes") << QByteArray("Range") << QByteArray("bytes=-100") << 206;
    // A fault header that can't be understood must be refused with 400. Ignoring it would let a
    // mistyped fault pass as a normal answer.
    QTest::newRow("fault not a number")
        << QByteArray("X-Navro-Fault") << QByteArray("delay=soon") << 400;
    QTest::newRow("fault huge status")
        << QByteArray("X-Navro-Fault") << QByteArray("status=9999") << 400;
    QTest::newRow("fault empty") << QByteArray("X-Navro-Fault") << QByteArray(",,;") << 400;
}

void TestStandInRobustness::oddRangesAndFaultHeaders()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, value);
    QFETCH(int, status);
    const auto answer = HttpProbe::get(
        standIn().url(QStringLiteral("/media/video/clip.mp4")).toString(), {{header, value}});
    QCOMPARE(answer.status, status);
    QVERIFY(healthy());
}

void TestStandInRobustness::parallelRequests()
{
    // Sixty requests from twelve threads, each with its own client, while faults are planned.
    standIn().setFault(QStringLiteral("/api/content/trending"), QStringLiteral("status=500"), 0);
    // Each thread writes only its own element, so no lock is needed. The sums are read after every
    // thread has been waited for.
    std::array<int, 12> ok {};
    QList<QThread *> threads;
    for (int t = 0; t < 12; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.append(QThread::create([t, &ok] {
            for (int i = 0; i < 5; ++i) {
                // Thread 0 asks for trending at i = 0 and 3, thread 1 at i = 2, thread 2 at i = 1
                // and 4. Over twelve threads that makes 20 of the 60 requests.
                const QString path = (t + i) % 3 == 0
                    ? QStringLiteral("https://api.navro.test/api/content/trending")
                    : QStringLiteral(
                        "https://api.navro.test/api/content/movies?page=%1&limit=10&sort=popular")
                          .arg(i + 1);
                const int status = HttpProbe::get(path).status;
                // A 500 counts as an answer because the planned fault produces it. Only other
                // results, such as a failed connection, lower the total.
                ok[size_t(t)] += (status == 200 || status == 500) ? 1 : 0;
            }
        }));
        threads.last()->start();
    }
    int total = 0;
    for (QThread *thread : threads) {
        QVERIFY(thread->wait(60000));
        delete thread;
    }
    for (int count : ok)
        total += count;
    // Cleared before the comparison, because a failing QCOMPARE leaves the function at once and
    // the fault would stay for later tests.
    standIn().clearFaults();
    QCOMPARE(total, 60);
    QVERIFY(healthy());
}

void TestStandInRobustness::idleConnectionsDoNotStarveRequests()
{
    // Clients keep connections open between requests; each one holds a server worker.
    std::vector<std::unique_ptr<QSslSocket>> idle;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(standIn().caFile());
    for (int i = 0; i < 24; ++i) {
        auto socket = std::make_unique<QSslSocket>();
        socket->setSslConfiguration(config);
        socket->connectToHostEncrypted(
            QStringLiteral("127.0.0.1"), standIn().port(), QStringLiteral("127.0.0.1"));
        QVERIFY(socket->waitForEncrypted(5000));
        // The vector keeps all 24 connections open, with no request sent on them, until the
        // function returns.
        idle.push_back(std::move(socket));
    }
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(
        HttpProbe::get(QStringLiteral("https://api.navro.test/api/content/featured")).status, 200);
    // A blocked worker pool would hold the request until an idle connection's 5 s keep-alive ends.
    QVERIFY2(timer.elapsed() < 4500, qPrintable(QString::number(timer.elapsed())));
}

// Compressing is paid on every request: an answer over 1 KiB is compressed once with gzip (brotli
// took most of a minute for 16 MB and 0.6 s for 340 KB) or sent as it is; a tiny one is
// compressed as the client accepts.
void TestStandInRobustness::largeAnswersAreCompressedOnce_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("accepted");
    QTest::addColumn<QByteArray>("encoding"); // empty: sent as it is
    const int large = 3 * 1024 * 1024;
    QTest::newRow("tiny, brotli") << 512 << QByteArray("gzip, deflate, br") << QByteArray("br");
    QTest::newRow("tiny, gzip") << 512 << QByteArray("gzip") << QByteArray("gzip");
    QTest::newRow("tiny, none") << 512 << QByteArray("identity") << QByteArray();
    // From here on brotli is never chosen: gzip is used if accepted, otherwise the body goes out
    // unpacked, as in the next row.
    QTest::newRow("small, brotli or gzip")
        << 4096 << QByteArray("gzip, deflate, br") << QByteArray("gzip");
    QTest::newRow("small, brotli only") << 4096 << QByteArray("br") << QByteArray();
    QTest::newRow("large, brotli or gzip")
        << large << QByteArray("gzip, deflate, br") << QByteArray("gzip");
    QTest::newRow("large, brotli only") << large << QByteArray("br") << QByteArray();
    QTest::newRow("large, none") << large << QByteArray("identity") << QByteArray();
}

void TestStandInRobustness::largeAnswersAreCompressedOnce()
{
    QFETCH(int, size);
    QFETCH(QByteArray, accepted);
    QFETCH(QByteArray, encoding);
    // A list answer of the given size, as a canned answer of the catalog.
    QByteArray items;
    // Stops at the first item that reaches the size, so the body is a little larger. For 512, ten
    // items make 529 bytes and the wrapper brings the body to 555, still under 1 KiB.
    for (int i = 0; items.size() < size; ++i)
        items += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i)
            + R"(,"title":"Title )" + QByteArray::number(i) + R"(","overview":"A long text."})";
    const QByteArray body = R"({"success":true,"data":[)" + items + "]}";
    const QString path = QStringLiteral("/api/content/trending");
    // Twice: the second answer of a large body comes from what the first one compressed.
    for (int round = 0; round < 2; ++round) {
        standIn().setRawAnswer(
            path, 200, QString::fromUtf8(body), QStringLiteral("application/json"));
        // Qt doesn't unpack a body when the request sets its own Accept-Encoding, so the packed
        // bytes can be checked below.
        const HttpProbe::Answer answer = HttpProbe::get(
            QStringLiteral("https://api.navro.test") + path, {{"Accept-Encoding", accepted}});
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("Content-Encoding"), encoding);
        if (encoding.isEmpty())
            QVERIFY(answer.body == body);
        else if (encoding == "gzip")
            QVERIFY(gunzip(answer.body) == body);
        else
            QVERIFY(answer.body.size() < body.size());
    }
    QVERIFY(healthy());
}

QTEST_GUILESS_MAIN(TestStandInRobustness)
#include "test_stand_in_robustness.moc"
