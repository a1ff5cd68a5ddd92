// The notifications page and the bell's pop-over against the stand-in: what their list areas
// show in each state, the footer of the pop-over, what selecting a notification does, and
// screenshots of each (saved under $NAVRO_TEST_OUTPUT/social).

#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/social/notification_opening.h"
#include "app/social/notification_service.h"
#include "app/social/notifications_body.h"
#include "app/social/notifications_controller.h"
#include "app/social/notifications_panel.h"
#include "app/social/notifications_screen.h"
#include "app/social/page_header_bar.h"
#include "app/ui/error_state_view.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/windows_page_route.h"
#include "tests/social/social_test_session.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using navro::test::runTask;
using navro::test::SignedInSession;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

// The result of mkpath is not looked at; if the folder can't be made, save() returns false and the
// caller's QVERIFY fails. Without the variable the pictures go under the temp directory, so
// "notifications_page" becomes social/notifications_page.png there.
bool screenshot(QWidget *w, const QString &name)
{
    const QString dir
        = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/social");
    QDir().mkpath(dir);
    return w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A successful answer with no rows, so that a load ends in the empty state by the normal path and
// not through an error.
QJsonObject emptyPage()
{
    return QJsonObject {{QStringLiteral("success"), true},
        {QStringLiteral("data"),
            QJsonObject {{QStringLiteral("notifications"), QJsonArray {}},
                {QStringLiteral("has_more"), false}, {QStringLiteral("unread"), 0}}}};
}

// The object name carries the arguments a route factory was called with, so a test can compare
// plain text such as "post:123" instead of looking inside a page. The route has no parent here;
// whoever receives it has to delete it.
ui::Route *namedRoute(const QString &name)
{
    auto *route = ui::WindowsPageRoute::create([](QWidget *) { return new QWidget; });
    route->setObjectName(name);
    return route;
}

} // namespace

class TestNotificationViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest calls this before every data row as well, which matters because rows mark
    // notifications read and plan failing answers.
    void init() { standIn().reset(); }

    void bodyStates_data();
    void bodyStates();
    void pageStates();
    void popOver();
    void opening_data();
    void opening();
    void openingWithoutActorGivesNoName();

private:
    // Declared before the registry, so it is destroyed after it and the folder outlives the
    // preferences kept inside.
    QTemporaryDir m_dir;
    platform::PluginRegistry m_registry;
};

void TestNotificationViews::initTestCase()
{
    // The preferences go in before the registry is published, so code that looks it up never finds
    // it without them. The registry is a member because setRegistry() is handed its address.
    m_registry.setPreferences(
        platform::Preferences::open(m_dir.filePath(QStringLiteral("preferences.json"))));
    platform::setRegistry(&m_registry);
    standIn();
}

void TestNotificationViews::bodyStates_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("loadedOnce");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("items");
    QTest::addColumn<int>("body");
    // The expected state travels as an int column, and bodyStates() casts the result the same way
    // before comparing.
    const int spinner = int(NotificationsBody::spinner);
    QTest::newRow("first load") << true << false << false << false << spinner;
    // Having loaded once is not enough to show the empty panel: while a load runs with no rows
    // held, the spinner wins.
    QTest::newRow("refresh that emptied the list") << true << true << false << false << spinner;
    QTest::newRow("refresh over a list")
        << true << true << false << true << int(NotificationsBody::list);
    QTest::newRow("first load failed")
        << false << false << true << false << int(NotificationsBody::error);
    // Rows already held win over the error, so a failed load does not take the list away. Together
    // the rows fit this order: rows held, then loading, then error, then empty.
    QTest::newRow("later failure keeps the list")
        << false << true << true << true << int(NotificationsBody::list);
    QTest::newRow("failed refresh, nothing held")
        << false << true << true << false << int(NotificationsBody::error);
    QTest::newRow("loaded, nothing")
        << false << true << false << false << int(NotificationsBody::empty);
}

void TestNotificationViews::bodyStates()
{
    QFETCH(bool, loading);
    QFETCH(bool, loadedOnce);
    QFETCH(bool, error);
    QFETCH(bool, items);
    QFETCH(int, body);
    // The text "x" is arbitrary, since the expected state depends only on whether an error is
    // present.
    QCOMPARE(int(notificationsBody(loading, loadedOnce,
                 error ? std::optional<QString>(QStringLiteral("x")) : std::nullopt, items)),
        body);
}

