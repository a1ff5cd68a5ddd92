// The composition root (order, laziness, one-time creation, re-derived request service, shared
// instances), the window set-up steps, and the root view's reactions to signing in and out
// against the stand-in service.

#include "app/app_root.h"
#include "app/core/auth/auth_session.h"
#include "app/startup_window.h"
#include "app/ui/toast_service.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>

using namespace navro;
using namespace navro::shell;
using navro::test::ShellRegistry;
using Holder = navro::AppProviders::Holder;

namespace {

// Screens the test lays out itself. It also counts how often the cursor is asked for, since one
// test requires that it is not asked at all.
class FakeScreens : public platform::ScreenGeometry
{
public:
    // Lies on the second display of windowSetUpRunsItsStepsInOrder(), which spans x 2560 to 4479.
    QPoint cursor {3000, 300};
    QList<platform::Display> displays;
    // Mutable because the interface's method is const and still has to count.
    mutable int cursorAsked = 0;
    QPoint cursorScreenPoint() const override
    {
        ++cursorAsked;
        return cursor;
    }
    // The first display in the list is the primary one, so the list must be filled before this is
    // called.
    platform::Display primaryDisplay() const override { return displays.first(); }
    QList<platform::Display> allDisplays() const override { return displays; }
};

User seededUser(qint64 id, const QString &name, qint64 xp)
{
    User u;
    u.id = id;
    u.username = name;
    u.email = name + QStringLiteral("@navro.test");
    u.xp = xp;
    return u;
}

OAuthToken tokenFor(qint64 userId)
{
    OAuthToken token;
    token.accessToken = navro::test::standIn().issueToken(userId);
    token.refreshToken = QStringLiteral("refresh-") + QString::number(userId);
    token.expiresIn = 3600;
    token.issuedAt = QDateTime::currentDateTimeUtc();
    return token;
}

// Returns false when restoring takes longer than 5 seconds.
bool waitRestored(AuthSession &session)
{
    // Asked before spying: a session that has already finished will not emit the signal again, and
    // the wait would run into its timeout.
    if (!session.isRestoring())
        return true;
    QSignalSpy spy(&session, &AuthSession::restoreFinished);
    return spy.wait(5000);
}

} // namespace

// Tests that need providers build their own ShellRegistry, so the creation order starts empty in
// each of them.
class TestCompositionRoot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildingRunsNoFactory();
    void holdersAreCreatedOnceAtFirstLookup_data();
    void holdersAreCreatedOnceAtFirstLookup();
    void requestServiceIsReplacedOnEverySessionChange();
    void followControllerBecomesTheSharedInstance();
    void processWideHoldersAndTheirLoads();
    void watchlistReadsWhatIsStored_data();
    void watchlistReadsWhatIsStored();
    void notificationsCacheAndReset();
    void statusReporterFollowsTheSession();
    void windowSetUpRunsItsStepsInOrder();
    void windowOnTheOnlyDisplayDoesNotAskForTheCursor();
    void rootReactsToSignInAndSignOut();
};

void TestCompositionRoot::initTestCase()
{
    navro::test::standIn();
}

void TestCompositionRoot::buildingRunsNoFactory()
{
    ShellRegistry registry;
    auto providers = registry.providers();
    QVERIFY(providers->creationOrder().isEmpty());
    // Walks the enum's own list of values, so a holder added later is covered without a change
    // here.
    const QMetaEnum holders = QMetaEnum::fromType<Holder>();
    for (int i = 0; i < holders.keyCount(); ++i)
        QVERIFY2(!providers->isCreated(Holder(holders.value(i))), holders.key(i));
}

