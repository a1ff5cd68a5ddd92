// Follow state across views: the optimistic toggle and its roll-back rules against the stand-in,
// the own following count, two controls for one person staying in step, a tap whose button goes
// while it runs, and the looks.

#include "app/core/common/detached.h"
#include "app/social/follow_button.h"
#include "app/social/follow_controller.h"
#include "app/social/follow_toggle.h"
#include "app/social/social_api.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/social/social_test_session.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_waits.h"

#include <QDir>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace navro;
using navro::test::runTask;
using navro::test::SignedInSession;
using navro::test::standIn;
using navro::test::StandInService;

Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// What one toggle reported to the outside, in the order it came. Whole lists are kept so that a
// toast or a flag told twice fails the comparison.
struct Recorded
{
    QStringList toasts; // "kind: message"
    QList<bool> changed; // onChanged flags
};

// The body of a successful follow call: the new state and the target's counts.
// ownCountFromViewerCounts expects the 7 and 2 back as FollowCounts {7, 2}, so the two places
// change together.
QJsonObject followAnswer(bool following)
{
    return QJsonObject {{QStringLiteral("success"), true},
        {QStringLiteral("data"),
            QJsonObject {{QStringLiteral("is_following"), following},
                {QStringLiteral("counts"),
                    QJsonObject {
                        {QStringLiteral("followers"), 7}, {QStringLiteral("following"), 2}}}}}};
}

// The body of the GET that reads the follow state again after a failure. It has no counts, unlike
// followAnswer.
QJsonObject stateAnswer(bool following)
{
    return QJsonObject {{QStringLiteral("success"), true},
        {QStringLiteral("data"), QJsonObject {{QStringLiteral("is_following"), following}}}};
}

// The body of a refusal. Its "error" text is what the toast shows for a 400 or 500; with an empty
// body the toggle uses its own wording.
QJsonObject errorAnswer(const QString &message)
{
    return QJsonObject {{QStringLiteral("success"), false}, {QStringLiteral("error"), message}};
}

} // namespace

class TestFollow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    // Qt Test runs this before each data row too, so follows made and answers left over from one
    // row do not decide the next.
    void init() { standIn().reset(); }

    void toggleOutcomes_data();
    void toggleOutcomes();
    void signedOutTapSendsNothing();
    void declinedConfirmationSendsNothing();
    void ownCountFromViewerCounts();
    void twoButtonsStayInStep();
    void tapOutlivesItsButton_data();
    void tapOutlivesItsButton();
    void followingOneselfLeavesOwnCounts();
    void recordedStatesAreTheSignedInUsers();
    void answerForAnEndedSessionIsDropped();
    void looks();
};