void TestNotificationViews::pageStates()
{
    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());

    // The first load fails: the error view.
    standIn().setAnswer(QStringLiteral("/api/user/notifications"), 500,
        QJsonObject {{QStringLiteral("error"), "down"}}, 1, QStringLiteral("GET"));
    {
        // Nothing here calls load(): bringing up the page starts the first load, which takes the
        // one planned 500. The inner block destroys this page before the next one is built on the
        // same controller.
        NotificationsScreen page(controller, {});
        page.resize(1000, 720);
        page.show();
        QTRY_COMPARE(page.body(), NotificationsBody::error);
        QVERIFY(screenshot(&page, QStringLiteral("notifications_page_error")));
    }

    // Every type, read and unread.
    NotificationsScreen page(controller, {});
    page.resize(1000, 1500);
    page.show();
    QVERIFY(runTask(controller.load(true)).ok());
    QTRY_COMPARE(page.body(), NotificationsBody::list);
    // These are Alice's 13 seeded notifications, 8 of them unread. The counts further down build
    // on them.
    QCOMPARE(page.rows().size(), 13);
    QCOMPARE(page.header()->subtitle(), std::optional<QString>(QStringLiteral("8 unread")));
    QVERIFY(page.findChild<QWidget *>(QStringLiteral("markAllRead")));
    QVERIFY(screenshot(&page, QStringLiteral("notifications_page")));

    // By keyboard: a focused row shows its delete button as under the pointer, and Delete
    // deletes its notification.
    page.activateWindow();
    // A widget has focus only while its window is active, so without this wait the hasFocus()
    // check below could fail whatever the row does.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QWidget *first = page.rows().first();
    QVERIFY(first->focusPolicy() & Qt::TabFocus);
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    auto *remove = first->findChild<QWidget *>(QStringLiteral("deleteNotification"));
    QVERIFY(remove && remove->isEnabled());
    QTest::keyClick(first, Qt::Key_Delete);
    // The key press only starts the delete, hence the wait for 13 - 1 = 12 rows. The pointers
    // first and remove belong to the deleted row and must not be used from here on.
    QTRY_COMPARE_WITH_TIMEOUT(page.rows().size(), 12, 10000);

    // A refresh shows the spinner until the answer, not "Nothing yet".
    standIn().setFault(QStringLiteral("/api/user/notifications"), QStringLiteral("delay=400"));
    // The task is started but not waited for. It runs up to its first wait at once, so the next
    // line sees the page with the request still out; the 400 ms delay keeps it out long enough.
    auto refresh = controller.load(true);
    QCOMPARE(page.body(), NotificationsBody::spinner);
    // A task can only be moved, not copied. Once it has finished, the page must already show the
    // list, so a plain QCOMPARE is enough.
    QVERIFY(runTask(std::move(refresh)).ok());
    QCOMPARE(page.body(), NotificationsBody::list);

    // A refresh that fails shows its error with a retry, not "Nothing yet"; the retry loads.
    standIn().setAnswer(QStringLiteral("/api/user/notifications"), 500,
        QJsonObject {{QStringLiteral("error"), "down"}}, 1, QStringLiteral("GET"));
    // ok() holds although the service answers 500: a failed load is kept as the controller's error
    // and not thrown. Passing true empties the list first, which is why the error shows here and
    // not the old rows.
    QVERIFY(runTask(controller.load(true)).ok());
    QCOMPARE(page.body(), NotificationsBody::error);
    auto *failed = page.findChild<ui::ErrorStateView *>();
    QVERIFY(failed && failed->isVisibleTo(&page));
    QCOMPARE(failed->title(), QStringLiteral("Could not load notifications"));
    QCOMPARE(failed->message(), QStringLiteral("Could not load notifications."));
    QVERIFY(screenshot(&page, QStringLiteral("notifications_page_refresh_failed")));
    QVERIFY(failed->actionButton());
    // The planned 500 covered one request and is used up, so this second request gets the real
    // list.
    QTest::mouseClick(failed->actionButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page.body(), NotificationsBody::list, 10000);

    // All read: no subtitle, no "Mark all read".
    QVERIFY(runTask(controller.markRead(std::nullopt, true)).ok());
    QCOMPARE(page.header()->subtitle(), std::nullopt);
    // findChild() also finds hidden widgets, so the button has to be gone from the page, not
    // merely hidden.
    QVERIFY(!page.findChild<QWidget *>(QStringLiteral("markAllRead")));

    // Nothing at all: the empty panel.
    standIn().setAnswer(
        QStringLiteral("/api/user/notifications"), 200, emptyPage(), 1, QStringLiteral("GET"));
    QVERIFY(runTask(controller.load(true)).ok());
    QCOMPARE(page.body(), NotificationsBody::empty);
    page.resize(1000, 720);
    QVERIFY(screenshot(&page, QStringLiteral("notifications_page_empty")));
}

