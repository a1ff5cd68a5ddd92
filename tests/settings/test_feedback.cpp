// Feedback against the stand-in over HTTPS, signed in as a seeded user: the three calls' answer
// rules, the forms' validation and results, and the user's submissions with their statuses and
// filters, by mouse and keyboard at both window sizes.
#include "app/catalog/segmented_selector.h"
#include "app/library/content_request_service.h"
#include "app/settings/feedback_screen.h"
#include "app/ui/form_text_field.h"
#include "tests/settings/screen_window.h"
#include "tests/social/social_test_session.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace navro;
using namespace navro::settings;
using namespace std::chrono_literals;
using test::ScreenWindow;
using test::standIn;

namespace {

// These must equal the paths ContentRequestService calls. An answer canned for another path would
// leave the real one in force.
const QString bugPath = QStringLiteral("/api/request/report_bug");
const QString featurePath = QStringLiteral("/api/request/request_feature");
const QString listPath = QStringLiteral("/api/request/my_submissions");

// The screen keeps using the session through its service factory, so the session must outlive the
// window. The tests ensure this by declaring the session first.
struct FeedbackWindow : ScreenWindow
{
    FeedbackWindow(QSize size, test::SignedInSession &session)
        : ScreenWindow(size, [&session](QWidget *parent) {
            // The factory captures this pointer by value, so it doesn't depend on the lambda's
            // parameters after the page is built.
            AuthSession *s = &session.session();
            return new FeedbackScreen(
                [s] { return std::make_shared<ContentRequestService>(s); }, parent);
        })
    {
        // The base constructor has already built the page and stored it in `shown`. The cast
        // belongs in this body: if the page lambda set `screen`, the member's own nullptr
        // initializer, which runs after the base constructor, would wipe it.
        screen = qobject_cast<FeedbackScreen *>(shown);
    }
    FeedbackScreen *screen = nullptr;
};

int submissionsOf(test::SignedInSession &session)
{
    ContentRequestService service(&session.session());
    return int(test::runTask(service.fetchMySubmissions(), 20s).get().size());
}

} // namespace

class TestFeedback : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::SignedInSession> m_alice;