void TestCompositionRoot::holdersAreCreatedOnceAtFirstLookup_data()
{
    QTest::addColumn<Holder>("first");
    QTest::addColumn<QList<Holder>>("order");
    // A holder's factory reads the holders before it, which come into being then.
    QTest::newRow("ContentApi") << Holder::ContentApi << QList<Holder> {Holder::ContentApi};
    QTest::newRow("ApiClient reads the session")
        << Holder::ApiClient << QList<Holder> {Holder::AuthSession, Holder::ApiClient};
    // The order shows which holder is read first: the content API comes into being before the
    // session, and the reporter itself is listed last.
    QTest::newRow("reporter reads ContentApi, then the session")
        << Holder::UserStatusReporter
        << QList<Holder> {Holder::ContentApi, Holder::AuthSession, Holder::UserStatusReporter};
    QTest::newRow("request service")
        << Holder::ContentRequestService
        << QList<Holder> {Holder::AuthSession, Holder::ContentRequestService};
    QTest::newRow("UpdateService")
        << Holder::UpdateService << QList<Holder> {Holder::UpdateService};
    QTest::newRow("notifications read the session")
        << Holder::NotificationsController
        << QList<Holder> {Holder::AuthSession, Holder::NotificationsController};
    QTest::newRow("follow reads the session")
        << Holder::FollowController
        << QList<Holder> {Holder::AuthSession, Holder::FollowController};
}

void TestCompositionRoot::holdersAreCreatedOnceAtFirstLookup()
{
    QFETCH(Holder, first);
    ShellRegistry registry;
    auto providers = registry.providers();
    // Turns every holder into a plain address, so one test body can compare the first and second
    // lookup of any type.
    auto lookUp = [&](Holder holder) -> const void * {
        // Has no default, so a compiler that warns about unhandled enum values can point out a new
        // holder. The watch list and playback settings have cases but no data row;
        // processWideHoldersAndTheirLoads() covers them.
        switch (holder) {
        case Holder::ContentApi:
            return &providers->contentApi();
        case Holder::AuthSession:
            return &providers->authSession();
        case Holder::ApiClient:
            return &providers->apiClient();
        case Holder::UserStatusReporter:
            return &providers->userStatusReporter();
        case Holder::ContentRequestService:
            return providers->contentRequestService().get();
        case Holder::UpdateService:
            return &providers->updateService();
        case Holder::LocalWatchlist:
            return &providers->localWatchlist();
        case Holder::PlaybackSettingsService:
            return &providers->playbackSettingsService();
        case Holder::NotificationsController:
            return &providers->notificationsController();
        case Holder::FollowController:
            return &providers->followController();
        }
        return nullptr;
    };
    const void *once = lookUp(first);
    QTEST(providers->creationOrder(), "order");
    // The second lookup must give the same object and add nothing to the order, not even a
    // repeated entry.
    QCOMPARE(lookUp(first), once);
    QTEST(providers->creationOrder(), "order");
}

void TestCompositionRoot::requestServiceIsReplacedOnEverySessionChange()
{
    ShellRegistry registry;
    auto providers = registry.providers();
    AuthSession &session = providers->authSession();
    // The end of restoring is a session change too, so it has to be over before the first service
    // is taken and the signals are counted.
    QVERIFY(waitRestored(session));
    const auto first = providers->contentRequestService();
    QCOMPARE(first->session(), &session);
    QSignalSpy spy(providers.get(), &AppProviders::contentRequestServiceChanged);

    session.setState(AuthState::authenticated(tokenFor(2), seededUser(2, "bob", 320)));
    const auto signedIn = providers->contentRequestService();
    // The service taken earlier is not updated in place: code that keeps one must fetch it again
    // after the change signal.
    QVERIFY(signedIn != first);
    QCOMPARE(spy.count(), 1);

    navro::test::runTask(session.signOut()).get();
    const auto signedOut = providers->contentRequestService();
    QVERIFY(signedOut != signedIn);
    // At least 2 and not exactly 2, because signing out may pass through more than one state
    // change.
    QVERIFY(spy.count() >= 2);
    QCOMPARE(signedOut->session(), &session);
}

void TestCompositionRoot::followControllerBecomesTheSharedInstance()
{
    ShellRegistry registry;
    // Fetched before the providers exist, so it is the instance that the holder's controller then
    // takes over from.
    FollowController &before = FollowController::instance();
    auto providers = registry.providers();
    FollowController &mine = providers->followController();
    QVERIFY(&mine != &before);
    QCOMPARE(&FollowController::instance(), &mine);
    QCOMPARE(mine.session(), &providers->authSession());
}

