// Reactions and reports against the stand-in: the bars' flow (optimistic step, answer, restore
// with the error text, the busy guard, signed-out taps), the retry rule of the toggle (only
// failures that never reached the service are sent again; a time-out re-reads the state), the
// report's accepted/refused rule, and the report dialog with a screenshot under
// $NAVRO_TEST_OUTPUT/community/.

#include "app/community/clamped_text_label.h"
#include "app/community/community_api.h"
#include "app/community/reaction_button.h"
#include "app/community/reaction_controller.h"
#include "app/community/report_post_dialog.h"
#include "app/core/config/app_env.h"
#include "app/core/records/message_error.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/overlay_dialog.h"
#include "tests/community/community_test_support.h"
#include "tests/support/network_waits.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace navro;
using namespace navro::community;
using navro::test::CommunityFixture;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

constexpr qint64 postId = 125; // a seeded post nobody has reacted to as carol

void finish(QCoro::Task<void> task)
{
    auto outcome = navro::test::runTask(std::move(task), std::chrono::seconds(20));
    QVERIFY(outcome.ok());
}

// The service's view of carol's reaction to the post.
QString serviceReaction(CommunityFixture &f)
{
    auto outcome = navro::test::runTask(
        f.api.getReaction(postId, f.session.state().token->accessToken), std::chrono::seconds(10));
    if (!outcome.ok())
        return QStringLiteral("<failed>");
    const QJsonValue mine = outcome.get().value(QLatin1String("user_reaction"));
    return mine.isString() ? mine.toString() : QString();
}

} // namespace

class TestCommunityReactions : public QObject
{
    Q_OBJECT

private slots:
    void init() { standIn().reset(); }

