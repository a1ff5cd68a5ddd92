/*
 * Tests Google sign-in at two levels: the parts that need no network (token payload, authorize
 * URL, page text) and whole attempts against a loopback port. In an attempt a recording launcher
 * takes the URL in place of a browser, and the test plays the browser by sending the redirect to
 * the port itself. The order matters: the port is picked first, then the sign-in is started, and
 * the state is read from the recorded URL only after that. Both attempt tests end by binding the
 * port again, which shows that the attempt let go of it.
 */
#include "app/core/auth/google_sign_in_claims.h"
#include "app/core/auth/google_sign_in_component.h"
#include "app/core/records/message_error.h"
#include "tests/support/loopback_browser.h"
#include "tests/support/recording_url_launcher.h"
#include "tests/support/run_task.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

using namespace navro;
using namespace navro::auth;
using namespace navro::test;
using namespace std::chrono_literals;

namespace {

// Encodes JSON the way a token carries it, as URL-safe Base64 with the trailing "=" left off, so
// the rows hand unpadded input to the decoder.
QString jwtPart(const QByteArray &json)
{
    return QString::fromLatin1(
        json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The 5 s limit set here is what ends the foreign-callback row of failures(), so raising it also
// means raising the wait given to runTask there. givenUp() replaces it with a shorter one.
GoogleSignInConfig testConfig(quint16 port)
{
    GoogleSignInConfig config;
    config.clientId = QStringLiteral("client-1");
    config.scopes = {QStringLiteral("https://www.googleapis.com/auth/userinfo.profile"),
        QStringLiteral("https://www.googleapis.com/auth/userinfo.email")};
    config.loopbackPort = port;
    config.timeLimit = 5s;
    return config;
}

// Reads the state from the first URL handed to the launcher, since the tests do not choose it
// themselves. With nothing launched, value(0) gives a default QUrl and the result is an empty
// string.
QString launchedState(const platform::RecordingUrlLauncher &launcher)
{
    return QUrlQuery(launcher.launched().value(0)).queryItemValue(QStringLiteral("state"));
}

QString errorMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MessageError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("unexpected: ") + QString::fromUtf8(e.what());
    }
}

// Tries to bind the port on IPv4 loopback. The probe is a local object, so a successful bind is
// undone on return.
bool portIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHost), port);
}

} // namespace

class GoogleSignInComponentTest : public QObject
{
    Q_OBJECT

private slots:
    void decodeJwtPayload_data()
    {
        QTest::addColumn<QString>("jwt");
        QTest::addColumn<QByteArray>("claims"); // compact JSON; empty object when undecodable
        const QString head = jwtPart(R"({"alg":"RS256"})");
        QTest::newRow("three parts")
            << head + u'.' + jwtPart(R"({"email":"a@b.example"})") + QStringLiteral(".sig")
            << QByteArray(R"({"email":"a@b.example"})");
        // A middle part of length 10 needs two "=" before it decodes.
        QTest::newRow("padded to 12")
            << head + u'.' + jwtPart(R"({"a":1})") + u'.' << QByteArray(R"({"a":1})");
        QTest::newRow("two parts") << QStringLiteral("x.") + jwtPart(R"({"b":"\u00e9"})")
                                   << QByteArray("{\"b\":\"\xc3\xa9\"}");
        QTest::newRow("no dots") << QStringLiteral("abc") << QByteArray("{}");
        QTest::newRow("not base64") << QStringLiteral("a.!!!!.c") << QByteArray("{}");
        QTest::newRow("json array") << head + u'.' + jwtPart("[1,2]") + u'.' << QByteArray("{}");
        QTest::newRow("not json") << head + u'.' + jwtPart("hello") + u'.' << QByteArray("{}");
        QTest::newRow("invalid utf-8")
            << head + u'.' + jwtPart("{\"a\":\"\xff\xfe\"}") + u'.' << QByteArray("{}");
        // Of five Base64 characters, four make 3 bytes and the fifth adds only 6 bits, too few for
        // another byte, so no padding can complete it.
        QTest::newRow("impossible length") << QStringLiteral("a.abcde.c") << QByteArray("{}");
    }

    void decodeJwtPayload()
    {
        QFETCH(QString, jwt);
        QFETCH(QByteArray, claims);
        // An empty object prints as {}, so a single column of compact JSON covers both the decoded
        // and the undecodable rows.
        QCOMPARE(QJsonDocument(navro::auth::decodeJwtPayload(jwt)).toJson(QJsonDocument::Compact),
            claims);
    }