void TestCompositionRoot::processWideHoldersAndTheirLoads()
{
    ShellRegistry registry;
    // Stored before the holders are looked up, as their loads read these preferences.
    registry.preferences().setString(
        LocalWatchlist::storageKey, QStringLiteral("[3, \"5\", \"x\", 0, 3, 7.0]"));
    registry.preferences().setDouble(QStringLiteral("playback.speed"), 1.5);
    auto providers = registry.providers();
    // A second set of providers over the same registry shows that both holders are shared by the
    // whole process and not made per set.
    auto other = registry.providers();

    // The playback settings are handed out before their load has finished.
    PlaybackSettingsService &settings = providers->playbackSettingsService();
    QCOMPARE(&other->playbackSettingsService(), &settings);
    QVERIFY(!settings.isLoaded());
    QSignalSpy loaded(&settings, &PlaybackSettingsService::changed);
    // The load emits its signal before it returns, so the count is checked without running the
    // event loop.
    settings.load();
    QCOMPARE(loaded.count(), 1);
    QVERIFY(settings.isLoaded());
    QCOMPARE(settings.speed(), 1.5);
    // Nothing was stored for this setting, so this is its default.
    QVERIFY(settings.resume());

    // The watch list starts empty and loads without the factory waiting.
    LocalWatchlist &watchlist = providers->localWatchlist();
    QCOMPARE(&other->localWatchlist(), &watchlist);
    QVERIFY(!watchlist.isLoaded());
    QSignalSpy listLoaded(&watchlist, &LocalWatchlist::changed);
    QVERIFY(listLoaded.wait(2000));
    // From the stored list, 3 is kept and the text "5" is read as 5; "x" is no number, 0 is
    // dropped, the second 3 is a repeat and 7.0 is not whole.
    QCOMPARE(watchlist.ids(), (QSet<qint64> {3, 5}));
    // Neither of the two reads the session or another holder, so no other entry appears.
    QCOMPARE(providers->creationOrder(),
        (QList<Holder> {Holder::PlaybackSettingsService, Holder::LocalWatchlist}));
}

void TestCompositionRoot::watchlistReadsWhatIsStored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QSet<qint64>>("ids");
    QTest::newRow("nothing stored") << QString() << QSet<qint64> {};
    // The first 12 and the text "15" are kept; 0, "abc" and the second 12 add nothing.
    QTest::newRow("numbers and texts, 0 and repeats dropped")
        << "[12, \"15\", 0, \"abc\", 12]" << QSet<qint64> {12, 15};
    // A real number reads through its text form ("7.0"), which is no whole number.
    QTest::newRow("real numbers are dropped") << "[7.0, 8, 1e3, -2.5]" << QSet<qint64> {8};
    QTest::newRow("a text with blanks around a whole number") << "[\" 9 \"]" << QSet<qint64> {9};
    // Nested values are not searched: the 1 and the 2 inside are ignored, true does not count as
    // 1, and 4 remains.
    QTest::newRow("lists, objects, true and null inside")
        << "[[1], {\"a\": 2}, true, null, 4]" << QSet<qint64> {4};
    // The list has to be the outermost value; one inside an object is not looked for.
    QTest::newRow("an object holding a list") << "{\"ids\": [1, 2]}" << QSet<qint64> {};
    QTest::newRow("a number alone") << "42" << QSet<qint64> {};
    // A text cut short gives no ids at all, not the 1 and 2 that could still be read.
    QTest::newRow("not JSON") << "[1, 2" << QSet<qint64> {};
}

void TestCompositionRoot::watchlistReadsWhatIsStored()
{
    QFETCH(QString, stored);
    QFETCH(QSet<qint64>, ids);
    // Reading is a static function of the stored text, so these rows need no registry, preferences
    // or event loop.
    QCOMPARE(LocalWatchlist::readStoredIds(stored), ids);
}

void TestCompositionRoot::notificationsCacheAndReset()
{
    ShellRegistry registry;
    // Written before the controller is looked up, because it takes its starting count from here.
    registry.preferences().setInt(NotificationsController::cachedCountKey, 4);
    auto providers = registry.providers();
    NotificationsController &notifications = providers->notificationsController();
    // The cached count shows at once, before any request.
    QCOMPARE(notifications.unreadCount(), 4);
    QSignalSpy spy(&notifications, &NotificationsController::unreadCountChanged);
    notifications.reset();
    QCOMPARE(notifications.unreadCount(), 0);
    QCOMPARE(spy.count(), 1);
    // The reset also overwrites the cached number, so the old count of 4 does not come back at the
    // next start.
    QCOMPARE(registry.preferences().getInt(NotificationsController::cachedCountKey), 0);
    QVERIFY(!notifications.isPolling());
    // Signed out, a refresh asks nothing.
    navro::test::runTask(notifications.refreshUnreadCount()).get();
    // The task was run to its end, yet no request was counted: a signed-out refresh stops before
    // the network.
    QCOMPARE(notifications.unreadRequestCount(), 0);
}

