// The notifications state against the stand-in: the state each operation leaves, paging after
// deletions, the poll that stays quiet within two minutes of a load, and the reset on sign-out.

#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/social/notification_service.h"
#include "app/social/notifications_controller.h"
#include "tests/social/social_test_session.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using navro::test::runTask;
using navro::test::SignedInSession;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

// Alice's seeded list: 13 notifications, 8 unread, newest first.
constexpr int aliceCount = 13;
constexpr int aliceUnread = 8;

// A set drops repeats, so comparing its size with that of the list shows whether a notification is
// held twice.
QSet<qint64> idsOf(const QList<AppNotification> &items)
{
    QSet<qint64> ids;
    for (const AppNotification &n : items)
        ids.insert(n.id);
    return ids;
}

// Counts the flags on the rows themselves. The controller keeps its own unread number, and the
// tests compare both so that the two can't drift apart.
int unreadIn(const QList<AppNotification> &items)
{
    int unread = 0;
    for (const AppNotification &n : items)
        unread += n.isRead ? 0 : 1;
    return unread;
}

} // namespace

// Each test drives a controller directly, with no widgets. The registry is shared by all of them,
// so the unread count a controller stores there would otherwise carry over from one test to the
// next.
class TestNotifications : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init()
    {
        standIn().reset();
        m_registry.preferences().setInt(NotificationsController::cachedCountKey, 0);
    }

    void operations_data();
    void operations();
    void loadWhileLoadingOrSignedOutDoesNothing();
    void pagingAfterDeletes();
    void pollQuietAfterALoad();
    void resetOnSignOut();
    void answerAfterSignOutIsDropped_data();
    void answerAfterSignOutIsDropped();

private:
    QTemporaryDir m_dir;
    platform::PluginRegistry m_registry;
};

void TestNotifications::initTestCase()
{
    // Controllers store their unread count through the registry, so it needs its preferences
    // before the first controller exists.
    m_registry.setPreferences(
        platform::Preferences::open(m_dir.filePath(QStringLiteral("preferences.json"))));
    platform::setRegistry(&m_registry);
    standIn();
}

void TestNotifications::operations_data()
{
    QTest::addColumn<QString>("operation");
    // A planned answer of the operation's own call: "" none, else "status" or "drop".
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("items");
    // The unread flags counted over the list, while the next column is the controller's own
    // number. They agree in every row.
    QTest::addColumn<int>("unreadItems");
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("error");

    QTest::newRow("load") << "load"
                          << "" << aliceCount << aliceUnread << aliceUnread << "";
    // A 403 has its own message asking for a new sign-in; a 500 and a dropped connection share the
    // general one.
    QTest::newRow("load refused") << "load"
                                  << "403" << 0 << 0 << 0
                                  << "Sign in again to see your notifications.";
    QTest::newRow("load failed") << "load"
                                 << "500" << 0 << 0 << 0 << "Could not load notifications.";
    QTest::newRow("load without an answer")
        << "load"
        << "drop" << 0 << 0 << 0 << "Could not load notifications.";
    QTest::newRow("mark one read") << "read one"
                                   << "" << aliceCount << aliceUnread - 1 << aliceUnread - 1 << "";
    QTest::newRow("mark all read") << "read all"
                                   << "" << aliceCount << 0 << 0 << "";
    // The rows are first shown as read. When the service refuses, the reload brings the 8 unread
    // back, and no error is left for the page to show.
    QTest::newRow("mark all read fails: reloaded")
        << "read all"
        << "500" << aliceCount << aliceUnread << aliceUnread << "";
    // The deleted row was unread, so both numbers drop: 13 to 12 rows and 8 to 7 unread.
    QTest::newRow("delete an unread one")
        << "delete"
        << "" << aliceCount - 1 << aliceUnread - 1 << aliceUnread - 1 << "";
    QTest::newRow("delete fails: reloaded")
        << "delete"
        << "500" << aliceCount << aliceUnread << aliceUnread << "";
}

