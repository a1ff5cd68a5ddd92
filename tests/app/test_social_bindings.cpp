// What the composition root wires between the social area and the others, against the stand-in:
// a notification's post is fetched with the signed-in user's token, the request list opens on
// the section its opener asks for, and the account drawer, the own profile and the experience
// screen show one level figure for one user.

#include "app/catalog/content_api.h"
#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/profile/windows_profile_details_screen.h"
#include "app/profile/windows_xp_screen.h"
#include "app/profile/xp_screen_model.h"
#include "app/shell/account_drawer.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/shell_screens.h"
#include "app/shell/sidebar.h"
#include "app/shell_bindings.h"
#include "app/social/social_routes.h"
#include "app/ui/motion_settings.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/windows_page_route.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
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
    // Alice writes the post while the tests sign in Bob, so a members-only post that opens is
    // never the reader's own.
    request.setBearerToken(standIn().issueToken(StandInService::Alice));
    request.setJsonBody({{QStringLiteral("title"), QStringLiteral("For members")},
        {QStringLiteral("description"), QStringLiteral("Only signed-in readers see this.")},
        {QStringLiteral("members_only"), membersOnly}});
    const net::HttpResponse response = runTask(net::send(request)).get();
    // Zero stands for failure, and the caller rejects it with its check for a positive id. A reply
    // without "data" or "id" ends at zero too, because a missing JSON value converts to 0.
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
    void oneLevelFigureEverywhere_data();
    void oneLevelFigureEverywhere();
};

void TestSocialBindings::initTestCase()
{
    standIn();
}

void TestSocialBindings::cleanup()
{
    // Runs after each data row as well. The route must go because the request list test installs a
    // function that refers to one of its local variables, which no longer exists once that test
    // has returned.
    setRequestListRoute({});
    standIn().reset();
}

// The two members-only rows belong together: the same kind of post stays shut for a guest and
// opens for Bob, so the difference can only come from his token. The removed post shows that being
// signed in is not enough by itself.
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

    // The "gone" row creates nothing and asks for an id that the service is expected not to know.
    // The other rows create their post first.
    const qint64 postId
        = post == QLatin1String("gone") ? 999999 : createPost(post == QLatin1String("members"));
    QVERIFY(postId > 0);

    ShellRegistry registry;
    auto providers = registry.providers();
    AuthSession &session = providers->authSession();
    // Wait only while the restore is still running: once it has finished, the signal would not
    // come again and the wait would run into its five seconds.
    if (session.isRestoring()) {
        QSignalSpy restored(&session, &AuthSession::restoreFinished);
        QVERIFY(restored.wait(5000));
    }
    // Bob is signed in on the session that the providers own. The route below is given nothing but
    // a post id, so the token has to come from that session.
    if (signedIn) {
        User bob;
        bob.id = StandInService::Bob;
        bob.username = QStringLiteral("bob");
        QVERIFY(runTask(session.completeSignIn(bob, tokenFor(StandInService::Bob))).ok());
    }
    shell::ShellScreens screens;
    registerFeatures(screens, *providers);
    // Read after registerFeatures, which fills in these routes.
    const SocialRoutes &routes = registeredSocialRoutes();
    QVERIFY(routes.postDetails);

    auto outcome = runTask(routes.postDetails(postId), std::chrono::seconds(15));
    // A failed task and a null route both count as "does not open". The order of the checks
    // matters, since the value may be read only once it is known to be there.
    QCOMPARE(outcome.ok() && outcome.value && *outcome.value, opens);
    // The route is handed over to the caller, so the test deletes it. Deleting a null pointer does
    // nothing.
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
    // This replaces the route after the features were registered, and the openers must still use
    // it: they look the list up when called and keep no copy from registration. It returns a real
    // route because both openers are checked for a non-null result.
    setRequestListRoute([&opened](int initialTab) -> ui::Route * {
        opened << initialTab;
        return ui::WindowsPageRoute::create([](QWidget *) { return new QWidget; });
    });
    // The account drawer's entry, then a request notification.
    std::unique_ptr<ui::Route> fromDrawer(screens.route(shell::ShellDestination::contentRequests));
    std::unique_ptr<ui::Route> fromNotification(routes.contentRequests(1));
    QVERIFY(fromDrawer && fromNotification);
    // The drawer asks for section 0 and the notification passes on its own argument, 1. The list
    // is in call order, so swapping the two calls above would change it.
    QCOMPARE(opened, (QList<int> {0, 1}));
}