void TestCompositionRoot::statusReporterFollowsTheSession()
{
    ShellRegistry registry;
    auto providers = registry.providers();
    AuthSession &session = providers->authSession();
    QVERIFY(waitRestored(session));
    // Created while the session is settled and signed out, so the heartbeat must start from the
    // later change and not from its creation.
    UserStatusReporter &reporter = providers->userStatusReporter();
    QVERIFY(!reporter.isHeartbeatRunning());
    session.setState(AuthState::authenticated(tokenFor(1), seededUser(1, "alice", 5400)));
    // Checked without running the event loop: the reporter reacts within the state change itself.
    QVERIFY(reporter.isHeartbeatRunning());
    StatusActivity activity;
    activity.type = QStringLiteral("movie");
    activity.id = 1;
    activity.name = QStringLiteral("A title");
    navro::test::runTask(reporter.setActivity(activity)).get();
    QVERIFY(reporter.activity());
    session.setState(AuthState::signedOut());
    QVERIFY(!reporter.isHeartbeatRunning());
    // Signing out drops the activity as well, so it cannot be reported for the next user.
    QVERIFY(!reporter.activity());
}

void TestCompositionRoot::windowSetUpRunsItsStepsInOrder()
{
    navro::test::RecordingWindowManager window;
    // The window starts full screen, maximized and minimized, so each step that undoes one of
    // these has something to undo.
    window.fullScreen = true;
    window.maximized = true;
    window.minimized = true;
    FakeScreens screens;
    platform::Display primary;
    primary.bounds = QRect(0, 0, 2560, 1440);
    primary.visibleArea = QRect(0, 0, 2560, 1400);
    platform::Display second;
    second.bounds = QRect(2560, 0, 1920, 1200);
    second.visibleArea = QRect(2560, 0, 1920, 1160);
    screens.displays = {primary, second};

    navro::test::runTask(StartupWindow::configure(window, screens)).get();
    // The order carries meaning: full screen, maximized and minimized states are left before the
    // bounds are set, maximizing comes after them, and the window is shown when its size, colour
    // and title are already in place.
    QCOMPARE(window.calls,
        (QStringList {"waitUntilReadyToShow", "setTitleBarStyle", "setFullScreen(0)", "unmaximize",
            "restore", "setBounds", "setMinimumSize", "setBackgroundColor", "setSkipTaskbar",
            "setTitle", "maximize", "show", "focus"}));
    QCOMPARE(window.titleBarStyle, platform::TitleBarStyle::Hidden);
    // Centred in the second display's visible area of 1920 by 1160 at x 2560: x is 2560 + (1920 -
    // 1920) / 2 = 2560 and y is (1160 - 1080) / 2 = 40.
    QCOMPARE(window.rect, QRect(2560, 40, 1920, 1080));
    QCOMPARE(window.minimum, QSize(960, 540));
    QCOMPARE(window.background, QColor(7, 7, 10));
    QVERIFY(!window.skipTaskbar);
    QCOMPARE(window.windowTitle, QStringLiteral("Navro Zuzad"));
    QVERIFY(window.maximized && window.visible && !window.fullScreen && !window.minimized);
    // One question is enough to choose between the two displays.
    QCOMPARE(screens.cursorAsked, 1);
}