void TestNotifications::operations()
{
    QFETCH(QString, operation);
    QFETCH(QString, fault);
    QFETCH(int, items);
    QFETCH(int, unreadItems);
    QFETCH(int, unread);
    QFETCH(QString, error);

    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());
    // The load rows start from a controller that never loaded, so their outcome comes from that
    // one call. The others need rows to act on.
    if (operation != QLatin1String("load"))
        QVERIFY(runTask(controller.load()).ok());
    // The newest unread one, so marking or deleting it must change the count. It is 0 in the load
    // rows, where the list is still empty and no id is used.
    const qint64 firstUnread = [&] {
        for (const AppNotification &n : controller.items())
            if (!n.isRead)
                return n.id;
        return qint64(0);
    }();

    // The fault is tied to the path and method of the operation's own call. For a mark or a
    // delete, the reload that follows a failure is a GET on another address and so gets a normal
    // answer.
    QString path = QStringLiteral("/api/user/notifications");
    QString method = QStringLiteral("GET");
    if (operation.startsWith(QLatin1String("read"))) {
        path = QStringLiteral("/api/user/notifications/read");
        method = QStringLiteral("POST");
    } else if (operation == QLatin1String("delete")) {
        path = QStringLiteral("/api/user/notifications/") + QString::number(firstUnread);
        method = QStringLiteral("DELETE");
    }
    // Planned for one request and only after the preparing load above, so that load is not
    // affected.
    if (fault == QLatin1String("drop"))
        standIn().setFault(path, QStringLiteral("drop"), 1, method);
    else if (!fault.isEmpty())
        standIn().setAnswer(path, fault.toInt(),
            QJsonObject {{QStringLiteral("success"), false}, {QStringLiteral("error"), "No"}}, 1,
            method);

    // Created after the preparing load, so it counts only what the operation itself signals.
    QSignalSpy changes(&controller, &NotificationsController::changed);
    std::optional<QList<AppNotification>> optimistic;
    // Keeps the list as it stood at the first change signal. For a mark or a delete that is the
    // state shown before the service has answered; later signals don't overwrite it.
    connect(&controller, &NotificationsController::changed, this, [&] {
        if (!optimistic)
            optimistic = controller.items();
    });
    bool ok = false;
    if (operation == QLatin1String("load"))
        ok = runTask(controller.load(), std::chrono::seconds(20)).ok();
    else if (operation == QLatin1String("read one"))
        ok = runTask(controller.markRead(firstUnread)).ok();
    else if (operation == QLatin1String("read all"))
        ok = runTask(controller.markRead(std::nullopt, true)).ok();
    else
        ok = runTask(controller.deleteNotification(firstUnread)).ok();
    // Holds for the failing rows too: the controller turns a refusal into its error or a reload,
    // and the task itself doesn't throw.
    QVERIFY(ok);

    QCOMPARE(controller.items().size(), items);
    QCOMPARE(unreadIn(controller.items()), unreadItems);
    QCOMPARE(controller.unreadCount(), unread);
    QCOMPARE(controller.error().value_or(QString()), error);
    QVERIFY(!controller.isLoading());
    // Also guards the checks below, which dereference the list saved at the first signal.
    QVERIFY(!changes.isEmpty());
    // The change shows before the service answers.
    if (operation == QLatin1String("read all"))
        QCOMPARE(unreadIn(*optimistic), 0);
    if (operation == QLatin1String("delete"))
        QVERIFY(!idsOf(*optimistic).contains(firstUnread));
    // After a refused mark or delete the stored count has to be that of the reload, so 8 again and
    // not the 0 or 7 shown in between.
    if (error.isEmpty())
        QCOMPARE(m_registry.preferences().getInt(NotificationsController::cachedCountKey),
            std::optional<qint64>(unread));
    // A failed first load doesn't count as loaded. The failing marks and deletes have an empty
    // error and loaded before, so they expect true.
    QCOMPARE(controller.loadedOnce(), error.isEmpty());
}