// Bob (2) follows Alice (1) and Carol (3) in the seed, not Dario (4).
void TestFollow::toggleOutcomes_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("startsFollowing");
    // The planned answers: "" = the stand-in's own; "status:N" / "status:N:message" = that answer
    // of the follow call (POST, or DELETE for an unfollow); "drop" = no answer at all.
    QTest::addColumn<QString>("answer");
    // The re-read after a failure: "" = the stand-in's own, "true"/"false" = that state.
    QTest::addColumn<QString>("reread");
    // The final state, expected from both the toggle and the controller.
    QTest::addColumn<bool>("shown");
    // The change of the signed-in user's own following count, measured from before the toggle.
    QTest::addColumn<int>("ownCountDelta");
    // The one toast expected, as "kind: message"; empty means that none may appear.
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("changed"); // "" none, "true"/"false" the flag told

    QTest::newRow("follow succeeds")
        << qint64(4) << false << ""
        << "" << true << 1 << "success: You are now following this account"
        << "true";
    // The toggle starts as following, so the same call unfollows: the count goes down by one and
    // the toast is of the info kind.
    QTest::newRow("unfollow succeeds")
        << qint64(1) << true << ""
        << "" << false << -1 << "info: You are no longer following this account"
        << "false";
    // A 400 is a clear refusal. The state and the count go back, the server's words are shown, and
    // onChanged is not told because nothing changed.
    QTest::newRow("400 with a message reverts with it")
        << qint64(4) << false << "status:400:Too many follows today"
        << "" << false << 0 << "error: Too many follows today"
        << "";
    // Without a message the answer is an empty object, so the toggle's own text appears.
    QTest::newRow("400 without a message") << qint64(4) << false << "status:400"
                                           << "" << false << 0 << "error: Could not update follow"
                                           << "";
    // A 403 rolls back like a 400, but without a toast, even though this answer has a message.
    QTest::newRow("403 reverts silently") << qint64(4) << false << "status:403:Forbidden"
                                          << "" << false << 0 << ""
                                          << "";
    // A 500 leaves open whether the follow was stored, so the state is read again. The read says
    // "following", so the optimistic state and the +1 stay, and neither a toast nor onChanged
    // follows.
    QTest::newRow("500 but the change happened") << qint64(4) << false << "status:500:Boom"
                                                 << "true" << true << 1 << ""
                                                 << "";
    // The same 500, but the read says "not following": the flip is undone, the toast has the
    // message of the failed call, and here onChanged is told the state that was read.
    QTest::newRow("500 and nothing changed") << qint64(4) << false << "status:500:Boom"
                                             << "false" << false << 0 << "error: Boom"
                                             << "false";
    // A lost answer is handled like a 500: the state read afterwards decides, not the failure.
    QTest::newRow("no answer but the change happened") << qint64(4) << false << "drop"
                                                       << "true" << true << 1 << ""
                                                       << "";
    // With no answer there is no server message to show, so the toast has the general text.
    QTest::newRow("no answer and nothing changed")
        << qint64(4) << false << "drop"
        << "false" << false << 0 << "error: Could not update follow"
        << "false";
    QTest::newRow("unfollow: DELETE 405 falls back to POST")
        << qint64(1) << true << "status:405"
        << "" << false << -1 << "info: You are no longer following this account"
        << "false";
    QTest::newRow("unfollow: DELETE 403 is final") << qint64(1) << true << "status:403"
                                                   << "" << true << 0 << ""
                                                   << "";
}

void TestFollow::toggleOutcomes()
{
    QFETCH(qint64, target);
    QFETCH(bool, startsFollowing);
    QFETCH(QString, answer);
    QFETCH(QString, reread);
    QFETCH(bool, shown);
    QFETCH(int, ownCountDelta);
    QFETCH(QString, toast);
    QFETCH(QString, changed);

    SignedInSession signedIn(StandInService::Bob);
    // The profile arrives after the token is restored. ownFollowing() reads the user in the
    // session state, so it may not be called before this.
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    // The toggle below is not handed this controller, yet its outcome is read back from it, so the
    // controller is created first and outlives the toggle.
    FollowController controller(&signedIn.session());
    const qint64 ownBefore = signedIn.ownFollowing();

    // The plan is bound to the method the toggle uses first. For the 405 row this means that
    // DELETE fails while POST is left alone.
    const QString method = startsFollowing ? QStringLiteral("DELETE") : QStringLiteral("POST");
    if (answer == QLatin1String("drop")) {
        standIn().setFault(QStringLiteral("/api/user/follow"), QStringLiteral("drop"), 1, method);
    } else if (answer.startsWith(QLatin1String("status:"))) {
        // "status:400:Too many follows today" gives three parts, the last being the message;
        // "status:405" gives two, and the body is then empty. A message with a colon of its own
        // would be cut there.
        const QStringList parts = answer.split(QLatin1Char(':'));
        const int status = parts.at(1).toInt();
        standIn().setAnswer(QStringLiteral("/api/user/follow"), status,
            parts.size() > 2 ? errorAnswer(parts.at(2)) : QJsonObject {}, 1, method);
    }
    if (!reread.isEmpty())
        standIn().setAnswer(QStringLiteral("/api/user/follow"), 200,
            stateAnswer(reread == QLatin1String("true")), 1, QStringLiteral("GET"));

    // Declared before the toggle because the callbacks hold references to it and must not outlive
    // it.
    Recorded seen;
    FollowToggle::Options options;
    options.userId = target;
    options.initialFollowing = startsFollowing;
    options.onChanged = [&seen](bool f, const FollowCounts &) { seen.changed << f; };
    FollowToggle toggle(options);
    toggle.setToastSink([&seen](FollowToggle::ToastKind kind, const QString &message,
                            const std::optional<QString> &) {
        // Indexed by the value of the kind, so the order here has to match the order of the
        // ToastKind values.
        static const char *names[] = {"success", "info", "warning", "error"};
        seen.toasts << QString::fromLatin1(names[int(kind)]) + QStringLiteral(": ") + message;
    });

    auto outcome = runTask(toggle.toggle(), std::chrono::seconds(20));
    // This says only that the coroutine ended without an exception. A refused follow passes here
    // as well; the checks below tell the outcomes apart.
    QVERIFY(outcome.ok());
    QCOMPARE(toggle.following(), std::optional<bool>(shown));
    QVERIFY(!toggle.isBusy());
    // Compared as an optional: a controller that had recorded nothing would give nullopt and fail,
    // even in the rows that expect false.
    QCOMPARE(controller.isFollowing(target), std::optional<bool>(shown));
    // The optimistic step moves this count before the answer comes, so a delta of 0 also shows
    // that a roll-back took the step back exactly once.
    QCOMPARE(signedIn.ownFollowing(), ownBefore + ownCountDelta);
    QCOMPARE(seen.toasts, toast.isEmpty() ? QStringList() : QStringList {toast});
    QStringList told;
    for (bool f : seen.changed)
        told << (f ? QStringLiteral("true") : QStringLiteral("false"));
    QCOMPARE(told, changed.isEmpty() ? QStringList() : QStringList {changed});
}