namespace {

// Searches the whole subtree. Visibility is judged relative to `w`, so labels hidden inside it are
// left out even if `w` itself is not on screen.
QStringList labelsOf(QWidget *w)
{
    QStringList texts;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            texts << l->text();
    return texts;
}

} // namespace

// The three texts of a row come from one sum. For 320 points in the level from 200 to 400, 320 -
// 200 = 120 are earned of a span of 200, and 400 - 320 = 80 are left.
void TestSocialBindings::oneLevelFigureEverywhere_data()
{
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("drawer"); // into the level / its span
    QTest::addColumn<QString>("xpScreen");
    QTest::addColumn<QString>("profile");
    // Dario has 150 points: level 2 runs from 100 to 200.
    QTest::newRow("150 points") << qint64(StandInService::Dario) << "Level 2"
                                << "50 / 100 XP" << QStringLiteral("50 / 100 XP · 50 XP to go")
                                << "50 XP to Level 3";
    // Bob has 320 points: level 3 runs from 200 to 400.
    QTest::newRow("320 points") << qint64(StandInService::Bob) << "Level 3"
                                << "120 / 200 XP" << QStringLiteral("120 / 200 XP · 80 XP to go")
                                << "80 XP to Level 4";
}

void TestSocialBindings::oneLevelFigureEverywhere()
{
    QFETCH(qint64, userId);
    QFETCH(QString, level);
    QFETCH(QString, drawer);
    QFETCH(QString, xpScreen);
    QFETCH(QString, profile);
    // Without animations the labels are read in their final state, not midway through a
    // transition.
    ui::MotionSettings::instance().setAnimationsEnabled(false);
    ShellRegistry registry;
    auto providers = registry.providers();
    AuthSession &session = providers->authSession();
    if (session.isRestoring()) {
        QSignalSpy restored(&session, &AuthSession::restoreFinished);
        QVERIFY(restored.wait(5000));
    }
    // Signed in with the profile as the service holds it.
    const OAuthToken token = tokenFor(userId);
    const User user = User::fromJson(runTask(ApiClient::fetchProfile(token)).get());
    QCOMPARE(user.id, userId);
    // The state is set directly, without the sign-in steps, and before any of the three surfaces
    // is built, so all of them start from the same user.
    session.setState(AuthState::authenticated(token, user));

    // The account drawer.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto bindings = std::make_unique<ShellBindings>(*providers);
    auto *shell
        = new shell::DesktopShell(bindings->services(), new ui::ShellNavigation, 0, {}, &window);
    layout->addWidget(shell);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    shell->sidebar()->toggleAccountDrawer();
    shell::AccountDrawer *accountDrawer = shell->sidebar()->drawer();
    QVERIFY(accountDrawer && accountDrawer->levelBox());
    // The whole list is compared, so an extra visible label or another order fails. The two cards
    // further down show more text and are only searched for theirs.
    QCOMPARE(labelsOf(accountDrawer->levelBox()), (QStringList {level, drawer}));

    // The own profile's experience card.
    profile::WindowsProfileDetailsScreen own(session, {});
    own.resize(1200, 900);
    own.show();
    QWidget *card = nullptr;
    // The assignment sits inside the polled condition, so the lookup is repeated until the card
    // exists and `card` keeps the widget that ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT(
        (card = own.findChild<QWidget *>(QStringLiteral("experienceCard"))) != nullptr, 10000);
    const QStringList cardTexts = labelsOf(card);
    QVERIFY2(cardTexts.contains(level), qPrintable(cardTexts.join(QLatin1Char('|'))));
    QVERIFY2(cardTexts.contains(profile), qPrintable(cardTexts.join(QLatin1Char('|'))));

    // The experience screen, from the service's summary.
    profile::WindowsXpScreen xp(&session);
    xp.resize(1000, 900);
    xp.show();
    // The figure on this screen comes from a request of its own, so the loading must end before
    // the card is looked for.
    QTRY_VERIFY_WITH_TIMEOUT(!xp.model().loading(), 10000);
    QTRY_VERIFY(xp.findChild<QWidget *>(QStringLiteral("xpLevelCard")));
    const QStringList xpTexts = labelsOf(xp.findChild<QWidget *>(QStringLiteral("xpLevelCard")));
    QVERIFY2(xpTexts.contains(level), qPrintable(xpTexts.join(QLatin1Char('|'))));
    QVERIFY2(xpTexts.contains(xpScreen), qPrintable(xpTexts.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestSocialBindings)
#include "test_social_bindings.moc"