void TestNotificationViews::popOver()
{
    // Adds 12 to Alice's 13, giving 25. It has to come before the panel opens, as the panel loads
    // the list only then.
    standIn().call("POST", QStringLiteral("/__admin/notifications"),
        QJsonObject {{QStringLiteral("user_id"), 1}, {QStringLiteral("count"), 12}});
    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());

    QWidget window;
    window.setStyleSheet(QStringLiteral("background: #07070a;"));
    window.resize(900, 820);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int closed = 0;
    int seeAll = 0;
    // The callbacks hold references to the local counters, so the panels must not call them after
    // this function ends.
    NotificationsPanel::Placement placement;
    placement.left = 90;
    placement.bottom = 40;
    placement.maxHeight = 760;
    placement.close = [&closed] { ++closed; };
    placement.seeAll = [&seeAll] { ++seeAll; };
    auto *panel = new NotificationsPanel(controller, {}, placement, &window);
    panel->show();
    // Opening loads the list (nothing was loaded since sign-in).
    QTRY_VERIFY_WITH_TIMEOUT(controller.loadedOnce(), 10000);
    QTRY_COMPARE(panel->body(), NotificationsBody::list);
    QCOMPARE(panel->rowCount(), 10);
    QCOMPARE(controller.items().size(), 25);
    // 25 held less the 10 rows shown leaves 15.
    QCOMPARE(panel->moreNote(), QStringLiteral("+15 more"));
    QCOMPARE(panel->card()->width(), 380);
    // Waits until the card has fully appeared, so that the screenshot doesn't catch it half-way.
    QTRY_COMPARE(panel->appearance(), 1.0);
    QVERIFY(screenshot(&window, QStringLiteral("notifications_popover")));

    // A click beside the card closes it.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(700, 100));
    QCOMPARE(closed, 1);

    // Ten or fewer: no footer. A failed first load: the error text and "Try again".
    controller.reset();
    standIn().setAnswer(
        QStringLiteral("/api/user/notifications"), 500, QJsonObject {}, 1, QStringLiteral("GET"));
    auto *failing = new NotificationsPanel(controller, {}, placement, &window);
    failing->show();
    QTRY_COMPARE(failing->body(), NotificationsBody::error);
    QCOMPARE(failing->moreNote(), QString());
    QVERIFY(screenshot(&window, QStringLiteral("notifications_popover_error")));
    // Both panels go before the counters and the controller they refer to.
    delete failing;
    delete panel;
}

void TestNotificationViews::opening_data()
{
    QTest::addColumn<int>("index"); // in Alice's list, newest first
    QTest::addColumn<QString>("postAnswer"); // "ok", "gone"
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("toast");
    // Whether opening lowers the unread count by one. The notification ends up read in every row,
    // so this tells a new mark from an old one.
    QTest::addColumn<bool>("readMark");
    // 0 request_done (unread), 1 challenge (read), 2 follow (unread), 5 discussion (unread)
    // A request opens the request list on the user's own requests.
    QTest::newRow("request") << 0 << ""
                             << "requests:1"
                             << "" << true;
    // Already read, so opening it must leave the count alone. The expected text is the profile's
    // id and username.
    QTest::newRow("read challenge: no read mark") << 1 << ""
                                                  << "profile:4:dario"
                                                  << "" << false;
    QTest::newRow("follow opens the actor") << 2 << ""
                                            << "profile:3:carol"
                                            << "" << true;
    QTest::newRow("post") << 5 << "ok"
                          << "post:123"
                          << "" << true;
    // The notification counts as read even though its post could not be opened; the user gets a
    // message in place of a page.
    QTest::newRow("post gone") << 5 << "gone"
                               << ""
                               << "That post is no longer available" << true;
}