private slots:
    void initTestCase()
    {
        m_alice = std::make_unique<test::SignedInSession>(test::StandInService::Alice);
        QTRY_VERIFY_WITH_TIMEOUT(m_alice->ready(), 20000);
    }
    // Qt Test calls this before every test function and every data row. bugForm depends on it: it
    // counts real submissions after listAnswers has canned the list.
    void init() { standIn().clearFaults(); }

    // What each answer of the service counts as.
    void submitAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("200, success") << 200 << QJsonObject {{"success", true}} << true;
        // A code of 200 in the body is enough even though success is false; the row "200, success
        // false" below has no code and is refused.
        QTest::newRow("200, success false but code 200")
            << 200 << QJsonObject {{"success", false}, {"code", 200}} << true;
        QTest::newRow("201, success true counts as accepted")
            << 201 << QJsonObject {{"success", true}} << true;
        QTest::newRow("200, success false") << 200 << QJsonObject {{"success", false}} << false;
        // The text "true" is not the boolean true, so it doesn't count as success.
        QTest::newRow("200, success as text") << 200 << QJsonObject {{"success", "true"}} << false;
        // The HTTP status outweighs the body: success true inside a 500 is still a refusal.
        QTest::newRow("500") << 500 << QJsonObject {{"success", true}} << false;
    }
    void submitAnswers()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(bool, accepted);
        ContentRequestService service(&m_alice->session());
        standIn().setAnswer(bugPath, status, body);
        QCOMPARE(test::runTask(service.submitBugReport("T", "Description long enough", "low"), 20s)
                     .get(),
            accepted);
        // The same row is checked against the second call, so bug reports and feature ideas must
        // keep the same rules.
        standIn().setAnswer(featurePath, status, body);
        QCOMPARE(
            test::runTask(service.submitFeatureIdea("T", "Description long enough"), 20s).get(),
            accepted);
    }

    void listAnswers_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<int>("count");
        // The nested list is empty and the top-level one has an entry, yet 0 is expected: being
        // present decides, not being longer.
        QTest::newRow("the nested list wins")
            << QJsonValue(QJsonObject {{"data", QJsonObject {{"submissions", QJsonArray()}}},
                   {"submissions", QJsonArray {QJsonObject {{"title", "x"}}}}})
            << 0;
        // An empty object still counts as a submission, so the two elements give 2.
        QTest::newRow("a top-level list") << QJsonValue(
            QJsonObject {{"submissions", QJsonArray {QJsonObject {{"title", "x"}}, QJsonObject()}}})
                                          << 2;
        // One bad element voids the whole list: a valid object followed by the number 3 gives 0,
        // not 1.
        QTest::newRow("an element that is not an object") << QJsonValue(QJsonObject {
            {"data", QJsonObject {{"submissions", QJsonArray {QJsonObject {{"title", "x"}}, 3}}}}})
                                                          << 0;
        QTest::newRow("not an object") << QJsonValue(QJsonArray {1, 2}) << 0;
    }
    void listAnswers()
    {
        QFETCH(QJsonValue, body);
        QFETCH(int, count);
        standIn().setAnswer(listPath, 200, body);
        ContentRequestService service(&m_alice->session());
        QCOMPARE(test::runTask(service.fetchMySubmissions(), 20s).get().size(), count);
    }

    // The bug form: both rules show and nothing is sent; a sent report clears the texts and keeps
    // the priority; a refusal keeps the texts.
    void bugForm()
    {
        FeedbackWindow w(QSize(960, 540), *m_alice);
        const int before = submissionsOf(*m_alice);
        // Nine characters, one short of the minimum of ten, while the title stays empty, so a
        // single click brings up both messages.
        w.screen->bugDescriptionField()->setText(QStringLiteral("123456789"));
        QTest::mouseClick(w.screen->bugSubmitButton(), Qt::LeftButton);
        QCOMPARE(w.screen->bugTitleField()->errorText(),
            std::optional(QStringLiteral("Please describe the issue")));
        QCOMPARE(w.screen->bugDescriptionField()->errorText(),
            std::optional(QStringLiteral("Please provide at least 10 characters")));
        // Checked directly after the click, with no event loop turn between: validation has to
        // stop the form before a submission starts.
        QVERIFY(!w.screen->isSubmittingBug());
        w.screenshot(QStringLiteral("feedback_bug_invalid_960x540"));
        QCOMPARE(submissionsOf(*m_alice), before);

        // By keyboard: type, choose "High", Tab to the button, Enter.
        w.screen->bugTitleField()->lineEdit()->setFocus();
        QTest::keyClicks(w.screen->bugTitleField()->lineEdit(), QStringLiteral("Player freezes"));
        w.screen->bugDescriptionField()->setText(
            QStringLiteral("The controls stop answering after a skip."));
        w.screen->setPriority(QStringLiteral("high"));
        w.screen->bugSubmitButton()->setFocus();
        QTest::keyClick(w.screen->bugSubmitButton(), Qt::Key_Space);
        // Also checked without waiting, so the submission must begin within the key handler
        // itself. The next line then lets the event loop finish it.
        QVERIFY(w.screen->isSubmittingBug());
        QTRY_VERIFY_WITH_TIMEOUT(!w.screen->isSubmittingBug(), 20000);
        QCOMPARE(ScreenWindow::toast().second,
            QStringLiteral("Bug report submitted successfully. Thank you!"));
        QCOMPARE(w.screen->bugTitleField()->text(), QString());
        QCOMPARE(w.screen->bugDescriptionField()->text(), QString());
        QCOMPARE(w.screen->selectedPriority(), QStringLiteral("high"));
        // Exactly one more, so the report arrived and was not sent twice.
        QCOMPARE(submissionsOf(*m_alice), before + 1);

        standIn().setAnswer(bugPath, 200, QJsonObject {{"success", false}});
        w.screen->bugTitleField()->setText(QStringLiteral("Again"));
        w.screen->bugDescriptionField()->setText(QStringLiteral("Ten or more characters"));
        test::runTask(w.screen->submitBugForm(), 20s);
        // Polled, because the success toast of the first report may still be on screen when the
        // refusal arrives.
        QTRY_COMPARE(ScreenWindow::toast().second,
            QStringLiteral("Failed to submit bug report. Please try again."));
        QCOMPARE(w.screen->bugTitleField()->text(), QStringLiteral("Again"));
    }

    // A long idea (20,000 characters) is sent whole and accepted.
    void longFeatureIdea()
    {
        FeedbackWindow w(QSize(1920, 1080), *m_alice);
        w.screen->selectTab(1);
        w.screen->featureTitleField()->setText(QStringLiteral("A long idea"));
        w.screen->featureDescriptionField()->setText(QString(20000, QLatin1Char('i')));
        w.screenshot(QStringLiteral("feedback_feature_1920x1080"));
        // Gets 30 seconds instead of the usual 20 because of the size of the text.
        test::runTask(w.screen->submitFeatureForm(), 30s);
        QTRY_COMPARE(
            ScreenWindow::toast().second, QStringLiteral("Feature idea submitted successfully!"));
        QCOMPARE(w.screen->featureDescriptionField()->text(), QString());
    }

    // "My Submissions": loaded on first entry only; filters count the whole list; each status
    // shows its label.
    void submissions_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void submissions()
    {
        QFETCH(QSize, size);
        // The seeded submissions only (a reset also ends the sessions: sign in again).
        standIn().reset();
        // Declared before the window, so it is destroyed after it and the screen never outlives
        // its session.
        test::SignedInSession alice(test::StandInService::Alice);
        QTRY_VERIFY_WITH_TIMEOUT(alice.ready(), 20000);
        FeedbackWindow w(size, alice);
        // The tabs by keyboard: Right twice.
        w.screen->tabSwitch()->setFocus();
        // From the first tab, index 0, two steps right lead to index 2, "My Submissions". Entering
        // it starts the load that the next wait is for.
        QTest::keyClick(w.screen->tabSwitch(), Qt::Key_Right);
        QTest::keyClick(w.screen->tabSwitch(), Qt::Key_Right);
        QCOMPARE(w.screen->selectedTab(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(w.screen->submissionsView(), QStringLiteral("list"), 20000);
        QCOMPARE(w.screen->cardTitles(),
            QStringList({"Reader skips a page", "Offline downloads",
                "Subtitles drift on long films", "Keyboard shortcut to skip the intro",
                "Player freezes when skipping an episode"}));
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        w.screenshot(QStringLiteral("feedback_submissions_") + tag);
        // The filters work on the loaded list, so the cards are checked without waiting. The five
        // seeded titles split into 3 bugs and 2 features.
        w.screen->setFilter(QStringLiteral("bug"));
        QCOMPARE(w.screen->cardTitles().size(), 3);
        w.screen->setFilter(QStringLiteral("feature"));
        QCOMPARE(w.screen->cardTitles().size(), 2);
        // Entering the tab again with a list loaded asks nothing: a canned empty answer stays
        // unused until "Refresh".
        standIn().setAnswer(listPath, 200, QJsonObject {{"submissions", QJsonArray()}});
        w.screen->setFilter(QStringLiteral("all"));
        w.screen->selectTab(0);
        w.screen->selectTab(2);
        QCOMPARE(w.screen->cardTitles().size(), 5);
        // An explicit load asks the service even though a list is there, so now the canned empty
        // answer is used.
        test::runTask(w.screen->loadSubmissions(), 20s);
        QCOMPARE(w.screen->submissionsView(), QStringLiteral("empty"));
        // The empty view's sentence shows whole, and the short tab does not scroll into the
        // height of the bug form.
        QLabel *line = nullptr;
        // QTRY_VERIFY evaluates its expression again on each try, so the lambda, called on the
        // spot, searches the labels afresh until the sentence is visible and leaves it in `line`.
        QTRY_VERIFY([&] {
            for (QLabel *label : w.screen->findChildren<QLabel *>())
                if (label->isVisible()
                    && label->text().startsWith(QStringLiteral("Your submitted")))
                    line = label;
            return line != nullptr;
        }());
        // The height a wrapped label needs depends on its width. A label lower than
        // heightForWidth() for its current width would cut off its last lines.
        QTRY_VERIFY(line->height() >= line->heightForWidth(line->width()));
        auto *scroll = w.screen->findChild<QScrollArea *>(QStringLiteral("feedbackScroll"));
        QVERIFY(scroll);
        // A maximum of 0 means that there is nothing to scroll.
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible());
        w.screenshot(QStringLiteral("feedback_submissions_empty_") + tag);
        // Checked again because taking the screenshot processes events, which could lay the page
        // out anew and bring the bar back.
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QCOMPARE(scroll->widget()->height(), scroll->viewport()->height());
        // Back on the bug form, the page is as tall as the form again.
        w.screen->selectTab(0);
        // Polled, since the new height arrives with a later layout pass. The form's size hint is
        // the lower bound; a tall window may stretch the page beyond it.
        QTRY_VERIFY(scroll->widget()->height()
            >= w.screen->findChild<QWidget *>(QStringLiteral("bugForm"))->sizeHint().height());
    }

    void signedOutListIsEmpty()
    {
        // Declared before the session, whose token store keeps a pointer to it, so it is destroyed
        // last.
        platform::MemorySecureStorage nothingStored;
        AuthSession signedOut {TokenStore(&nothingStored)};
        // The session first looks for stored tokens. With empty storage it ends up signed out, and
        // the calls below must not run before that is settled.
        QTRY_VERIFY(!signedOut.isRestoring());
        ContentRequestService service(&signedOut);
        // Without an account the list comes back empty instead of failing.
        QCOMPARE(test::runTask(service.fetchMySubmissions(), 20s).get().size(), 0);
        // A report without an account is the service's to take.
        QVERIFY(test::runTask(service.submitBugReport("T", "Ten or more characters", "low"), 20s)
                    .get());
    }
};

// Supplies main() with a QApplication for the widgets. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFeedback)
#include "test_feedback.moc"