// A tap without a signed-in user ends with a request to sign in: the shown state stays and nothing
// is recorded for the person.
void TestFollow::signedOutTapSendsNothing()
{
    // With a store that has no storage behind it there is no token to restore, so the session
    // settles as signed out.
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring());
    FollowController controller(&session);
    QStringList toasts;
    // The options in order: the person, not following, two left at their defaults, and the
    // signed-out session, given explicitly.
    FollowToggle toggle({4, false, {}, {}, &session});
    toggle.setToastSink([&toasts](FollowToggle::ToastKind, const QString &message,
                            const std::optional<QString> &title) {
        toasts << message + QStringLiteral(" / ") + title.value_or(QString());
    });
    QVERIFY(runTask(toggle.toggle()).ok());
    QCOMPARE(toasts, QStringList {QStringLiteral("Sign in to follow people / Sign in required")});
    QCOMPARE(toggle.following(), std::optional<bool>(false));
    // nullopt rather than false: the controller has no entry for this person, so the tap left no
    // optimistic change behind.
    QCOMPARE(controller.isFollowing(4), std::nullopt);
}

// The question comes before the optimistic flip. A "no" therefore has nothing to undo, and the
// controller is left without an entry.
void TestFollow::declinedConfirmationSendsNothing()
{
    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    FollowController controller(&signedIn.session());
    QList<bool> asked;
    FollowToggle::Options options;
    options.userId = 1;
    options.initialFollowing = true;
    // The callback gets the state as it is before the tap, so true means that the question is
    // about an unfollow.
    options.confirm = [&asked](bool current) -> QCoro::Task<bool> {
        asked << current;
        co_return false;
    };
    FollowToggle toggle(options);
    QVERIFY(runTask(toggle.toggle()).ok());
    QCOMPARE(asked, QList<bool> {true});
    // This true is still the initial value the toggle was given; the controller check below shows
    // that no change passed through it.
    QCOMPARE(toggle.following(), std::optional<bool>(true));
    QVERIFY(!toggle.isBusy());
    QCOMPARE(controller.isFollowing(1), std::nullopt);
    // Still followed at the service.
    QCOMPARE(
        runTask(SocialApi(&signedIn.session()).getFollowState(1)).get(), std::optional<bool>(true));
}