    // A like from no reaction: the optimistic state at once, then the service's.
    void toggleAppliesTheAnswer()
    {
        CommunityFixture f;
        f.signIn(StandInService::Carol);
        ReactionController bar(
            f.api, &f.session, postId, {4, 0, std::nullopt}, true, QStringLiteral("sign in"));
        QList<ReactionState> seen;
        connect(&bar, &ReactionController::stateChanged,
            [&seen](const ReactionState &s) { seen.append(s); });
        auto task = bar.toggle(QStringLiteral("like"));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0], (ReactionState {5, 0, QStringLiteral("like")}));
        QVERIFY(bar.isBusy());
        // A second tap while the call runs does nothing on the serialised bar.
        finish(bar.toggle(QStringLiteral("like")));
        QCOMPARE(seen.size(), 1);
        finish(std::move(task));
        QVERIFY(!bar.isBusy());
        QCOMPARE(bar.state().reaction, std::optional<QString>(QStringLiteral("like")));
        QCOMPARE(serviceReaction(f), QStringLiteral("like"));
        QCOMPARE(bar.state().likes, seen.last().likes);
    }

    // How a failed toggle ends, by the kind of failure.
    void retryRule_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("refuseFirstConnection");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QString>("finalReaction"); // on the service after a pause; "=" unchanged
        // A refusal by the service is not sent again (a second attempt would have succeeded).
        QTest::newRow("401 once") << "status=401" << false << true << "=";
        QTest::newRow("500 once") << "status=500" << false << true << "=";
        QTest::newRow("success false") << "fail" << false << true << "=";
        // No connection at all: sent again, and the second attempt succeeds.
        QTest::newRow("connection refused") << "" << true << false << "like";
        // Answered too late: the toggle reached the service once and is read back, never sent
        // twice (which would take it back).
        QTest::newRow("time-out") << "delay=1200" << false << false << "like";
    }
    void retryRule()
    {
        QFETCH(QString, fault);
        QFETCH(bool, refuseFirstConnection);
        QFETCH(bool, restored);
        QFETCH(QString, finalReaction);
        CommunityFixture f;
        f.signIn(StandInService::Carol);
        // A port with nothing listening for the first attempt, the stand-in after it.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 deadPort = closed.serverPort();
        closed.close();
        int bases = 0;
        CommunityApi api(f.content, [&] {
            ++bases;
            if (refuseFirstConnection && bases == 1)
                return QStringLiteral("https://127.0.0.1:%1/api").arg(deadPort);
            return AppEnv::baseUrl();
        });
        api.setRetryDelay(std::chrono::milliseconds(20));
        api.setReactDeadline(std::chrono::milliseconds(500));
        if (!fault.isEmpty())
            standIn().setFault(
                QStringLiteral("/api/like/%1").arg(postId), fault, 1, QStringLiteral("POST"));
        const QString before = serviceReaction(f);
        ReactionController bar(
            api, &f.session, postId, {0, 0, std::nullopt}, true, QStringLiteral("sign in"));
        QSignalSpy failed(&bar, &ReactionController::failed);
        finish(bar.toggle(QStringLiteral("like")));
        QCOMPARE(failed.size(), restored ? 1 : 0);
        if (restored) {
            QCOMPARE(failed.first().first().toString(),
                QStringLiteral("Failed to update reaction. Please try again."));
            QCOMPARE(bar.state(), (ReactionState {0, 0, std::nullopt}));
        }
        // Nothing of the toggle still runs here; a delayed request reaches the service later (the
        // bar stopped waiting for it at its deadline).
        QVERIFY(navro::test::waitForNetworkIdle());
        QTRY_COMPARE_WITH_TIMEOUT(serviceReaction(f),
            finalReaction == QLatin1String("=") ? before : finalReaction, 10000);
    }

    void finalFailureText()
    {
        CommunityFixture f;
        f.signIn(StandInService::Carol);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString dead = QStringLiteral("https://127.0.0.1:%1/api").arg(closed.serverPort());
        closed.close();
        CommunityApi api(f.content, [dead] { return dead; });
        api.setRetryDelay(std::chrono::milliseconds(10));
        auto outcome = navro::test::runTask(
            api.react(postId, QStringLiteral("like"), QString()), std::chrono::seconds(20));
        QVERIFY(!outcome.ok());
        try {
            outcome.get();
        } catch (const MessageError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Failed to update reaction after 3 "
                                                           "attempts: ")),
                qPrintable(e.message()));
        }
    }

    void signedOutTapAsksToSignIn()
    {
        CommunityFixture f;
        ReactionController bar(f.api, &f.session, postId, {3, 1, std::nullopt}, false,
            QStringLiteral("Please sign in to like or dislike content"));
        QSignalSpy asked(&bar, &ReactionController::signInRequired);
        QSignalSpy changed(&bar, &ReactionController::stateChanged);
        finish(bar.toggle(QStringLiteral("down")));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().toString(),
            QStringLiteral("Please sign in to like or dislike content"));
        QCOMPARE(changed.size(), 0);
    }

    // The stand-alone bar reads the service's counts, signed out too; a failure keeps its own.
    void loadReadsTheService()
    {
        CommunityFixture f;
        ReactionController bar(f.api, &f.session, 121, {0, 0, std::nullopt}, false, QString());
        finish(bar.load());
        QVERIFY(bar.state().likes > 0);
        standIn().setFault(QStringLiteral("/api/like/122"), QStringLiteral("status=500"));
        ReactionController failing(f.api, &f.session, 122, {7, 2, std::nullopt}, false, QString());
        finish(failing.load());
        QCOMPARE(failing.state(), (ReactionState {7, 2, std::nullopt}));
    }

    void reportAccepted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body"); // empty = the route's own answer
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the route") << 200 << "" << true;
        QTest::newRow("code 200 only") << 200 << R"({"code":200})" << true;
        QTest::newRow("code as text") << 200 << R"({"code":"200"})" << false;
        QTest::newRow("201 success") << 201 << R"({"success":true})" << false;
        QTest::newRow("not JSON") << 200 << "<html>ok</html>" << false;
        QTest::newRow("success false") << 200 << R"({"success":false})" << false;
    }
    void reportAccepted()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, accepted);
        CommunityFixture f;
        f.signIn(StandInService::Carol);
        const QString path = QStringLiteral("/api/community/posts/%1/report").arg(postId);
        if (!body.isEmpty())
            standIn().setRawAnswer(path, status, body, QStringLiteral("application/json"));
        auto outcome
            = navro::test::runTask(f.api.reportCommunityPost(postId, QStringLiteral("spam"),
                                       QString(), f.session.state().token->accessToken),
                std::chrono::seconds(20));
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.get(), accepted);
    }

    // The stand-in keeps reports of signed-in users only, with a known reason.
    void reportNeedsAValidBearer()
    {
        CommunityFixture f;
        auto outcome
            = navro::test::runTask(f.api.reportCommunityPost(postId, QStringLiteral("spam"),
                                       QString(), QStringLiteral("not-a-token")),
                std::chrono::seconds(20));
        QCOMPARE(outcome.get(), false);
        f.signIn(StandInService::Carol);
        auto bad = navro::test::runTask(f.api.reportCommunityPost(postId, QStringLiteral("boring"),
                                            QString(), f.session.state().token->accessToken),
            std::chrono::seconds(20));
        QCOMPARE(bad.get(), false);
    }

    // The reaction buttons by keyboard: Tab reaches them (a click does not take the focus), Enter
    // and Space press them, not while a reaction is on its way.
    void reactionButtonsByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("tapEnabled");
        QTest::addColumn<int>("taps");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << true << 1;
        QTest::newRow("Enter while sending") << int(Qt::Key_Return) << false << 0;
        QTest::newRow("another key") << int(Qt::Key_A) << true << 0;
    }
    void reactionButtonsByKeyboard()
    {
        QFETCH(int, key);
        QFETCH(bool, tapEnabled);
        QFETCH(int, taps);
        QWidget window;
        auto *before = new QPushButton(QStringLiteral("before"), &window);
        int tapped = 0;
        auto *like = new ReactionButton(
            ReactionButton::Look::boxed, QStringLiteral("thumb_up"), 16, 12,
            QColor(0x8B, 0x5C, 0xF6), [&tapped] { ++tapped; }, &window);
        like->move(0, 40);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(like, Qt::LeftButton);
        QCOMPARE(tapped, 1);
        QVERIFY(!like->hasFocus());
        tapped = 0;
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(like->hasFocus());
        like->setTapEnabled(tapEnabled);
        QTest::keyClick(like, Qt::Key(key));
        QCOMPARE(tapped, taps);
        QVERIFY(like->hasFocus());
    }

    void reportDialog()
    {
        CommunityFixture f;
        CommunityPost post;
        post.id = postId;
        post.title = QStringLiteral("Discussion 5: a title long enough to be cut at the end of the "
                                    "summary line of the report dialog");
        post.firstname = QStringLiteral("Carla");
        QCOMPARE(ReportPostDialog::bylineFor(post), QStringLiteral("By @Carla"));
        post.username = QStringLiteral("carla");
        QCOMPARE(ReportPostDialog::bylineFor(post), QStringLiteral("By @carla"));

        // Opened as the post menus open it: in the window's overlay, at most 580 x 720.
        QWidget host;
        host.resize(900, 800);
        host.show();
        QPointer<ReportPostDialog> opened = ReportPostDialog::open(&host, f.context, post);
        QVERIFY(opened);
        ReportPostDialog &dialog = *opened;
        auto *overlay = ui::OverlayDialog::enclosing(&dialog);
        QVERIFY(overlay);
        QCOMPARE(overlay->window(), &host);
        QCOMPARE(overlay->cardGeometry().size(), QSize(580, 720));
        QCOMPARE(overlay->defaultButton(), dialog.submitButton());
        QCOMPARE(dialog.selectedReason(), QStringLiteral("spam"));
        // The keyboard starts on the first reason.
        QTRY_COMPARE(QApplication::focusWidget(),
            dialog.findChild<QWidget *>(QStringLiteral("reason_spam")));
        // Signed out: the dialog stays and sends nothing.
        finish(dialog.submit());
        QVERIFY(dialog.isVisible());

        f.signIn(StandInService::Carol);
        // The keyboard chooses a reason: Space on the one that has the focus.
        auto *spoiler = dialog.findChild<QWidget *>(QStringLiteral("reason_spoiler"));
        QVERIFY(spoiler && spoiler->focusPolicy() == Qt::StrongFocus);
        spoiler->setFocus();
        QTest::keyClick(spoiler, Qt::Key_Space);
        QCOMPARE(dialog.selectedReason(), QStringLiteral("spoiler"));
        dialog.detailsField()->setPlainText(
            QStringLiteral("  \t\n  ") + QString(1200, QLatin1Char('x')));
        QCOMPARE(dialog.detailsField()->toPlainText().size(), 1000);
        // The long title stays on one line of the summary and ends with "…" there.
        auto *title = dialog.findChild<ClampedTextLabel *>(QStringLiteral("reportPostTitle"));
        QVERIFY(title);
        QTRY_VERIFY(title->width() > 0);
        const QStringList lines = title->visibleLines(title->width());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().endsWith(QChar(0x2026)));
        QVERIFY(title->geometry().right() < title->parentWidget()->width());
        QVERIFY(CommunityFixture::screenshot(&host, QStringLiteral("report_dialog")));

        // While the report is on its way: both buttons disabled, "Submitting..." after a small
        // progress circle.
        standIn().setFault(QStringLiteral("/api/community/posts/%1/report").arg(postId),
            QStringLiteral("delay=1500,status=500"));
        auto sending = dialog.submit();
        QVERIFY(dialog.isSubmitting());
        QCOMPARE(dialog.submitButton()->text(), QStringLiteral("Submitting..."));
        QVERIFY(!dialog.submitButton()->isEnabled());
        QVERIFY(!dialog.cancelButton()->isEnabled());
        auto *spinner = dialog.submitButton()->findChild<ui::LoadingSpinner *>();
        QVERIFY(spinner && spinner->isVisible());
        // In front of the text, where the send icon stood.
        QVERIFY(spinner->geometry().right() < dialog.submitButton()->width() / 2);
        QVERIFY(CommunityFixture::screenshot(
            dialog.submitButton()->parentWidget(), QStringLiteral("report_dialog_submitting")));
        finish(std::move(sending));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.selectedReason(), QStringLiteral("spoiler"));
        QVERIFY(!dialog.isSubmitting());
        QVERIFY(!spinner->isVisible());
        QCOMPARE(dialog.submitButton()->text(), QStringLiteral("Submit Report"));
        finish(dialog.submit());
        QTRY_VERIFY(!opened || !opened->isVisible());
        QVERIFY(ui::OverlayDialog::openOver(&host).isEmpty());
    }
};

QTEST_MAIN(TestCommunityReactions)
#include "test_community_reactions.moc"