void TestNotifications::loadWhileLoadingOrSignedOutDoesNothing()
{
    // A session without an account. Its restoring has to end first, so that the checks below see a
    // guest and not a session still starting.
    AuthSession guest {TokenStore()};
    QTRY_VERIFY(!guest.isRestoring());
    NotificationsController idle(&guest, &NotificationService::instance());
    QSignalSpy idleChanges(&idle, &NotificationsController::changed);
    QVERIFY(runTask(idle.load()).ok());
    QVERIFY(runTask(idle.refreshUnreadCount()).ok());
    // Neither call may signal a change, and the next check shows that no count was requested
    // either.
    QCOMPARE(idleChanges.size(), 0);
    QCOMPARE(idle.unreadRequestCount(), 0);

    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());
    // The delay keeps the first load waiting while the second one is tried.
    standIn().setFault(QStringLiteral("/api/user/notifications"), QStringLiteral("delay=300"));
    auto first = controller.load();
    QVERIFY(controller.isLoading());
    QVERIFY(runTask(controller.load()).ok()); // returns at once
    // Still loading: the second call neither ended the first one nor took its place.
    QVERIFY(controller.isLoading());
    QVERIFY(runTask(std::move(first)).ok());
    QCOMPARE(controller.items().size(), aliceCount);

    // A refresh with a reset empties the list until the answer comes, and keeps loadedOnce.
    auto refresh = controller.load(true);
    // No wait in between: the list is emptied as soon as load(true) is called, before any answer.
    QVERIFY(controller.items().isEmpty());
    QVERIFY(controller.isLoading());
    QVERIFY(controller.loadedOnce());
    QVERIFY(runTask(std::move(refresh)).ok());
    QCOMPARE(controller.items().size(), aliceCount);
}

void TestNotifications::pagingAfterDeletes()
{
    // Added before the session loads, so the first page already comes from the longer list.
    standIn().call("POST", QStringLiteral("/__admin/notifications"),
        QJsonObject {{QStringLiteral("user_id"), 1}, {QStringLiteral("count"), 50}});
    const int total = aliceCount + 50; // 63: pages of 30, 30, 3
    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());
    QVERIFY(runTask(controller.load()).ok());
    QCOMPARE(controller.items().size(), 30);
    QVERIFY(controller.hasMore());

    // Two rows of the first page go; the service's pages move up by two.
    const qint64 a = controller.items().at(3).id;
    const qint64 b = controller.items().at(17).id;
    QVERIFY(runTask(controller.deleteNotification(a)).ok());
    QVERIFY(runTask(controller.deleteNotification(b)).ok());
    QCOMPARE(controller.items().size(), 28);

    // After the deletes the service holds 61 and the list 28. Asking for the next page from 30
    // would miss the two that moved up to positions 28 and 29.
    while (controller.hasMore()) {
        const qsizetype before = controller.items().size();
        QVERIFY(runTask(controller.loadMore(), std::chrono::seconds(20)).ok());
        // Each page must add something. A page that adds nothing fails the test here and so also
        // keeps the loop from running forever.
        QVERIFY(controller.items().size() > before);
    }
    // Every remaining notification once: none skipped, none twice.
    QCOMPARE(controller.items().size(), total - 2);
    // 61 rows with 61 different ids means that no page repeated a notification.
    QCOMPARE(idsOf(controller.items()).size(), total - 2);
    QVERIFY(!idsOf(controller.items()).contains(a));

    // With nothing more, or while empty, loadMore asks for nothing.
    QSignalSpy changes(&controller, &NotificationsController::changed);
    QVERIFY(runTask(controller.loadMore()).ok());
    QCOMPARE(changes.size(), 0);
}