    void authorizeUrl()
    {
        GoogleSignInComponent component(testConfig(8000));
        const QUrl url = component.buildAuthorizeUrl(QStringLiteral("st"), QStringLiteral("ch"));
        QCOMPARE(url.host(), QStringLiteral("accounts.google.com"));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        // FullyEncoded keeps the percent escapes, so the text is compared as it is sent, order of
        // the items included. The two configured scopes arrive as one value with "+" between them.
        QCOMPARE(url.query(QUrl::FullyEncoded),
            QStringLiteral("client_id=client-1&redirect_uri=http%3A%2F%2Flocalhost%3A8000"
                           "&response_type=code&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth"
                           "%2Fuserinfo.profile+https%3A%2F%2Fwww.googleapis.com%2Fauth%2F"
                           "userinfo.email&state=st&code_challenge=ch"
                           "&code_challenge_method=S256"));
        QCOMPARE(component.redirectUri(), QStringLiteral("http://localhost:8000"));
        const QString page = googleSignInSuccessPage();
        QVERIFY(page.contains(QStringLiteral("<title>Authentication Successful | Navro</title>")));
        QVERIFY(page.contains(QStringLiteral("window.close()")));
        QVERIFY(page.contains(QStringLiteral("3000")));
    }

    // The user declines in the browser: the component returns nothing. Running out of time is
    // not the user's choice: it fails with a time-out of its own.
    void givenUp_data()
    {
        QTest::addColumn<QByteArray>("callback"); // empty: no callback at all
        QTest::newRow("access denied") << QByteArray("/?error=access_denied&state=");
        QTest::newRow("time limit") << QByteArray();
    }

    void givenUp()
    {
        QFETCH(QByteArray, callback);
        // An empty callback marks the row in which the browser sends nothing.
        const bool timeLimit = callback.isEmpty();
        const quint16 port = freeLoopbackPort();
        GoogleSignInConfig config = testConfig(port);
        // Short enough to wait out in the time-limit row; in the denied row the callback has to
        // arrive within the same 400 ms.
        config.timeLimit = 400ms;
        platform::RecordingUrlLauncher launcher;
        GoogleSignInComponent component(config, &launcher);
        auto signingIn = component.signIn();
        // The URL is launched before signIn() returns, so its state can be read without waiting
        // for the task.
        QCOMPARE(launcher.launched().size(), 1);
        if (!callback.isEmpty()) {
            // The row's target ends in "state=", so appending the launched state completes it.
            // With another state the callback would be refused and the row would end in a
            // time-out.
            const BrowserAnswer answer
                = runTask(browse(QHostAddress(QHostAddress::LocalHost), port,
                              {getRequest(callback + launchedState(launcher).toLatin1())}))
                      .get();
            QVERIFY(answer.body.contains("Not signed in"));
        }
        const auto outcome = runTask(std::move(signingIn));
        if (timeLimit) {
            QVERIFY(outcome.error);
            QCOMPARE(errorMessage(outcome.error), GoogleSignInComponent::timedOutText);
        } else {
            QVERIFY(outcome.ok());
            // Two layers: the task succeeded, and the optional it returned is empty. That is how
            // the user's refusal differs from a failure.
            QVERIFY(!outcome.value->has_value());
        }
        QVERIFY(portIsFree(port));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("browser not opened") << "launch"
                                            << "Could not launch Google authorization URL";
        QTest::newRow("port taken") << "port"
                                    << "The local sign-in port was already in use.";
        // A callback with another state is refused; the attempt waits on for the browser until
        // its time limit.
        QTest::newRow("foreign callback, then nothing") << "state"
                                                        << "Google authorization in the browser "
                                                           "timed out";
    }

    void failures()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        const quint16 port = freeLoopbackPort();
        QTcpServer blocker;
        // The blocker has to hold the port before signIn() tries to bind it. In the other rows it
        // does not listen, and closing it later changes nothing.
        if (scenario == QLatin1String("port"))
            QVERIFY(blocker.listen(QHostAddress(QHostAddress::LocalHost), port));
        platform::RecordingUrlLauncher launcher;
        // False in the "launch" row alone, where the launcher reports that the URL was not opened.
        launcher.setResult(scenario != QLatin1String("launch"));
        GoogleSignInComponent component(testConfig(port), &launcher);
        auto signingIn = component.signIn();
        // The callback carries a code, yet the row expects the time-out message, which shows that
        // the code did not complete the sign-in.
        if (scenario == QLatin1String("state")) {
            const BrowserAnswer refused
                = runTask(browse(QHostAddress(QHostAddress::LocalHost), port,
                              {getRequest("/?code=stolen&state=not-ours")}))
                      .get();
            QVERIFY(refused.body.contains("Sign-in verification failed"));
        }
        // Beyond the component's 5 s limit.
        const auto outcome = runTask(std::move(signingIn), 20s);
        QVERIFY(outcome.error);
        QCOMPARE(errorMessage(outcome.error), message);
        // Nothing holds the port afterwards, so an immediate retry can bind it.
        blocker.close();
        QVERIFY(portIsFree(port));
    }
};

QTEST_GUILESS_MAIN(GoogleSignInComponentTest)
#include "test_google_sign_in_component.moc"