// When the answer has "viewer_counts", its "following" figure replaces the own count instead of
// the locally computed step. The planned 40 is far from the 3 that a plain +1 on Bob's two seeded
// follows would give.
void TestFollow::ownCountFromViewerCounts()
{
    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    FollowController controller(&signedIn.session());
    QJsonObject answer = followAnswer(true);
    // toObject() returns a copy, so the extended object has to be put back into the answer further
    // down.
    QJsonObject data = answer.value(QLatin1String("data")).toObject();
    data.insert(QStringLiteral("viewer_counts"),
        QJsonObject {{QStringLiteral("followers"), 3}, {QStringLiteral("following"), 40}});
    answer.insert(QStringLiteral("data"), data);
    standIn().setAnswer(QStringLiteral("/api/user/follow"), 200, answer, 1, QStringLiteral("POST"));
    // Attached before the toggle starts, because the optimistic event comes before the service has
    // answered.
    QSignalSpy events(&controller, &FollowController::followChanged);
    FollowToggle toggle({4, false, {}, {}, {}});
    QVERIFY(runTask(toggle.toggle()).ok());
    QCOMPARE(signedIn.ownFollowing(), qint64(40));
    // The optimistic event carries no made-up figures; the answer's carries the service's.
    QCOMPARE(events.size(), 2);
    // The first index picks the emission, the second the signal's argument: event 0 is the
    // optimistic flip and event 1 the confirmed answer.
    const auto optimistic = events.at(0).at(0).value<FollowChange>();
    QVERIFY(!optimistic.counts);
    QVERIFY(optimistic.following);
    const auto confirmed = events.at(1).at(0).value<FollowChange>();
    QCOMPARE(confirmed.counts, std::optional<FollowCounts>(FollowCounts {7, 2}));
    QCOMPARE(confirmed.viewerCounts, std::optional<FollowCounts>(FollowCounts {3, 40}));
    // A later roll-back of the same person carries the figures known from that answer.
    controller.setOptimistic(false, 4);
    QCOMPARE(events.at(2).at(0).value<FollowChange>().counts,
        std::optional<FollowCounts>(FollowCounts {7, 2}));
}

// Neither button knows of the other. A toggle on one reaches the second through the controller,
// matched by user id, for a success, a refusal and an unfollow in turn.
void TestFollow::twoButtonsStayInStep()
{
    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    FollowController controller(&signedIn.session());
    FollowButton::Options a;
    a.userId = 4;
    a.initialFollowing = false;
    a.compact = true;
    FollowButton::Options b = a;
    // A different look on purpose: staying in step must not depend on the variant.
    b.variant = FollowButtonVariant::text;
    FollowButton first(a);
    FollowButton second(b);
    // An unrelated person's control is left alone.
    FollowButton::Options c = a;
    c.userId = 3;
    c.initialFollowing = true;
    FollowButton other(c);

    // The button's toggle is run directly rather than clicked, so the test can wait for its end.
    QVERIFY(runTask(first.toggle()->toggle()).ok());
    QTRY_COMPARE(second.following(), std::optional<bool>(true));
    QCOMPARE(second.label(), QStringLiteral("Following"));
    QCOMPARE(other.following(), std::optional<bool>(true));

    // A refusal on the second one returns both.
    standIn().setAnswer(
        QStringLiteral("/api/user/follow"), 403, errorAnswer("No"), 1, QStringLiteral("DELETE"));
    // The planned 403 answers this DELETE and is used up by it. The first button has to come back
    // to "following" with the second.
    QVERIFY(runTask(second.toggle()->toggle()).ok());
    QCOMPARE(second.following(), std::optional<bool>(true));
    QTRY_COMPARE(first.following(), std::optional<bool>(true));
    QCOMPARE(controller.isFollowing(4), std::optional<bool>(true));

    QVERIFY(runTask(second.toggle()->toggle()).ok());
    QTRY_COMPARE(first.following(), std::optional<bool>(false));
    QCOMPARE(first.label(), QStringLiteral("Follow"));
}

