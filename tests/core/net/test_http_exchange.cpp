// The exchange helper's bounds and the request builder's https rule, over real HTTPS to the
// stand-in: answers larger than the body limit fail before they are read whole, and a request
// that carries a credential in its body never leaves over plain http (the OAuth posts and the
// Discord code exchange included).
#include "app/core/auth/discord_sign_in_service.h"
#include "app/core/auth/token_store.h"
#include "app/core/net/host_map.h"
#include "app/core/net/http_client.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/https_only.h"
#include "app/core/net/network_start_hold.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>

using namespace navro;
using navro::test::standIn;

namespace {

const auto watchdog = std::chrono::seconds(30);

// The failure a task ended with, as HttpError; a default-built error when it ended otherwise.
net::HttpError httpFailure(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const net::HttpError &e) {
        return e;
    } catch (const std::exception &other) {
        return net::HttpError(net::HttpError::Kind::Other,
            QStringLiteral("not an HttpError: ") + QString::fromUtf8(other.what()));
    }
    return net::HttpError(net::HttpError::Kind::Other, QStringLiteral("no failure"));
}

// Plans a canned answer of `size` bytes for the next request of the path, as bytes the stand-in
// sends as they are (text it compresses).
void plantAnswer(const QString &path, qint64 size, bool chunked, bool text = false)
{
    QJsonObject plan {{QStringLiteral("path"), path}, {QStringLiteral("status"), 200},
        {QStringLiteral("body"), QString(qsizetype(size), QLatin1Char('x'))},
        {QStringLiteral("content_type"),
            text ? QStringLiteral("text/plain") : QStringLiteral("application/octet-stream")}};
    if (chunked)
        plan.insert(QStringLiteral("fault"), QStringLiteral("chunked"));
    QCOMPARE(standIn().call("POST", QStringLiteral("/__admin/fault"), plan), 200);
}

// The application's client, counting the requests it creates.
class CountingClient : public net::HttpClient
{
public:
    int created = 0;

protected:
    QNetworkReply *createRequest(
        Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        ++created;
        return net::HttpClient::createRequest(op, request, outgoingData);
    }
};

} // namespace

class HttpExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    void cleanup() { standIn().reset(); }

    void bodyLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<QString>("expectedError"); // empty: the whole answer arrives
        constexpr qint64 mb = 1024 * 1024;
        QTest::newRow("service answer over 16 MB")
            << net::serviceAnswerLimit + 1 << net::serviceAnswerLimit << false
            << QStringLiteral("Answer too large: more than 16 MB from 127.0.0.1");
        QTest::newRow("service answer of 16 MB")
            << net::serviceAnswerLimit << net::serviceAnswerLimit << false << QString();
        QTest::newRow("chunked answer over the limit, no Content-Length")
            << 3 * mb << mb << true << QStringLiteral("Answer too large: more than 1 MB");
        QTest::newRow("chunked answer within the limit") << mb << mb << true << QString();
        QTest::newRow("streamed answers have no limit")
            << net::serviceAnswerLimit + mb << net::streamedAnswer << false << QString();
    }
    void bodyLimit()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(bool, chunked);
        QFETCH(QString, expectedError);
        const QString path = QStringLiteral("/api/content/featured");
        plantAnswer(path, size, chunked);

        QNetworkReply *reply = net::startRequest(
            net::HttpRequest::get(QUrl(QStringLiteral("https://api.navro.test") + path)), nullptr,
            limit);
        qint64 received = 0;
        connect(reply, &QNetworkReply::downloadProgress, this,
            [&received](qint64 bytes, qint64) { received = std::max(received, bytes); });
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        std::exception_ptr failure;
        net::HttpResponse response;
        try {
            response = net::takeResponse(reply);
        } catch (...) {
            failure = std::current_exception();
        }
        delete reply;
        if (expectedError.isEmpty()) {
            QVERIFY2(!failure, qPrintable(httpFailure(failure).message()));
            QCOMPARE(response.statusCode, 200);
            QVERIFY2(response.body.size() == size, response.body.left(300).constData());
        } else {
            const net::HttpError error = httpFailure(failure);
            QVERIFY2(error.kind() == net::HttpError::Kind::Protocol, qPrintable(error.message()));
            QVERIFY2(error.message().startsWith(expectedError), qPrintable(error.message()));
            // Stopped at the limit, not after reading the whole answer.
            QVERIFY2(received < size, qPrintable(QString::number(received)));
        }
    }

    // send() applies the service limit unless told otherwise.
    void sendUsesTheServiceLimit()
    {
        const QString path = QStringLiteral("/api/content/featured");
        plantAnswer(path, net::serviceAnswerLimit + 1, false);
        const auto outcome = navro::test::runTask(
            net::send(net::HttpRequest::get(QUrl(QStringLiteral("https://api.navro.test") + path)),
                std::chrono::seconds(30)),
            watchdog);
        QVERIFY(
            httpFailure(outcome.error).message().startsWith(QStringLiteral("Answer too large")));
    }

    // A compressed answer that cannot be decompressed (here one Qt refuses as a decompression
    // bomb: 17 MB of one letter) is a failure, not an empty answer.
    void undecodableBodyIsAFailure()
    {
        const QString path = QStringLiteral("/api/content/featured");
        plantAnswer(path, 17 * 1024 * 1024, false, true);
        const auto outcome = navro::test::runTask(
            net::send(net::HttpRequest::get(QUrl(QStringLiteral("https://api.navro.test") + path)),
                std::chrono::seconds(30)),
            watchdog);
        const net::HttpError error = httpFailure(outcome.error);
        QVERIFY2(error.kind() == net::HttpError::Kind::Protocol, qPrintable(error.message()));
        QVERIFY2(error.message().startsWith(QStringLiteral("Decompression failed")),
            qPrintable(error.message()));
    }

    // While start-up holds the network, neither exchange creates its request before the release;
    // afterwards the answer arrives as usual. Without the hold the request is created at once.
    void heldRequestsStartOnRelease_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("untilHeaders");
        QTest::newRow("send, held") << true << false;
        QTest::newRow("sendUntilHeaders, held") << true << true;
        QTest::newRow("send, not held") << false << false;
    }
    void heldRequestsStartOnRelease()
    {
        QFETCH(bool, held);
        QFETCH(bool, untilHeaders);
        net::NetworkStartHold &hold = net::NetworkStartHold::instance();
        if (held)
            hold.hold();
        CountingClient client;
        const auto request = net::HttpRequest::get(
            QUrl(QStringLiteral("https://api.navro.test/api/content/featured")));
        const auto deadline = std::chrono::seconds(30);
        QCoro::Task<net::HttpResponse> task = untilHeaders
            ? net::sendUntilHeaders(request, deadline, &client)
            : net::send(request, deadline, &client);
        QCOMPARE(client.created, held ? 0 : 1);
        QCOMPARE(hold.isHeld(), held);

        hold.release();
        // The held request starts from the event loop, never inside release().
        QCOMPARE(client.created, held ? 0 : 1);
        QTRY_COMPARE(client.created, 1);
        const auto outcome = navro::test::runTask(std::move(task), watchdog);
        QVERIFY2(!outcome.error, qPrintable(httpFailure(outcome.error).message()));
        QCOMPARE(outcome.value->statusCode, 200);
    }

    // An exchange whose client goes away before the answer ends as cancelled: its client deletes
    // the unfinished reply without finishing it. The waiting coroutine resumes from the event loop
    // afterwards, not inside the client's destructor, and its frame ends.
    void exchangeEndsWhenItsClientGoes_data()
    {
        QTest::addColumn<bool>("untilHeaders");
        QTest::newRow("send") << false;
        QTest::newRow("sendUntilHeaders") << true;
    }
    void exchangeEndsWhenItsClientGoes()
    {
        QFETCH(bool, untilHeaders);
        auto *client = new CountingClient;
        const auto request = net::HttpRequest::get(
            QUrl(QStringLiteral("https://api.navro.test/api/content/featured")))
                                 .setHeader("X-Navro-Fault", "delay=20000");
        const auto deadline = std::chrono::seconds(30);
        QCoro::Task<net::HttpResponse> task = untilHeaders
            ? net::sendUntilHeaders(request, deadline, client)
            : net::send(request, deadline, client);
        QCOMPARE(client->created, 1);
        bool ended = false;
        std::exception_ptr failure;
        auto watched = task.then([&ended](const net::HttpResponse &) { ended = true; },
            [&ended, &failure](const std::exception &) {
                failure = std::current_exception();
                ended = true;
            });
        delete client;
        QVERIFY(!ended);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);
        const net::HttpError error = httpFailure(failure);
        QVERIFY2(error.kind() == net::HttpError::Kind::Timeout, qPrintable(error.message()));
        QCOMPARE(error.message(), QStringLiteral("Operation canceled"));
    }

    void credentialsOnlyOverHttps_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("url"); // %1: the port of a plain-http listener
        QTest::addColumn<QString>("mappedHost"); // mapped onto http://127.0.0.1:%1
        QTest::newRow("declared form body, http URL")
            << "form"
            << "http://127.0.0.1:%1/oauth/token" << QString();
        QTest::newRow("declared JSON body, https URL mapped onto http")
            << "json"
            << "https://creds.navro.test/auth/google-signin"
            << "creds.navro.test";
        QTest::newRow("OAuth token post mapped onto http") << "https-only post"
                                                           << "https://creds.navro.test/oauth/token"
                                                           << "creds.navro.test";
        QTest::newRow("Discord code exchange mapped onto http")
            << "discord"
            << "https://discord.com/api/oauth2/token"
            << "discord.com";
    }
    void credentialsOnlyOverHttps()
    {
        QFETCH(QString, sender);
        QFETCH(QString, url);
        QFETCH(QString, mappedHost);
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        const QUrl target(url.contains(QLatin1String("%1")) ? url.arg(plain.serverPort()) : url);
        if (!mappedHost.isEmpty())
            net::HostMap::instance().map(
                mappedHost, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(plain.serverPort())));

        const net::FormFields form {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), QStringLiteral("secret-refresh-token")}};
        const auto deadline = std::chrono::seconds(3);
        std::exception_ptr failure;
        if (sender == QLatin1String("form")) {
            net::HttpRequest request = net::HttpRequest::post(target);
            request.setFormBody(form).setCarriesCredential();
            failure = navro::test::runTask(net::send(request, deadline), watchdog).error;
        } else if (sender == QLatin1String("json")) {
            net::HttpRequest request = net::HttpRequest::post(target);
            request.setJsonBody({{QStringLiteral("id_token"), QStringLiteral("secret")}})
                .setCarriesCredential();
            failure = navro::test::runTask(net::send(request, deadline), watchdog).error;
        } else if (sender == QLatin1String("https-only post")) {
            failure = navro::test::runTask(net::postHttpsOnly(target, form, {}, deadline), watchdog)
                          .error;
        } else {
            auth::DiscordAuthService discord {TokenStore()};
            failure = navro::test::runTask(
                discord.exchangeCode(QStringLiteral("code"), QStringLiteral("verifier"),
                    QStringLiteral("http://localhost:8080")),
                watchdog)
                          .error;
        }
        const net::HttpError error = httpFailure(failure);
        QCOMPARE(error.kind(), net::HttpError::Kind::Protocol);
        QCOMPARE(error.message(), net::httpsRefusalText(target));
        // Refused before sending: the plain listener never saw a connection.
        QVERIFY(!plain.waitForNewConnection(200));
    }
};

QTEST_MAIN(HttpExchangeTest)
#include "test_http_exchange.moc"
