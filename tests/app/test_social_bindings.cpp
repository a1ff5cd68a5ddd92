// What the composition root wires between the social area and the others, against the stand-in:
// a notification's post is fetched with the signed-in user's token, and the request list opens on
// the section its opener asks for.

#include "app/catalog/content_api.h"
#include "app/core/auth/auth_session.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/shell/shell_screens.h"
#include "app/shell_bindings.h"
#include "app/social/social_routes.h"
#include "app/ui/windows_page_route.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace navro;
using navro::test::runTask;
using navro::test::ShellRegistry;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

OAuthToken tokenFor(qint64 userId)
{
    OAuthToken token;
    token.accessToken = standIn().issueToken(userId);
    token.refreshToken = QStringLiteral("refresh-") + QString::number(userId);
    token.expiresIn = 3600;
    token.issuedAt = QDateTime::currentDateTimeUtc();
    return token;
}

// A new post of Alice's; `membersOnly` makes one that only signed-in readers may open.
qint64 createPost(bool membersOnly)
{
    auto request = net::HttpRequest::post(standIn().url(QStringLiteral("/api/community/posts")));
    request.setBearerToken(standIn().issueToken(StandInService::Alice));
    request.setJsonBody({{QStringLiteral("title"), QStringLiteral("For members")},
        {QStringLiteral("description"), QStringLiteral("Only signed-in readers see this.")},
        {QStringLiteral("members_only"), membersOnly}});
    const net::HttpResponse response = runTask(net::send(request)).get();
    if (response.statusCode != 201)
        return 0;
    return QJsonDocument::fromJson(response.body)
        .object()
        .value(QLatin1String("data"))
        .toObject()
        .value(QLatin1String("id"))
        .toInteger();
}

} // namespace

class TestSocialBindings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void notificationPostUsesTheSignedInToken_data();
    void notificationPostUsesTheSignedInToken();
    void requestListOpensOnTheAskedSection();
};

void TestSocialBindings::initTestCase()
{
    standIn();
}

void TestSocialBindings::cleanup()
{
    setRequestListRoute({});
    standIn().reset();
}

void TestSocialBindings::notificationPostUsesTheSignedInToken_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("post"); // "public", "members", "gone"
    QTest::addColumn<bool>("opens");
    QTest::newRow("guest, public post") << false << "public" << true;
    QTest::newRow("guest, members-only post") << false << "members" << false;
    QTest::newRow("signed in, members-only post") << true << "members" << true;
    QTest::newRow("signed in, removed post") << true << "gone" << false;
}

void TestSocialBindings::notificationPostUsesTheSignedInToken()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, post);
    QFETCH(bool, opens);

    const qint64 postId
        = post == QLatin1String("gone") ? 999999 : createPost(post == QLatin1String("members"));
    QVERIFY(postId > 0);

    ShellRegistry registry;
    auto providers = registry.providers();
    AuthSession &session = providers->authSession();
    if (session.isRestoring()) {
        QSignalSpy restored(&session, &AuthSession::restoreFinished);
        QVERIFY(restored.wait(5000));
    }
    if (signedIn) {
        User bob;
        bob.id = StandInService::Bob;
        bob.username = QStringLiteral("bob");
        QVERIFY(runTask(session.completeSignIn(bob, tokenFor(StandInService::Bob))).ok());
    }
    shell::ShellScreens screens;
    registerFeatures(screens, *providers);
    const SocialRoutes &routes = registeredSocialRoutes();
    QVERIFY(routes.postDetails);

    auto outcome = runTask(routes.postDetails(postId), std::chrono::seconds(15));
    QCOMPARE(outcome.ok() && outcome.value && *outcome.value, opens);
    if (outcome.ok())
        delete *outcome.value;
}

void TestSocialBindings::requestListOpensOnTheAskedSection()
{
    ShellRegistry registry;
    auto providers = registry.providers();
    shell::ShellScreens screens;
    registerFeatures(screens, *providers);
    const SocialRoutes &routes = registeredSocialRoutes();

    // The library has registered the list: both openers build its page.
    std::unique_ptr<ui::Route> libraryDrawer(
        screens.route(shell::ShellDestination::contentRequests));
    std::unique_ptr<ui::Route> libraryNotification(routes.contentRequests(1));
    QVERIFY(libraryDrawer && libraryNotification);
    // Without a registered list, neither opener builds anything.
    setRequestListRoute({});
    QCOMPARE(screens.route(shell::ShellDestination::contentRequests), nullptr);
    QCOMPARE(routes.contentRequests(1), nullptr);

    QList<int> opened;
    setRequestListRoute([&opened](int initialTab) -> ui::Route * {
        opened << initialTab;
        return ui::WindowsPageRoute::create([](QWidget *) { return new QWidget; });
    });
    // The account drawer's entry, then a request notification.
    std::unique_ptr<ui::Route> fromDrawer(screens.route(shell::ShellDestination::contentRequests));
    std::unique_ptr<ui::Route> fromNotification(routes.contentRequests(1));
    QVERIFY(fromDrawer && fromNotification);
    QCOMPARE(opened, (QList<int> {0, 1}));
}

QTEST_MAIN(TestSocialBindings)
#include "test_social_bindings.moc"