// The page under a running tap rebuilds (its button goes and a new one comes) or closes: the tap's
// outcome still reaches every view, the own count and the user.
void TestFollow::tapOutlivesItsButton_data()
{
    QTest::addColumn<QString>("fault"); // the follow call's answer, delayed
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("ownCountDelta");
    QTest::addColumn<QString>("toast"); // "kind/title: message"; empty = none

    // The delay keeps the answer away long enough for the test to delete the button, build a new
    // one and check both while the call still runs.
    QTest::newRow("follow succeeds")
        << "delay=1200" << true << 1 << "success/Following: You are now following this account";
    // Parts of a fault are joined by commas, so one plan both delays the call and refuses it with
    // a message.
    QTest::newRow("400 rolls back with the server's message")
        << "delay=1200,status=400,message=Too many follows today" << false << 0
        << "error/Error: Too many follows today";
    // The controller falls back to false without a word, although no button of the original tap is
    // left to take part.
    QTest::newRow("403 rolls back silently") << "delay=1200,status=403" << false << 0 << "";
}

// The running tap belongs to the controller, not to the pressed button. That is why the busy
// state, the roll-back, the own count and the toast still work after the button is deleted.
void TestFollow::tapOutlivesItsButton()
{
    QFETCH(QString, fault);
    QFETCH(bool, shown);
    QFETCH(int, ownCountDelta);
    QFETCH(QString, toast);

    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    FollowController controller(&signedIn.session());
    // The banner is shared by the whole process; one left by an earlier row would pass for this
    // row's toast.
    ui::ToastService::resetForTests();
    const qint64 ownBefore = signedIn.ownFollowing();
    // Planned before the click, since the click already starts the call.
    standIn().setFault(QStringLiteral("/api/user/follow"), fault, 1, QStringLiteral("POST"));

    // A page on a navigator, with Dario's follow button.
    ui::Navigator navigator;
    navigator.resize(600, 400);
    // Filled by the route's builder when the navigator creates the page, hence the check before
    // the button is placed in it.
    QPointer<QWidget> page;
    navro::detached(navigator.push(new ui::Route([&page](QWidget *parent) {
        page = new QWidget(parent);
        return page.data();
    }),
        false));
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    QVERIFY(page);
    FollowButton::Options options;
    options.userId = StandInService::Dario;
    options.initialFollowing = false;
    QList<bool> told;
    options.onChanged = [&told](bool following, const FollowCounts &) { told << following; };
    auto *pressed = new FollowButton(options, page);
    pressed->show();
    // The click returns while the call is still waiting for its delayed answer, so the checks
    // right below see the optimistic state, not the confirmed one.
    QTest::mouseClick(pressed, Qt::LeftButton);
    // Flipped at once, for every control of Dario.
    QCOMPARE(pressed->following(), std::optional<bool>(true));
    // Busy is kept for each person, which is how a button created later can show it too.
    QVERIFY(controller.isBusy(StandInService::Dario));

    // The page rebuilds under the tap: the pressed button goes, a new one (made from the page's
    // own, older data) shows what the running tap shows.
    delete pressed;
    // The copied options still say "not following". The true shown by the new button can therefore
    // come only from the running tap.
    FollowButton::Options rebuilt = options;
    // Without a listener of its own, the new button cannot add to "told"; an entry there would
    // have to come from the deleted one.
    rebuilt.onChanged = {};
    auto *again = new FollowButton(rebuilt, page);
    QCOMPARE(again->following(), std::optional<bool>(true));
    QVERIFY(again->toggle()->isBusy());
    // A tap on it while the first one runs changes nothing.
    QTest::mouseClick(again, Qt::LeftButton);

    // The wait is on the controller because the button that was pressed no longer exists.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isBusy(StandInService::Dario), 15000);
    QCOMPARE(again->following(), std::optional<bool>(shown));
    QVERIFY(!again->toggle()->isBusy());
    QCOMPARE(controller.isFollowing(StandInService::Dario), std::optional<bool>(shown));
    QCOMPARE(signedIn.ownFollowing(), ownBefore + ownCountDelta);
    // Asked of the service itself, so the shown state is also checked against what was really
    // stored.
    QCOMPARE(runTask(SocialApi(&signedIn.session()).getFollowState(StandInService::Dario)).get(),
        std::optional<bool>(shown));
    // The gone button's listener is not told; the user is.
    QVERIFY(told.isEmpty());
    if (toast.isEmpty()) {
        // Lets queued events run first; a banner that is only about to appear would otherwise go
        // unnoticed.
        navro::test::runPendingEvents();
        QVERIFY(!ui::ToastService::currentBanner());
    } else {
        QTRY_VERIFY(ui::ToastService::currentBanner());
        const ui::ToastBanner *banner = ui::ToastService::currentBanner();
        // "success/Following: You are now following this account" is cut at the first slash:
        // "success" is the kind, and the rest is compared with the banner's title and message
        // joined by ": ".
        const QString kind = toast.section(QLatin1Char('/'), 0, 0);
        QCOMPARE(banner->title().value_or(QString()) + QStringLiteral(": ") + banner->message(),
            toast.section(QLatin1Char('/'), 1));
        // Only "success" is looked for, so any other kind word in the table would count as an
        // error.
        QCOMPARE(int(banner->kind()),
            int(kind == QLatin1String("success") ? ui::NotificationType::success
                                                 : ui::NotificationType::error));
    }
    ui::ToastService::resetForTests();
}