void TestNotificationViews::opening()
{
    QFETCH(int, index);
    QFETCH(QString, postAnswer);
    QFETCH(QString, opened);
    QFETCH(QString, toast);
    QFETCH(bool, readMark);

    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());
    QVERIFY(runTask(controller.load()).ok());
    // A copy, because opening the notification changes the controller's list.
    const AppNotification n = controller.items().at(index);
    const int unreadBefore = controller.unreadCount();

    QStringList pushed;
    QStringList toasts;
    int closed = 0;
    SocialRoutes routes;
    routes.userProfile = [](qint64 id, const QString &, const QString &username) {
        return namedRoute(
            QStringLiteral("profile:") + QString::number(id) + QLatin1Char(':') + username);
    };
    // The captured answer lives in the lambda and not in the coroutine, so the lambda must last
    // until the task is done; runTask() below waits for that.
    routes.postDetails = [postAnswer](qint64 id) -> QCoro::Task<ui::Route *> {
        // Rows with an empty postAnswer throw here too, so a notification wrongly taken for a post
        // would show up as an unexpected toast.
        if (postAnswer != QLatin1String("ok"))
            throw std::runtime_error("gone");
        co_return namedRoute(QStringLiteral("post:") + QString::number(id));
    };
    routes.contentRequests = [](int initialTab) {
        return namedRoute(QStringLiteral("requests:") + QString::number(initialTab));
    };
    NotificationOpening opening(
        &controller, routes,
        [&pushed](ui::Route *route) -> QCoro::Task<void> {
            // The name is read before the delete on the next line. Nothing shows the route here,
            // so this callback has to free it.
            pushed << route->objectName();
            delete route;
            co_return;
        },
        [&toasts](const QString &message) { toasts << message; });
    opening.setBeforeOpen([&closed] { ++closed; });
    // The exception of a missing post must end as a toast inside open(), so ok() is expected in
    // that row as well.
    QVERIFY(runTask(opening.open(n), std::chrono::seconds(20)).ok());

    QCOMPARE(pushed, opened.isEmpty() ? QStringList() : QStringList {opened});
    QCOMPARE(toasts, toast.isEmpty() ? QStringList() : QStringList {toast});
    // Runs once in each row, also when no page is opened in the end.
    QCOMPARE(closed, 1);
    QVERIFY(controller.items().at(index).isRead);
    // For the follow, 8 unread become 7; for the challenge, already read, 8 stay 8. Marking
    // doesn't reorder the list, so the same index still finds it.
    QCOMPARE(controller.unreadCount(), readMark ? unreadBefore - 1 : unreadBefore);
    // The busy mark must be cleared on the failing path too, not only after a post opened.
    QCOMPARE(opening.busyPostId(), std::nullopt);
}

// A profile notification without an actor opens the profile by id alone, with no made-up name
// (the profile's header reads "Profile" until it answers).
void TestNotificationViews::openingWithoutActorGivesNoName()
{
    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());
    QVERIFY(runTask(controller.load()).ok());
    AppNotification n = controller.items().at(1); // the challenge
    // Changes only the copy; the list in the controller keeps its actor.
    n.actor.reset();
    // With the actor gone this is the id that remains to open the profile by, and it is
    // dereferenced in the last check.
    QVERIFY(n.actionId);
    QStringList asked;
    SocialRoutes routes;
    routes.userProfile = [&asked](qint64 id, const QString &name, const QString &username) {
        // The bars keep empty names visible: an id with no names gives the id followed by "||".
        asked << QString::number(id) + QLatin1Char('|') + name + QLatin1Char('|') + username;
        return namedRoute(QStringLiteral("profile"));
    };
    NotificationOpening opening(
        &controller, routes,
        [](ui::Route *route) -> QCoro::Task<void> {
            delete route;
            co_return;
        },
        [](const QString &) {});
    QVERIFY(runTask(opening.open(n), std::chrono::seconds(20)).ok());
    QCOMPARE(asked, QStringList {QString::number(*n.actionId) + QStringLiteral("||")});
}

// The test class is declared in this .cpp, so its moc output has to be included here for its
// meta-object to be linked.
QTEST_MAIN(TestNotificationViews)
#include "test_notification_views.moc"
