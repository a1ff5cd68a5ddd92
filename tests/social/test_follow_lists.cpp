// Follower and following lists against the stand-in: paging and when more pages exist, the
// viewer's own following list with its unfollow and its question (the kit's overlay dialog),
// another person's list with the viewer's own follow buttons (rows kept through a follow), and
// screenshots of each.

#include "app/core/common/detached.h"
#include "app/social/follow_button.h"
#include "app/social/follow_controller.h"
#include "app/social/follow_list_screen.h"
#include "app/social/follow_list_state.h"
#include "app/social/page_header_bar.h"
#include "app/social/social_api.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/route.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/text_pill_button.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/social/social_test_session.h"
#include "tests/support/network_waits.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace navro;
using navro::test::runTask;
using navro::test::SignedInSession;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

// One page of a followers list. The follower count is independent of how many ids are given,
// because the tests need totals that are larger than the page, or zero.
QJsonObject pageAnswer(QList<int> ids, int followers, int limit)
{
    QJsonArray users;
    for (int id : ids)
        users.append(QJsonObject {{QStringLiteral("id"), id},
            {QStringLiteral("username"), QString(QStringLiteral("user") + QString::number(id))}});
    QJsonObject data {{QStringLiteral("users"), users},
        {QStringLiteral("counts"),
            QJsonObject {
                {QStringLiteral("followers"), followers}, {QStringLiteral("following"), 0}}}};
    // A limit of 0 leaves the field out, and the list then keeps its own page size of 30.
    if (limit > 0)
        data.insert(QStringLiteral("limit"), limit);
    return QJsonObject {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Both ends are included: range(31, 45) has 15 ids. A start above the end gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> ids;
    for (int i = from; i <= to; ++i)
        ids << i;
    return ids;
}

// Saves a picture of the widget under the output folder and returns false if the file could not be
// written. Nothing compares the pixels.
bool screenshot(QWidget *w, const QString &name)
{
    const QString dir
        = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/social");
    QDir().mkpath(dir);
    return w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

Q_DECLARE_METATYPE(QList<int>)

class TestFollowLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    void init() { standIn().reset(); }

    void paging_data();
    void paging();
    void loadFailureKeepsRows();
    void ownFollowingList();
    void unfollowQuestion();
    void anotherPersonsList();
    void emptyLists_data();
    void emptyLists();
};

void TestFollowLists::paging_data()
{
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<int>("followers");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("second"); // empty: no second page expected
    // The number of rows after the first load and, where there is one, the second.
    QTest::addColumn<int>("rows");
    // Whether further pages are expected once the last load has ended.
    QTest::addColumn<bool>("more");
    QTest::addColumn<int>("pageSize");

    // A full page of 30 would suggest more, but a total of 0 means that no further page is asked
    // for.
    QTest::newRow("counts of 0 stop after page 1")
        << range(1, 30) << 0 << 0 << QList<int>() << 30 << false << 30;
    // After page one 30 of 45 are there, so a second page is loaded; its 15 rows reach the total
    // and paging stops.
    QTest::newRow("30 of 45: a second page")
        << range(1, 30) << 45 << 0 << range(31, 45) << 45 << false << 30;
    // The answer's limit of 20 replaces the page size of 30. Two pages give 40 of 100 rows, so
    // more are expected.
    QTest::newRow("limit from the answer")
        << range(1, 20) << 100 << 20 << range(21, 40) << 40 << true << 20;
    // The total of 90 promises more, but the second page brings nothing. Paging has to stop at 30
    // rows, or the list would ask for the same empty page again and again.
    QTest::newRow("an empty page stops")
        << range(1, 30) << 90 << 0 << QList<int>() << 30 << false << 30;
    // The ids 25 to 50 repeat six rows that are already there, so 20 are new and the list has 50.
    // That is below the total of 60, so more are expected although the page had fewer than 30
    // rows.
    QTest::newRow("repeated rows are not added twice")
        << range(1, 30) << 60 << 0 << range(25, 50) << 50 << true << 30;
}

// Loads the first page and then calls loadMore() whether or not more exists, since a call without
// further pages has to be harmless.
void TestFollowLists::paging()
{
    QFETCH(QList<int>, first);
    QFETCH(int, followers);
    QFETCH(int, limit);
    QFETCH(QList<int>, second);
    QFETCH(int, rows);
    QFETCH(bool, more);
    QFETCH(int, pageSize);

    const QString path = QStringLiteral("/api/user/followers/1");
    standIn().setAnswer(path, 200, pageAnswer(first, followers, limit));
    // No session: the list is read as a guest.
    FollowListState state(1, QStringLiteral("Followers"), true, nullptr);
    QVERIFY(runTask(state.load()).ok());
    QCOMPARE(state.items().size(), first.size());
    QCOMPARE(state.pageSize(), pageSize);
    if (state.hasMore()) {
        // The second page is planned only now, at the same path; planned earlier it would take the
        // place of the first.
        standIn().setAnswer(path, 200, pageAnswer(second, followers, limit));
        QVERIFY(runTask(state.loadMore()).ok());
    } else {
        // Nothing more: loadMore asks for nothing.
        QVERIFY(runTask(state.loadMore()).ok());
    }
    // For the row that stops after page one, this also shows that loadMore() added nothing.
    QCOMPARE(state.items().size(), rows);
    QCOMPARE(state.hasMore(), more);
    // The total is the service's figure, not the number of rows: the row with the empty page ends
    // with 30 rows and a total of 90.
    QCOMPARE(state.total(), qint64(followers));
    QVERIFY(!state.isLoadingMore());
}

// A list that has been shown once is not emptied by a failed reload: the error is set beside the
// old rows.
void TestFollowLists::loadFailureKeepsRows()
{
    FollowListState state(1, QStringLiteral("Followers"), true, nullptr);
    QVERIFY(runTask(state.load()).ok());
    QCOMPARE(state.items().size(), 18); // Alice's seeded followers, seen by a guest
    // The body is empty, so the error text below is the list's own.
    standIn().setAnswer(QStringLiteral("/api/user/followers/1"), 500, QJsonObject {});
    QVERIFY(runTask(state.load()).ok());
    QCOMPARE(state.error(), std::optional<QString>(QStringLiteral("Could not load followers.")));
    QCOMPARE(state.items().size(), 18);
}

void TestFollowLists::ownFollowingList()
{
    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    FollowController controller(&signedIn.session());
    FollowListScreen screen(
        StandInService::Bob, QStringLiteral("Following"), false, &signedIn.session(), {});
    screen.resize(900, 600);
    screen.show();
    QTRY_COMPARE(screen.rows().size(), 2); // Alice and Carol
    // True because the viewer is the person whose list this is and the list is of the "following"
    // kind; this is what gives the rows an unfollow pill.
    QVERIFY(screen.state()->isViewersOwnFollowingList());
    QCOMPARE(screen.header()->subtitle(), std::optional<QString>(QStringLiteral("2")));
    QCOMPARE(screen.findChildren<ui::TextPillButton *>().size(), 2);
    QVERIFY(screenshot(&screen, QStringLiteral("follow_list_own_following")));

    // Another view of Carol hears of the unfollow made here.
    FollowButton::Options o;
    o.userId = StandInService::Carol;
    o.initialFollowing = true;
    // A button outside the screen: it can learn of the unfollow only through the controller.
    FollowButton elsewhere(o);
    const qint64 ownBefore = signedIn.ownFollowing();
    // Picks Carol's row whichever of the two places she has: if row 0 is not hers, row 1 is. This
    // holds only while the list has exactly two rows. unfollow() returns the toast text instead of
    // showing it.
    const QString toast
        = runTask(screen.state()->unfollow(screen.state()->items().at(
                      screen.state()->items().at(0).id == StandInService::Carol ? 0 : 1)))
              .get();
    QCOMPARE(toast, QStringLiteral("Unfollowed carol"));
    QCOMPARE(screen.state()->items().size(), 1);
    // The list's own figure drops with the row, from 2 to 1, without a reload.
    QCOMPARE(screen.state()->counts().following, qint64(1));
    QTRY_COMPARE(elsewhere.following(), std::optional<bool>(false));
    QCOMPARE(controller.isFollowing(StandInService::Carol), std::optional<bool>(false));
    QCOMPARE(signedIn.ownFollowing(), ownBefore - 1);
    // The widgets follow the state with a delay, so the rows are waited for while the items above
    // are compared at once.
    QTRY_COMPARE(screen.rows().size(), 1);
    QCOMPARE(screen.header()->subtitle(), std::optional<QString>(QStringLiteral("1")));

    // A failure keeps the row.
    standIn().setAnswer(
        QStringLiteral("/api/user/follow"), 403, QJsonObject {}, 1, QStringLiteral("DELETE"));
    // The refusal comes back as text rather than as an exception, and the row is taken out only
    // after a success.
    QCOMPARE(runTask(screen.state()->unfollow(screen.state()->items().at(0))).get(),
        QStringLiteral("Could not unfollow"));
    QCOMPARE(screen.state()->items().size(), 1);
}

// "Unfollow @user?" is the kit's dark overlay dialog inside the window: Escape and "Cancel" leave
// the row, Enter on "Unfollow" unfollows; a list that goes while it is open takes it along.
void TestFollowLists::unfollowQuestion()
{
    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    FollowController controller(&signedIn.session());
    ui::ToastService::resetForTests();
    ui::Navigator navigator;
    navigator.resize(960, 540);
    // The navigator's page holds the screen and the test deletes it near the end, so it is held by
    // a pointer that turns null.
    QPointer<FollowListScreen> screen;
    navro::detached(navigator.push(new ui::Route([&](QWidget *parent) {
        screen = new FollowListScreen(StandInService::Bob, QStringLiteral("Following"), false,
            &signedIn.session(), {}, parent);
        return screen.data();
    }),
        false));
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    QTRY_COMPARE(screen->rows().size(), 2);
    // The first pill is taken to belong to the first item; the user name in the question's text
    // confirms it below.
    const auto pills = screen->findChildren<ui::TextPillButton *>();
    QCOMPARE(pills.size(), 2);
    // A copy, because the row is gone by the time the name is compared with the toast.
    const FollowSummary first = screen->state()->items().at(0);

    // The pill asks; the question sits inside the window, over everything, and has the keyboard.
    QTest::mouseClick(pills.at(0), Qt::LeftButton, {}, pills.at(0)->rect().center());
    // Turns null when the dialog is destroyed, which is how the test sees below that the question
    // has closed.
    QPointer<ui::OverlayDialog> question = screen->question();
    QVERIFY(question);
    QCOMPARE(question->parentWidget(), navigator.window());
    // A child of the window and not a window of its own, so it also shows up in the picture taken
    // of the navigator.
    QVERIFY(!question->isWindow());
    QCOMPARE(ui::OverlayDialog::openOver(&navigator), QList<ui::OverlayDialog *> {question});
    const QStringList texts = [&] {
        QStringList t;
        for (QLabel *l : question->findChildren<QLabel *>())
            t << l->text();
        return t;
    }();
    QCOMPARE(texts,
        (QStringList {QStringLiteral("Unfollow @") + first.username + QLatin1Char('?'),
            QStringLiteral("Their posts will no longer appear in your following feed.")}));
    QVERIFY(screenshot(&navigator, QStringLiteral("follow_list_unfollow_question")));
    // Sent to the widget that has the focus, as a real key press would be; it closes the question
    // only if the dialog has taken the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!question);
    QCOMPARE(screen->rows().size(), 2);

    // "Cancel" leaves it too.
    screen->confirmUnfollow(first.id);
    // Each question is a new dialog and the pointer is null after the last one, so it is fetched
    // again.
    question = screen->question();
    QVERIFY(question);
    auto *cancel = question->findChild<QPushButton *>(QStringLiteral("cancel"));
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!question);
    // Gives anything queued by the closing dialog a chance to run before the rows are counted.
    navro::test::runPendingEvents();
    QCOMPARE(screen->state()->items().size(), 2);

    // Enter on the focused "Unfollow" unfollows: the row leaves, the toast says so.
    screen->confirmUnfollow(first.id);
    question = screen->question();
    QVERIFY(question);
    // The confirming button has the focus from the start, which is why Enter works without a Tab
    // first.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("confirm"));
    QCOMPARE(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(),
        QStringLiteral("Unfollow"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The row leaves only after the service has answered, hence the longer wait.
    QTRY_COMPARE_WITH_TIMEOUT(screen->state()->items().size(), 1, 10000);
    QTRY_VERIFY(ui::ToastService::currentBanner());
    QCOMPARE(ui::ToastService::currentBanner()->message(),
        QStringLiteral("Unfollowed ") + first.username);
    QCOMPARE(controller.isFollowing(first.id), std::optional<bool>(false));

    // The list goes (a sign-out pops it) while its question is open: the question goes with it,
    // once, and nothing is asked of the service.
    const FollowSummary second = screen->state()->items().at(0);
    // Opened for the remaining row and left unanswered while its list is deleted.
    screen->confirmUnfollow(second.id);
    question = screen->question();
    QVERIFY(question);
    // Deletes the screen under its open question. The dialog is a child of the window, not of the
    // screen, so it would stay if the screen did not close it.
    delete screen.data();
    QTRY_VERIFY(!question);
    navro::test::runPendingEvents();
    QVERIFY(ui::OverlayDialog::openOver(&navigator).isEmpty());
    // Still followed at the service: a question that is taken away counts as a "no".
    QCOMPARE(runTask(SocialApi(&signedIn.session()).getFollowState(second.id)).get(),
        std::optional<bool>(true));
    ui::ToastService::resetForTests();
}

void TestFollowLists::emptyLists_data()
{
    QTest::addColumn<bool>("followers");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("title");
    QTest::newRow("followers") << true << QStringLiteral("group") << "No followers yet";
    QTest::newRow("following") << false << QStringLiteral("person_search")
                               << "Not following anyone";
}

// Waits for the load to end before looking for the panel, since an empty list is known to be empty
// only then.
void TestFollowLists::emptyLists()
{
    QFETCH(bool, followers);
    QFETCH(QString, icon);
    QFETCH(QString, title);
    // Nobody follows kira (10); Carol follows nobody.
    FollowListScreen screen(followers ? qint64(10) : qint64(StandInService::Carol),
        followers ? QStringLiteral("Followers") : QStringLiteral("Following"), followers, nullptr,
        {});
    screen.resize(960, 540);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(!screen.state()->isLoading(), 10000);
    // Looked up by its object name, so that a panel with another purpose would not pass.
    auto *empty = screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("followListEmpty"));
    QVERIFY(empty);
    QCOMPARE(empty->icon(), icon);
    QCOMPARE(empty->title(), title);
    QVERIFY(screenshot(&screen,
        followers ? QStringLiteral("follow_list_no_followers")
                  : QStringLiteral("follow_list_following_nobody")));
}

void TestFollowLists::anotherPersonsList()
{
    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    FollowController controller(&signedIn.session());
    // Alice's followers, seen by Bob: Bob's own row has no control, the others show Bob's own
    // follow state; no row offers "Unfollow".
    FollowListScreen screen(
        StandInService::Alice, QStringLiteral("Followers"), true, &signedIn.session(), {});
    screen.resize(900, 900);
    screen.show();
    QTRY_COMPARE(screen.rows().size(), 18);
    QVERIFY(!screen.state()->isViewersOwnFollowingList());
    QCOMPARE(screen.findChildren<ui::TextPillButton *>().size(), 0);
    const auto buttons = screen.findChildren<FollowButton *>();
    // One button for each of the 18 rows except Bob's own.
    QCOMPARE(buttons.size(), 17);
    const qint64 totalBefore = screen.state()->total();
    QVERIFY(screenshot(&screen, QStringLiteral("follow_list_other_followers")));

    // Following one of them from this list leaves Alice's list and figures as they were. The
    // follow may rebuild the rows, so the button is looked up again (in the rows shown now).
    const auto darioButton = [&screen]() -> FollowButton * {
        // Goes through the rows shown at the moment of the call and returns null if Dario is not
        // among them.
        for (QWidget *row : screen.rows())
            for (FollowButton *b : row->findChildren<FollowButton *>())
                if (b->toggle()->userId() == StandInService::Dario)
                    return b;
        return nullptr;
    };
    FollowButton *dario = darioButton();
    QVERIFY(dario);
    QCOMPARE(dario->following(), std::optional<bool>(false));
    // Guarded pointers, because a deleted row turns its entry null and fails the comparison. A
    // plain address could be used again by a new row and look unchanged.
    QList<QPointer<QWidget>> rowsBefore;
    for (QWidget *row : screen.rows())
        rowsBefore << row;
    QPointer<FollowButton> pressed = dario;
    QVERIFY(runTask(dario->toggle()->toggle()).ok());
    QVERIFY(navro::test::waitForNetworkIdle()); // whatever the follow set off has ended
    navro::test::runPendingEvents();
    // The viewer's own following count moved (the session changed): the rows, and the pressed
    // button, are the same widgets.
    QVERIFY(pressed);
    QCOMPARE(pressed->following(), std::optional<bool>(true));
    QCOMPARE(darioButton(), pressed.data());
    QList<QPointer<QWidget>> rowsAfter;
    for (QWidget *row : screen.rows())
        rowsAfter << row;
    QCOMPARE(rowsAfter, rowsBefore);
    QCOMPARE(screen.state()->items().size(), 18);
    // The follow raises Bob's following count and Dario's followers, neither of which is a figure
    // of Alice's list.
    QCOMPARE(screen.state()->total(), totalBefore);

    // Signed out: every row shows the compact follow button.
    AuthSession guest {TokenStore()};
    QTRY_VERIFY(!guest.isRestoring());
    FollowListScreen guestView(StandInService::Bob, QStringLiteral("Followers"), true, &guest, {});
    guestView.resize(900, 500);
    guestView.show();
    QTRY_COMPARE(guestView.rows().size(), 5);
    // A guest has no row of their own to leave out, so the five rows give five buttons, where
    // Bob's view above had one fewer than its rows.
    QCOMPARE(guestView.findChildren<FollowButton *>().size(), 5);
    QVERIFY(screenshot(&guestView, QStringLiteral("follow_list_guest")));
}

QTEST_MAIN(TestFollowLists)
#include "test_follow_lists.moc"