// Two guards for the own count: a change aimed at the signed-in user does not touch it, and it
// does not drop below zero.
void TestFollow::followingOneselfLeavesOwnCounts()
{
    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    FollowController controller(&signedIn.session());
    const qint64 before = signedIn.ownFollowing();
    controller.setOptimistic(true, StandInService::Bob);
    // The first pair is the target's counts, the second the viewer's. Even the viewer's 9 must not
    // be taken over, because target and viewer are the same person here.
    controller.applyResult(true, {1, 1}, StandInService::Bob, FollowCounts {9, 9});
    QCOMPARE(signedIn.ownFollowing(), before);
    // Unfollowing with an own count of 0 keeps it at 0.
    signedIn.session().replaceUser(signedIn.session().state().user->copyWith(std::nullopt, 0));
    controller.setOptimistic(false, 1);
    // Without the lower limit the step would leave -1, which is also what ownFollowing() returns
    // when there is no count.
    QCOMPARE(signedIn.ownFollowing(), qint64(0));
}

// A recorded follow state is true only for the user who was signed in when it was recorded. The
// test changes the user in several ways and checks that the entries go, or stay when the user is
// the same.
void TestFollow::recordedStatesAreTheSignedInUsers()
{
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring());
    // Sets the signed-in state directly, skipping the restore and the profile request, so one
    // session can change users within the test. The user has just an id.
    const auto signIn = [&session](qint64 userId) {
        User user;
        user.id = userId;
        session.setState(
            AuthState::authenticated(OAuthToken::fromJson(standIn().issueSession(userId)), user));
    };
    signIn(StandInService::Alice);
    FollowController controller(&session);
    controller.setOptimistic(true, StandInService::Dario);
    // A recorded false matters too: after the change of user it has to become nullopt, not stay
    // false.
    controller.setOptimistic(false, StandInService::Elif);
    // The same user again (a profile update) keeps them.
    signIn(StandInService::Alice);
    QCOMPARE(controller.isFollowing(StandInService::Dario), std::optional<bool>(true));
    // Another account: the post page and follow lists fall back to the service's own flags.
    signIn(StandInService::Bob);
    QCOMPARE(controller.isFollowing(StandInService::Dario), std::nullopt);
    QCOMPARE(controller.isFollowing(StandInService::Elif), std::nullopt);
    // Recorded under Bob, so that the sign-out below has an entry to drop.
    controller.setOptimistic(true, StandInService::Carol);
    session.setState(AuthState::signedOut());
    QCOMPARE(controller.isFollowing(StandInService::Carol), std::nullopt);
    // A controller moved to another session forgets what it recorded for the first.
    controller.setOptimistic(true, StandInService::Carol);
    AuthSession other {TokenStore()};
    QTRY_VERIFY(!other.isRestoring());
    // The second session is signed in before the controller moves to it, so the move goes to a
    // session with a user.
    other.setState(AuthState::authenticated(
        OAuthToken::fromJson(standIn().issueSession(StandInService::Elif)), User {}));
    controller.setSession(&other);
    QCOMPARE(controller.isFollowing(StandInService::Carol), std::nullopt);
}