void TestCompositionRoot::windowOnTheOnlyDisplayDoesNotAskForTheCursor()
{
    navro::test::RecordingWindowManager window;
    FakeScreens screens;
    platform::Display only;
    only.bounds = QRect(0, 0, 2560, 1440);
    // The visible area starts at y 40, so a position worked out from the full bounds would differ
    // from the one expected below.
    only.visibleArea = QRect(0, 40, 2560, 1400);
    screens.displays = {only};
    // Wherever the window system would say the cursor is, the window opens on the one display.
    screens.cursor = QPoint(-5000, -5000);

    navro::test::runTask(StartupWindow::configure(window, screens)).get();
    QCOMPARE(screens.cursorAsked, 0);
    // Centred in the visible area: x is (2560 - 1920) / 2 = 320, and y is 40 + (1400 - 1080) / 2 =
    // 200.
    QCOMPARE(window.rect, QRect(320, 200, 1920, 1080));
    QCOMPARE(window.minimum, QSize(960, 540));
}

void TestCompositionRoot::rootReactsToSignInAndSignOut()
{
    ShellRegistry registry;
    AppRoot::Options options;
    // The options hold a pointer to the registry's preferences; the registry is declared before
    // the root, so it is destroyed after it.
    options.preferences = &registry.preferences();
    options.configureWindow = false;
    AppRoot root(registry.providers(), options);
    AppProviders &providers = root.providers();
    AuthSession &session = providers.authSession();
    // Restoring has to end before the root is attached, or its end could be taken for a change the
    // test did not make.
    QVERIFY(waitRestored(session));
    root.attachSession();
    QVERIFY(root.isAttached());
    QVERIFY(!root.lastAuthenticated());
    NotificationsController &notifications = providers.notificationsController();
    QVERIFY(!notifications.isPolling());

    // Sign-in: the unread count is asked for and the poll starts.
    QSignalSpy counted(&notifications, &NotificationsController::unreadCountChanged);
    const OAuthToken token = tokenFor(1);
    session.setState(AuthState::authenticated(token, seededUser(1, "alice", 5400)));
    QVERIFY(root.lastAuthenticated());
    QVERIFY(notifications.isPolling());
    QVERIFY(counted.wait(5000));
    QCOMPARE(notifications.unreadCount(), 8);
    // The number to compare with: the next two changes must leave it as it is.
    const int requests = notifications.unreadRequestCount();

    // A token refresh for the same user changes nothing.
    OAuthToken refreshed = tokenFor(1);
    session.setState(AuthState::authenticated(refreshed, seededUser(1, "alice", 5400)));
    QCOMPARE(notifications.unreadRequestCount(), requests);

    // A new display name is a user change, but notifications are not restarted.
    User renamed = seededUser(1, "alice", 5400);
    // The id stays 1, and that is what decides whether notifications start over.
    renamed.displayName = QStringLiteral("Alice A.");
    session.setState(AuthState::authenticated(refreshed, renamed));
    QCOMPARE(notifications.unreadRequestCount(), requests);

    // Another account over this one, without a sign-out between (the placeholder first, as a
    // sign-in does): the first user's list goes and the second's count is asked for.
    QVERIFY(navro::test::runTask(notifications.load()).ok());
    // Makes sure there is something to clear, as the check after the account change would
    // otherwise pass on an empty list.
    QVERIFY(!notifications.items().isEmpty());
    // The user id 0 stands for nobody yet, so this step alone must not clear the first user's
    // list.
    session.setState(AuthState::authenticated(tokenFor(2), seededUser(0, "User", 0)));
    QVERIFY(!notifications.items().isEmpty()); // nobody yet
    session.setState(AuthState::authenticated(tokenFor(2), seededUser(2, "bob", 320)));
    // Cleared within the state change, before any answer for the second user, so one account's
    // notifications are not shown to another.
    QVERIFY(notifications.items().isEmpty());
    QVERIFY(!notifications.loadedOnce());
    // The new request goes out through the event loop, so it is polled for; more than the earlier
    // number proves that the second user's count was asked for.
    QTRY_VERIFY(notifications.unreadRequestCount() > requests);

    // Sign-out: the badge drops to 0 and the poll stops.
    navro::test::runTask(session.signOut()).get();
    QVERIFY(!root.lastAuthenticated());
    QCOMPARE(notifications.unreadCount(), 0);
    QVERIFY(!notifications.isPolling());
    // None of the changes above may leave a message waiting to be shown.
    QCOMPARE(ui::ToastService::pendingCount(), 0);
}

QTEST_MAIN(TestCompositionRoot)
#include "test_composition_root.moc"