void TestNotifications::pollQuietAfterALoad()
{
    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());
    QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    // The clock reads the variable by reference, so assigning to now moves the controller's time
    // without any waiting.
    controller.setClock([&now] { return now; });

    // Before any load every tick asks for the count.
    QVERIFY(runTask(controller.pollTick()).ok());
    QCOMPARE(controller.unreadRequestCount(), 1);

    // A load brings the unread count with it, so it doesn't add to the number of count requests.
    QVERIFY(runTask(controller.load()).ok());
    // The requests are running totals and include the one made before the load. At 119 seconds the
    // poll is still quiet, at exactly 120 it asks. The tick at 130 asks again, so only a load
    // starts a quiet period, not a poll.
    const struct
    {
        int secondsAfterLoad;
        int requests;
    } ticks[] = {{60, 1}, {90, 1}, {119, 1}, {120, 2}, {130, 3}};
    // The clock stood still during the load, so this is the time the controller noted for it.
    const QDateTime loadedAt = now;
    for (const auto &tick : ticks) {
        now = loadedAt.addSecs(tick.secondsAfterLoad);
        QVERIFY(runTask(controller.pollTick()).ok());
        QCOMPARE(controller.unreadRequestCount(), tick.requests);
    }
    QCOMPARE(controller.unreadCount(), aliceUnread);

    // Signing in is what starts the polling; no separate call is needed.
    controller.onSignedIn();
    QVERIFY(controller.isPolling());
    controller.stopPolling();
    QVERIFY(!controller.isPolling());
}

void TestNotifications::resetOnSignOut()
{
    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());
    QVERIFY(runTask(controller.load()).ok());
    // Gives reset() a running poll to stop; otherwise the isPolling() check below would prove
    // nothing.
    controller.startPolling();
    // The registry was given nothing but preferences, and registering then ends with false instead
    // of an exception.
    QCOMPARE(runTask(controller.registerPushToken()).get(), false);
    // Created after the load, so the single signal expected below is the drop from 8 to 0.
    QSignalSpy counted(&controller, &NotificationsController::unreadCountChanged);
    controller.reset();
    QVERIFY(controller.items().isEmpty());
    QCOMPARE(controller.unreadCount(), 0);
    QVERIFY(!controller.loadedOnce());
    QVERIFY(!controller.lastLoadedAt());
    QVERIFY(!controller.isPolling());
    QCOMPARE(counted.size(), 1);
    // The stored value must be a written 0 and not the 8 from before, or the next start would show
    // the old account's count.
    QCOMPARE(m_registry.preferences().getInt(NotificationsController::cachedCountKey),
        std::optional<qint64>(0));
}

void TestNotifications::answerAfterSignOutIsDropped_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::newRow("the unread count") << "count"
                                      << "/api/user/notifications/unread-count";
    QTest::newRow("mark one read") << "read"
                                   << "/api/user/notifications/read";
    // The id isn't known while the table is built, so a wildcard stands in its place.
    QTest::newRow("a delete") << "delete"
                              << "/api/user/notifications/*";
}

// A sign-out while an operation waits for the service: its answer (the old account's unread
// count) neither shows on the badge nor is stored for the next start.
void TestNotifications::answerAfterSignOutIsDropped()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    SignedInSession signedIn(StandInService::Alice);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    NotificationsController controller(&signedIn.session(), &NotificationService::instance());
    QVERIFY(runTask(controller.load()).ok());
    QCOMPARE(controller.unreadCount(), aliceUnread);
    const qint64 someId = controller.items().constFirst().id;
    // Holds the answer back for 800 ms, long enough for the reset below to come first.
    standIn().setFault(path, QStringLiteral("delay=800"));
    // The chosen operation starts at once and is waiting for the service when the next line runs.
    auto task = operation == QLatin1String("count") ? controller.refreshUnreadCount()
        : operation == QLatin1String("read")        ? controller.markRead(someId)
                                                    : controller.deleteNotification(someId);
    controller.reset();
    // Created after reset(), which signals a change of its own. From here on no signal may come.
    QSignalSpy counted(&controller, &NotificationsController::unreadCountChanged);
    // The task still has to finish without throwing; only its answer is ignored.
    QVERIFY(runTask(std::move(task), std::chrono::seconds(10)).ok());
    QCOMPARE(controller.unreadCount(), 0);
    QVERIFY(counted.isEmpty());
    // The load stored 8 and reset() wrote 0. A late answer to the count request would put the 8
    // back.
    QCOMPARE(m_registry.preferences().getInt(NotificationsController::cachedCountKey),
        std::optional<qint64>(0));
}

// Runs the private slots in the order they are declared, each with the rows of its _data function
// if it has one.
QTEST_MAIN(TestNotifications)
#include "test_notifications.moc"