// A follow whose answer comes after the user signed out and another account signed in: the new
// account records nothing of it, hears nothing of it, and its own count stays.
void TestFollow::answerForAnEndedSessionIsDropped()
{
    SignedInSession signedIn(StandInService::Bob);
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    AuthSession &session = signedIn.session();
    FollowController controller(&session);
    standIn().setFault(
        QStringLiteral("/api/user/follow"), QStringLiteral("delay=800"), 1, QStringLiteral("POST"));
    QStringList toasts;
    // The tap is given straight to the controller, without a button or toggle, so the test can
    // read the outcome it returns.
    FollowTap tap;
    tap.userId = StandInService::Elif;
    tap.shown = false;
    tap.toasts = [&toasts](FollowToastKind, const QString &message,
                     const std::optional<QString> &) { toasts << message; };
    // A QCoro task starts running when it is called, so the tap is under way before it is waited
    // for.
    auto running = controller.toggle(tap);
    // Shorter than the planned delay of 800, so the session changes while the call is still open.
    QTest::qWait(200);
    User alice;
    alice.id = StandInService::Alice;
    // A known count for the new account, to show below that the late answer does not move it.
    alice.followingCount = 12;
    session.setState(AuthState::signedOut());
    session.setState(AuthState::authenticated(
        OAuthToken::fromJson(standIn().issueSession(StandInService::Alice)), alice));
    const auto outcome = runTask(std::move(running));
    QVERIFY(outcome.ok());
    // The late answer is no error: the tap ends normally and reports "ignored". The casts let the
    // comparison print plain numbers.
    QCOMPARE(int(outcome.value->kind), int(FollowTapOutcome::Kind::ignored));
    QCOMPARE(controller.isFollowing(StandInService::Elif), std::nullopt);
    // Dropping the outcome must still end the busy state, or the new account could not follow this
    // person.
    QVERIFY(!controller.isBusy(StandInService::Elif));
    QVERIFY(toasts.isEmpty());
    // Counting the late follow would give 13 and rolling it back would give 11; both belong to the
    // earlier account.
    QCOMPARE(session.state().user->followingCount, std::optional<qint64>(12));
}

// Draws the variants in each state on one sheet. The sizes and the enabled state are checked here;
// the picture is only saved, not compared.
void TestFollow::looks()
{
    AuthSession session {TokenStore()};
    FollowController controller(&session);
    QWidget sheet;
    sheet.setStyleSheet(QStringLiteral("background: #0a0a0d;"));
    auto *grid = new QVBoxLayout(&sheet);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    const std::pair<FollowButtonVariant, const char *> variants[]
        = {{FollowButtonVariant::compact, "compact"}, {FollowButtonVariant::filled, "filled"},
            {FollowButtonVariant::text, "text"}};
    for (const auto &[variant, name] : variants) {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        // Unknown, not following and following, from left to right.
        for (std::optional<bool> state :
            {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
            FollowButton::Options o;
            o.userId = 50;
            o.initialFollowing = state;
            o.variant = variant;
            auto *button = new FollowButton(o, &sheet);
            row->addWidget(button);
            // While the state is unknown the text variant takes up no room, so a line of text has
            // no gap for it.
            if (variant == FollowButtonVariant::text && !state)
                QCOMPARE(button->size(), QSize(0, 0));
            if (variant == FollowButtonVariant::compact)
                QCOMPARE(button->height(), 26);
            if (variant == FollowButtonVariant::filled)
                QCOMPARE(button->height(), 40);
            // An unknown state disables the compact and filled buttons. The text variant stays
            // enabled, as it has no size then.
            QCOMPARE(
                button->isEnabled(), state.has_value() || variant == FollowButtonVariant::text);
        }
        // Takes the spare width, so the buttons keep their own size at the left.
        row->addStretch();
        grid->addLayout(row);
        Q_UNUSED(name);
    }
    sheet.resize(420, 170);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    const QString dir
        = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/social");
    QDir().mkpath(dir);
    QVERIFY(sheet.grab().save(dir + QStringLiteral("/follow_buttons.png")));
}

QTEST_MAIN(TestFollow)
#include "test_follow.moc"
