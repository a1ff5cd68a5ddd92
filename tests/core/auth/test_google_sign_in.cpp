#include "app/core/auth/google_sign_in_claims.h"
#include "app/core/auth/google_sign_in_service.h"
#include "app/core/records/message_error.h"
#include "app/platform/plugin_registry.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/provider_browser.h"
#include "tests/support/recording_url_launcher.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_platform.h"

#include <QJsonDocument>
#include <QTest>

using namespace navro;
using namespace navro::auth;
using namespace navro::test;
using namespace std::chrono_literals;

namespace {

// Puts the kind of exception in front of its text so that one comparison covers both. The pointer
// must hold an exception, as rethrowing a null one is undefined.
QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MessageError &e) {
        return QStringLiteral("MessageError: ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
}

// Builds a token that can be decoded but not verified: header, claims and a dummy in the
// signature's place, joined by dots. The claims {"sub":1} are 9 bytes and become the 12 characters
// eyJzdWIiOjF9 in the middle part.
QString unsignedJwt(const QJsonObject &claims)
{
    const auto part = [](const QByteArray &json) {
        // JWT parts use the URL alphabet without trailing equals signs; ordinary base64 could
        // bring in characters that a decoder of such tokens rejects.
        return QString::fromLatin1(
            json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"none"})") + u'.'
        + part(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + QStringLiteral(".x");
}

// The real browser flow against the stand-in's Google, with its credentials reshaped afterwards
// the way a test case needs them. The test plays the browser once signIn() has launched the URL.
class ReshapingComponent : public GoogleSignInComponent
{
public:
    enum class Shape { Unchanged, AccessTokenOnly, EmptyEmailClaim, NoEmailBogusAccess, Nothing };

    ReshapingComponent(GoogleSignInConfig config, platform::UrlLauncher *launcher)
        : GoogleSignInComponent(std::move(config), launcher)
    { }

    Shape shape = Shape::Unchanged;
    int signOuts = 0;

    QCoro::Task<void> signOut() override
    {
        // Counted before the throw, so the tests can see that the call was made although it fails.
        ++signOuts;
        // The co_return below is never reached, but it makes this function a coroutine: the
        // exception is kept in the task and appears when the task is awaited, not at the call
        // itself.
        throw std::runtime_error("sign-out failures are ignored");
        co_return;
    }

    QCoro::Task<std::optional<GoogleCredentials>> signIn() override
    {
        std::optional<GoogleCredentials> credentials = co_await GoogleSignInComponent::signIn();
        // A flow that ended without credentials is passed on as it is; there is nothing to
        // reshape.
        if (!credentials)
            co_return credentials;
        switch (shape) {
        case Shape::Unchanged:
            break;
        case Shape::AccessTokenOnly:
            // The access token stays genuine, so the user information can still be fetched with
            // it.
            credentials->idToken.reset();
            break;
        case Shape::EmptyEmailClaim:
            // The claim is present but empty, which differs from a missing one. The access token
            // is left alone, so the e-mail can still come from the user information.
            credentials->idToken = unsignedJwt(QJsonObject {{QStringLiteral("email"), QString()}});
            break;
        case Shape::NoEmailBogusAccess:
            credentials->idToken = unsignedJwt(QJsonObject {{QStringLiteral("sub"), 1}});
            credentials->accessToken = QStringLiteral("not-a-google-token");
            break;
        case Shape::Nothing:
            credentials->idToken.reset();
            credentials->accessToken.clear();
            break;
        }
        co_return credentials;
    }
};

} // namespace

// Lets the enum be a column type for addColumn() and QFETCH. The macro specializes a Qt template
// and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ReshapingComponent::Shape)

class GoogleSignInTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<navro::test::TestPlatform> m_platform;
    // Both doubles are owned by m_platform and are only borrowed here, from initTestCase() on.
    platform::MemorySecureStorage *m_storage = nullptr;
    platform::RecordingUrlLauncher *m_launcher = nullptr;
    ProviderRoundTrip m_lastTrip; // of the last signInThroughBrowser

    std::unique_ptr<GoogleAuthService> makeService(
        ReshapingComponent::Shape shape, ReshapingComponent **component)
    {
        GoogleSignInConfig config = GoogleAuthService::defaultConfig();
        // Replaces the fixed default port, so a test does not depend on port 8000 being free on
        // the machine.
        config.loopbackPort = freeLoopbackPort();
        // The caller's raw pointer is taken from this owner before it is moved into the service.
        // It serves to read signOuts and must not be used after the service is gone.
        auto owned = std::make_unique<ReshapingComponent>(config, m_launcher);
        owned->shape = shape;
        *component = owned.get();
        return std::make_unique<GoogleAuthService>(std::move(owned), TokenStore());
    }

    // Runs a sign-in while playing the browser.
    TaskOutcome<SignInResult> signInThroughBrowser(
        GoogleAuthService &service, const QString &authorizeExtra = {})
    {
        // The URL has to be on record when this call returns, because the next statement takes the
        // launcher's latest entry, which could otherwise be an earlier test's.
        auto signingIn = service.signIn();
        const ProviderRoundTrip trip = runTask(
            completeAuthorize(m_launcher->launched().constLast(), QUrlQuery(authorizeExtra)))
                                           .get();
        // Only a warning: the caller's check of the outcome decides, and this line helps to
        // explain a failure there.
        if (trip.authorizeStatus != 302)
            qWarning() << "authorize answered" << trip.authorizeStatus;
        // Kept whatever the outcome, so that failures() can inspect the page of a sign-in that
        // failed.
        m_lastTrip = trip;
        return runTask(std::move(signingIn), 15s);
    }

private slots:
    void initTestCase()
    {
        m_platform = std::make_unique<navro::test::TestPlatform>();
        m_storage = m_platform->storageDouble;
        m_launcher = m_platform->launcherDouble;
        standIn();
    }

    void init()
    {
        standIn().reset();
        // The list of keys is taken before anything is removed, so the loop does not walk over
        // entries that are changing.
        const QStringList keys = m_storage->entries().keys();
        for (const QString &key : keys)
            runTask(m_storage->remove(key));
    }

    void defaultConfiguration()
    {
        const GoogleSignInConfig config = GoogleAuthService::defaultConfig();
        QCOMPARE(config.clientId, QStringLiteral("test-google-client.apps.example"));
        QCOMPARE(config.loopbackPort, quint16(8000));
        QCOMPARE(config.timeLimit, std::chrono::milliseconds(60s));
        // value() yields an empty string when the list is too short, so a missing scope fails the
        // check instead of reading past the end.
        QVERIFY(config.scopes.value(0).endsWith(QStringLiteral("userinfo.profile")));
        QVERIFY(config.scopes.value(1).endsWith(QStringLiteral("userinfo.email")));
        QCOMPARE(config.successPage, googleSignInSuccessPage());
    }

    void signsIn_data()
    {
        QTest::addColumn<ReshapingComponent::Shape>("shape");
        // The ID token carries the e-mail: it is sent as id_token.
        QTest::newRow("id token") << ReshapingComponent::Shape::Unchanged;
        // No ID token: the access token is sent, the e-mail comes from the user information.
        QTest::newRow("access token only") << ReshapingComponent::Shape::AccessTokenOnly;
    }

    void signsIn()
    {
        QFETCH(ReshapingComponent::Shape, shape);
        ReshapingComponent *component = nullptr;
        auto service = makeService(shape, &component);
        const auto outcome = signInThroughBrowser(*service);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error ? failureText(outcome.error) : QString()));
        // One call, and it threw: together with the successful outcome above this shows that a
        // failing sign-out does not stop the sign-in.
        QCOMPARE(component->signOuts, 1);
        const SignInResult result = *outcome.value;
        QCOMPARE(result.user.id, qint64(StandInService::Elif));
        QCOMPARE(result.token.refreshToken, result.token.accessToken);
        QCOMPARE(
            result.token.scope, QStringList({QStringLiteral("read"), QStringLiteral("write")}));
        const QJsonObject stored = QJsonDocument::fromJson(
            m_storage->entries().value(QStringLiteral("oauth_token")).toUtf8())
                                       .object();
        QCOMPARE(stored.value(QStringLiteral("access_token")).toString(), result.token.accessToken);
        // The browser was told only once the service's token was stored.
        QVERIFY(m_lastTrip.loopbackAnswer.body.contains("Success!"));
    }

    void failures_data()
    {
        QTest::addColumn<ReshapingComponent::Shape>("shape");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("authorizeExtra");
        QTest::addColumn<QString>("failure");
        using Shape = ReshapingComponent::Shape;
        QTest::newRow("user cancels") << Shape::Unchanged << QString() << QString() << "deny=1"
                                      << "MessageError: Sign-in cancelled by user";
        QTest::newRow("no tokens") << Shape::Nothing << QString() << QString() << QString()
                                   << "MessageError: Failed to obtain authentication tokens from "
                                      "Google";
        // No e-mail claim and a user-information answer of 401: nothing reaches the service.
        QTest::newRow("no e-mail anywhere")
            << Shape::NoEmailBogusAccess << "/api/auth/google-signin"
            << "status=500" << QString()
            << "MessageError: Failed to get authenticated user profile from Google";
        QTest::newRow("service answers 403")
            << Shape::Unchanged << "/api/auth/google-signin"
            << "status=403" << QString() << "MessageError: Backend authentication failed: 403";
        // The refusal's own message is passed on word for word, while a bare error status, as in
        // the row above, gives a general text with the number added.
        QTest::newRow("service refuses with a message")
            << Shape::Unchanged << "/api/auth/google-signin"
            << "fail,message=Account suspended" << QString() << "MessageError: Account suspended";
        QTest::newRow("Google refuses the code")
            << Shape::Unchanged << "/google/token"
            << "status=400" << QString() << "MessageError: Google token exchange failed: HTTP 400";
    }

    void failures()
    {
        QFETCH(ReshapingComponent::Shape, shape);
        QFETCH(QString, faultPath);
        QFETCH(QString, fault);
        QFETCH(QString, authorizeExtra);
        QFETCH(QString, failure);
        // Rows without a path need no fault; their failure comes from the user's denial or from
        // the reshaped credentials.
        if (!faultPath.isEmpty())
            standIn().setFault(faultPath, fault);
        ReshapingComponent *component = nullptr;
        auto service = makeService(shape, &component);
        const auto outcome = signInThroughBrowser(*service, authorizeExtra);
        QVERIFY(outcome.error);
        QCOMPARE(failureText(outcome.error), failure);
        QVERIFY(!m_storage->entries().contains(QStringLiteral("oauth_token")));
        // The browser never claimed a sign-in that did not happen.
        QVERIFY(!m_lastTrip.loopbackAnswer.body.contains("Success!"));
        // A page that merely lacks the success text is not enough. Several rows fail after the
        // browser's callback, so the page must have waited for the end to be able to say this.
        QVERIFY(m_lastTrip.loopbackAnswer.body.contains("Not signed in"));
    }

    // A present but empty e-mail claim is replaced by the user information's e-mail: the made-up
    // ID token then reaches the service (which does not know it); without user information the
    // sign-in stops before the service.
    void emptyEmailClaimFallsBackToUserInformation()
    {
        ReshapingComponent *component = nullptr;
        auto service = makeService(ReshapingComponent::Shape::EmptyEmailClaim, &component);
        // The 401 is the service's answer to the made-up token, which proves that the empty claim
        // did not stop the sign-in on the way.
        QCOMPARE(failureText(signInThroughBrowser(*service).error),
            QStringLiteral("MessageError: Backend authentication failed: 401"));

        // Set only after the first attempt, which needs the user information to work. The second
        // one uses the same service and the same shape, so the fault is the only difference.
        standIn().setFault(
            QStringLiteral("/google/oauth2/v3/userinfo"), QStringLiteral("status=401"));
        QCOMPARE(failureText(signInThroughBrowser(*service).error),
            QStringLiteral("MessageError: Failed to get authenticated user profile from Google"));
    }

    void userInformation()
    {
        // get() would rethrow a stored exception, so both comparisons also show that none is
        // thrown: a refused token and a dropped connection each give an empty object.
        QCOMPARE(runTask(fetchGoogleUserInfo(QStringLiteral("bogus"))).get(), QJsonObject());
        standIn().setFault(QStringLiteral("/google/oauth2/v3/userinfo"), QStringLiteral("drop"));
        QCOMPARE(runTask(fetchGoogleUserInfo(QStringLiteral("bogus"))).get(), QJsonObject());
    }
};

// No display is needed, since the launcher only records URLs; the application object still
// supplies the event loop for the network and the tasks.
QTEST_GUILESS_MAIN(GoogleSignInTest)
#include "test_google_sign_in.moc"
