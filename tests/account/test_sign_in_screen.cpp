#include "app/account/discord_sign_in_button.h"
#include "app/account/google_sign_in_button.h"
#include "app/account/sign_in_banner.h"
#include "app/account/sign_in_error_message.h"
#include "app/account/sign_in_feature_row.h"
#include "app/account/sign_in_screen.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/discord_sign_in_service.h"
#include "app/core/records/message_error.h"
#include "app/platform/plugin_registry.h"
#include "app/ui/animation_driver.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/page_back_button.h"
#include "app/ui/route.h"
#include "tests/support/loopback_browser.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/provider_browser.h"
#include "tests/support/recording_url_launcher.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_platform.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace navro;
using namespace navro::auth;
using namespace navro::test;
using namespace std::chrono_literals;

namespace {

// A provider flow the test finishes by hand: it waits until settle() is called.
class FakeFlow : public QObject
{
    Q_OBJECT
public:
    // Raised when the flow is called, before any waiting, so a test can tell an ignored click (0
    // or unchanged) from one that reached the provider.
    int starts = 0;

    // Call this after the flow was started: with no wait() listening yet, the signal is lost and a
    // flow started later hangs.
    void succeed(SignInResult result)
    {
        // Stored before the signal, because wait() reads the result once the signal has resumed
        // it.
        m_result = std::move(result);
        emit settled();
    }
    // The error stays set and wait() looks at it before the result, so a flow that has failed once
    // keeps failing even after a later succeed().
    void fail(std::exception_ptr error)
    {
        m_error = std::move(error);
        emit settled();
    }

    // A static coroutine that takes its pointer by value: the copy lives in the coroutine frame,
    // so the wait depends neither on a this pointer nor on the lambda that started it.
    static QCoro::Task<SignInResult> wait(QPointer<FakeFlow> flow)
    {
        // Suspends here until succeed() or fail() emits; the click that started the flow returns
        // to the test meanwhile.
        co_await qCoro(flow.data(), &FakeFlow::settled);
        if (flow->m_error)
            std::rethrow_exception(flow->m_error);
        // The optional is sure to hold a value here: the signal comes from succeed() or fail(),
        // and the failed case has already thrown.
        co_return *flow->m_result;
    }

    // Wraps this object as the callable the page expects from a provider. Each call of it counts
    // one start and opens one wait on the same signal.
    SignInFlows::Flow asFlow()
    {
        QPointer<FakeFlow> self(this);
        // A plain function and not a coroutine itself: it hands its pointer on to wait(), so its
        // captures need not outlive the call.
        return [self] {
            ++self->starts;
            return wait(self);
        };
    }

signals:
    void settled();

private:
    std::optional<SignInResult> m_result;
    std::exception_ptr m_error;
};

// Builds what a provider flow returns on success. The id 7 and the text service-token are fixed,
// and signsInAndCloses() looks for both in the session and in the storage.
SignInResult resultFor(const QString &username, const QString &email)
{
    SignInResult result;
    result.token.accessToken = QStringLiteral("service-token");
    result.token.refreshToken = QStringLiteral("service-token");
    // 86400 seconds is one day; counted from the issue time set below, the token is fresh for the
    // whole test.
    result.token.expiresIn = 86400;
    result.token.issuedAt = QDateTime::currentDateTime();
    result.user.id = 7;
    result.user.username = username;
    result.user.email = email;
    return result;
}

// Writes a picture of the widget for a person to look at. Without the environment variable it does
// nothing, so the tests do not depend on it.
void save(QWidget &widget, const QString &name)
{
    const QString root = qEnvironmentVariable("NAVRO_TEST_OUTPUT");
    if (root.isEmpty())
        return;
    // Saving a picture does not create folders, so the folder is made first.
    QDir().mkpath(root + QStringLiteral("/auth"));
    // A failed check inside a helper marks the test as failed but returns from this helper alone;
    // the calling test runs on.
    QVERIFY(widget.grab().save(root + QStringLiteral("/auth/") + name + QStringLiteral(".png")));
}

// Asks whether the widget would be visible if the given ancestor were, so the answer depends on
// the page's own showing and hiding and not on the state of the window.
bool shown(const QWidget *widget, const QWidget *within)
{
    return widget->isVisibleTo(const_cast<QWidget *>(within));
}

// The kit's clock runs by hand in these tests: the close delay, the page transitions and the
// spinners move only when the test moves it.
void advance(qint64 ms)
{
    // The clock moves first and the events run after it, so work queued by the tick is done by the
    // time the caller checks.
    ui::AnimationDriver::instance().advance(ms);
    runPendingEvents();
}

} // namespace

// Each test starts with one page on the navigator, so a depth of 2 means the sign-in page is open
// over it and 1 means it has closed.
class SignInScreenTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<navro::test::TestPlatform> m_platform;
    // Both doubles are borrowed from m_platform and are not deleted here. They live through all
    // the tests: init() empties the storage, but the launcher's list keeps growing, so tests
    // compare its size with an earlier one.
    platform::MemorySecureStorage *m_storage = nullptr;
    platform::RecordingUrlLauncher *m_launcher = nullptr;

    // The pages are given a reference to this session, so it has to outlive the navigator that
    // holds them.
    std::unique_ptr<AuthSession> m_session;
    std::unique_ptr<ui::Navigator> m_navigator;
    // Made in init() and deleted by hand in cleanup(), after the navigator is gone.
    FakeFlow *m_google = nullptr;
    FakeFlow *m_discord = nullptr;

    // The order matters: the first member of SignInFlows is Google's flow and the second is
    // Discord's.
    SignInFlows fakeFlows() { return SignInFlows {m_google->asFlow(), m_discord->asFlow()}; }

    // Pushes the screen (without the page transition) over the navigator's first page and, when
    // asked, one more page.
    SignInScreen *pushScreen(SignInFlows flows, bool pageBetween = false)
    {
        // The extra page makes a wrong second pop visible: the depth would fall from 2 to 1
        // instead of stopping at the first page.
        if (pageBetween) {
            auto between = m_navigator->push(
                new ui::Route([](QWidget *parent) { return new QLabel("between", parent); }),
                false);
            Q_UNUSED(between);
        }
        auto pushed = m_navigator->push(SignInScreen::route(*m_session, std::move(flows)), false);
        Q_UNUSED(pushed);
        // Null when the top page is not a sign-in screen. The navigator owns the page, so a test
        // that outlives it keeps a QPointer.
        return qobject_cast<SignInScreen *>(m_navigator->currentRoute()->page());
    }

private slots:
    void initTestCase()
    {
        m_platform = std::make_unique<navro::test::TestPlatform>();
        m_storage = m_platform->storageDouble;
        m_launcher = m_platform->launcherDouble;
        // The driver is one instance for the whole process, which is why cleanupTestCase() gives
        // it back its own clock.
        ui::AnimationDriver::instance().setManualClock(true);
    }

    void cleanupTestCase() { ui::AnimationDriver::instance().setManualClock(false); }

    // Order matters here: the storage is emptied before the session is made, because a new session
    // starts by restoring what is stored, and a token left by an earlier test would sign it in.
    void init()
    {
        // failuresReachTheBanner() leaves its failure set, so it is lifted here before the storage
        // is used again.
        m_storage->setFailure(std::nullopt);
        // The keys are copied first, since removing entries changes the map they come from.
        const QStringList keys = m_storage->entries().keys();
        for (const QString &key : keys)
            runTask(m_storage->remove(key));
        m_session = std::make_unique<AuthSession>(TokenStore());
        // Restoring ends through the event loop; without the wait it could still change the
        // session in the middle of a test.
        QTRY_VERIFY(!m_session->isRestoring());
        QVERIFY(!m_session->isAuthenticated());
        m_google = new FakeFlow;
        m_discord = new FakeFlow;
        m_navigator = std::make_unique<ui::Navigator>();
        m_navigator->resize(900, 780);
        auto first = m_navigator->push(
            new ui::Route([](QWidget *parent) { return new QLabel("home", parent); }), false);
        Q_UNUSED(first);
        m_navigator->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_navigator.get()));
        // Keyboard focus needs an active window, and the focus checks in keysAndBackButton() and
        // in the reopened page test rely on it.
        QApplication::setActiveWindow(m_navigator.get());
        QVERIFY(QTest::qWaitForWindowActive(m_navigator.get()));
    }

    void cleanup()
    {
        // A close delay still running ends on a page that is gone.
        advance(SignInScreen::closeDelayMs);
        // The navigator goes first, with its pages, and what they left queued then runs while the
        // flows and the session still exist.
        m_navigator.reset();
        runPendingEvents();
        delete m_google;
        delete m_discord;
        m_session.reset();
    }

    // The page before any click: its texts, the feature rows in their order, equal buttons, no
    // banner or spinner, and a card that is centred when the window is wide and shrinks when it is
    // narrow.
    void idlePage()
    {
        SignInScreen *screen = pushScreen(fakeFlows());
        QVERIFY(screen);
        runPendingEvents();
        save(*m_navigator, QStringLiteral("sign-in-idle"));

        // Hidden labels are left out, so a text counts only when the user could read it.
        QStringList labels;
        for (const QLabel *label : screen->findChildren<QLabel *>()) {
            if (label->isVisibleTo(screen))
                labels.append(label->text());
        }
        QVERIFY(labels.contains(SignInScreen::titleText));
        QCOMPARE(SignInScreen::titleText, QStringLiteral("Sign In to Navro"));
        QVERIFY(labels.contains(QStringLiteral(
            "Synchronize your watch progress, bookmarks & join the anime community.")));
        QVERIFY(labels.contains(
            QStringLiteral("By signing in, you agree to our Terms of Service & Privacy Policy.")));
        QStringList features;
        for (const SignInFeatureRow *row : screen->featureRows())
            features.append(row->text());
        QCOMPARE(features,
            QStringList({QStringLiteral("Cloud Watch History & Episode Sync"),
                QStringLiteral("Manga Library & Reading Progress"),
                QStringLiteral("Discussions, Reviews & Comments"),
                QStringLiteral("Earn XP, Badges & Climb Leaderboards")}));

        QCOMPARE(screen->googleButton()->label(), QStringLiteral("Google"));
        QCOMPARE(screen->discordButton()->label(), QStringLiteral("Discord"));
        QCOMPARE(screen->googleButton()->height(), 46);
        QCOMPARE(screen->discordButton()->width(), screen->googleButton()->width());
        QVERIFY(screen->googleButton()->isEnabled());
        QVERIFY(!shown(screen->errorBanner(), screen));
        QVERIFY(!shown(screen->successBanner(), screen));
        QVERIFY(!shown(screen->completedSpinner(), screen));
        QVERIFY(screen->card()->width() <= SignInScreen::maxCardWidth);
        // The card is centred.
        const QRect card(screen->card()->mapTo(screen, QPoint()), screen->card()->size());
        // Whole-pixel rounding needs some room: a 400 px card at x 250 in a 900 px page has its
        // centre at (250 + 649) / 2 = 449, against 450 for the page.
        QVERIFY(qAbs(card.center().x() - screen->width() / 2) <= 2);

        // A narrow window: the card fills the width between its margins and scrolls.
        m_navigator->resize(380, 520);
        // The new layout can follow the resize through the event loop, so the width is polled.
        QTRY_VERIFY(screen->card()->width() < SignInScreen::maxCardWidth);
        // More than half of the 380 px window: two buttons of 201 px would need 402 px, so they
        // cannot stand side by side here.
        QVERIFY(screen->googleButton()->width() > 200);
        save(*m_navigator, QStringLiteral("sign-in-narrow"));
    }

    // Success: the busy button's spinner, the session completed with the flow's token and user,
    // the greeting (username, else e-mail, else "User"), the spinner instead of the buttons, and
    // the page closing 400 ms later on the kit's clock, not a frame earlier.
    void signsInAndCloses_data()
    {
        QTest::addColumn<bool>("discord");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("greeting");
        // Both names are given, so this row also shows that the username wins over the e-mail.
        QTest::newRow("discord, username") << true << "dario"
                                           << "d@example.test"
                                           << "Welcome, dario!";
        QTest::newRow("google, e-mail only") << false << ""
                                             << "e@example.test"
                                             << "Welcome, e@example.test!";
        QTest::newRow("no name at all") << true << ""
                                        << ""
                                        << "Welcome, User!";
    }

    void signsInAndCloses()
    {
        QFETCH(bool, discord);
        QFETCH(QString, username);
        QFETCH(QString, email);
        QFETCH(QString, greeting);
        // Opened as the application does it, with the transition. The returned task is kept
        // because it finishes when the page has closed, which is checked at the end.
        auto opened = SignInScreen::open(*m_navigator, *m_session, fakeFlows());
        // With the clock standing still the transition would not end by itself.
        m_navigator->finishTransition();
        auto *screen = qobject_cast<SignInScreen *>(m_navigator->currentRoute()->page());
        QVERIFY(screen);
        QPointer<SignInScreen> guard(screen);

        // The cast gives both branches one common type; the two button classes differ, and the
        // conditional operator needs a shared one.
        SignInProviderButton *button = discord
            ? static_cast<SignInProviderButton *>(screen->discordButton())
            : screen->googleButton();
        SignInProviderButton *other = discord
            ? static_cast<SignInProviderButton *>(screen->googleButton())
            : screen->discordButton();
        FakeFlow *flow = discord ? m_discord : m_google;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(flow->starts, 1);
        QCOMPARE(discord ? screen->discordBusy() : screen->googleBusy(), true);
        QVERIFY(!button->isEnabled());
        QVERIFY(shown(button->spinner(), screen));
        // The other button stays enabled during a flow. What stops a second flow is the page
        // ignoring the click, as oneFlowAtATime() shows.
        QVERIFY(other->isEnabled());
        QVERIFY(!other->isBusy());
        if (QTest::currentDataTag() == QLatin1String("discord, username")) {
            advance(120); // the spinner turns a little
            save(*m_navigator, QStringLiteral("sign-in-busy"));
        }

        flow->succeed(resultFor(username, email));
        // This wait runs the event loop but not the kit's clock, so the full close delay is still
        // ahead afterwards.
        QTRY_VERIFY(screen->completed());
        QCOMPARE(screen->successText(), std::optional<QString>(greeting));
        QCOMPARE(screen->successBanner()->text(), greeting);
        QVERIFY(shown(screen->successBanner(), screen));
        QVERIFY(!screen->errorText());
        // The busy flags are cleared on success too; the buttons are hidden from here on, so they
        // cannot start another flow.
        QVERIFY(!screen->discordBusy() && !screen->googleBusy());
        QVERIFY(!shown(screen->googleButton(), screen));
        QVERIFY(!shown(screen->discordButton(), screen));
        QVERIFY(shown(screen->completedSpinner(), screen));
        QVERIFY(m_session->isAuthenticated());
        QCOMPARE(m_session->state().user->id, qint64(7));
        QCOMPARE(m_session->state().token->accessToken, QStringLiteral("service-token"));
        // The session does not merely hold the token in memory: it has also reached the secure
        // storage, under the key a later start reads.
        QVERIFY(
            m_storage->entries().value(QStringLiteral("oauth_token")).contains("service-token"));
        if (QTest::currentDataTag() == QLatin1String("discord, username"))
            save(*m_navigator, QStringLiteral("sign-in-greeting"));

        // The page closes once the delay has passed since the greeting.
        advance(SignInScreen::closeDelayMs - 1);
        // One millisecond short of the delay the page is still there. The 120 ms spent on the
        // spinner do not count, as they passed before the greeting.
        QCOMPARE(m_navigator->depth(), 2);
        advance(1);
        QCOMPARE(m_navigator->depth(), 1);
        // The task from open() ends without an error once the page is popped.
        QVERIFY(runTask(std::move(opened)).ok());
        m_navigator->finishTransition();
        runPendingEvents();
        // The page object itself is deleted after its closing transition, not at the moment the
        // depth drops.
        QVERIFY(!guard);
    }

    // One flow at a time; a failure shows its message, clears the busy flag and lets either
    // provider try again; a new attempt clears the banner.
    void oneFlowAtATime()
    {
        SignInScreen *screen = pushScreen(fakeFlows());
        QTest::mouseClick(screen->googleButton(), Qt::LeftButton);
        QVERIFY(screen->googleBusy());
        QTest::mouseClick(screen->discordButton(), Qt::LeftButton);
        QCOMPARE(m_discord->starts, 0);
        QVERIFY(!screen->discordBusy());
        // Calling the method directly skips the button, so the guard has to sit in the sign-in
        // itself: the task ends at once without an error and the start count stays 1.
        QVERIFY(runTask(screen->signInWithGoogle()).ok()); // also nothing while busy
        QCOMPARE(m_google->starts, 1);

        // The flow's own wording is not shown; the page turns it into the shorter message checked
        // below.
        m_google->fail(
            std::make_exception_ptr(MessageError(QStringLiteral("Sign-in cancelled by user"))));
        QTRY_VERIFY(!screen->googleBusy());
        QCOMPARE(
            screen->errorText(), std::optional<QString>(QStringLiteral("Sign-in was cancelled.")));
        QVERIFY(shown(screen->errorBanner(), screen));
        QCOMPARE(screen->errorBanner()->text(), QStringLiteral("Sign-in was cancelled."));
        QVERIFY(screen->googleButton()->isEnabled());
        QVERIFY(!m_session->isAuthenticated());
        // A failure leaves the page open for another try.
        QCOMPARE(m_navigator->depth(), 2);

        // A long message wraps inside the banner.
        m_discord->starts = 0;
        QTest::mouseClick(screen->discordButton(), Qt::LeftButton);
        QCOMPARE(m_discord->starts, 1);
        // The old message goes at the click, while the new flow is still running, not when that
        // flow ends.
        QVERIFY(!screen->errorText());
        QVERIFY(!shown(screen->errorBanner(), screen));
        // The same kind of ending gets a message that names the provider, so the page has to know
        // which flow failed.
        m_discord->fail(std::make_exception_ptr(
            SignInException(QStringLiteral("Sign-in timed out before it was completed."))));
        QTRY_VERIFY(!screen->discordBusy());
        QCOMPARE(screen->errorText(),
            std::optional<QString>(
                QStringLiteral("Discord sign-in did not complete in the browser. This usually "
                               "means the sign-in tab was closed. Please try again.")));
        runPendingEvents();
        save(*m_navigator, QStringLiteral("sign-in-error"));
    }

    // A failure of the session completion (the token cannot be stored) ends in the banner; the
    // session stays signed out. Texts with secrets never reach the screen.
    void failuresReachTheBanner_data()
    {
        QTest::addColumn<bool>("storageFails");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // A locked keyring says so, not "An error occurred".
        QTest::newRow("token not stored") << true << QString() << tokenStorageSignInError;
        // A text that seems to hold a token is replaced as a whole by the general message; no part
        // of it is kept.
        QTest::newRow("text with a token") << false << "token eyJhbGciOi leaked"
                                           << "An error occurred during sign-in. Please try again.";
        // A short harmless text passes through unchanged, so the replacement above is not applied
        // to everything.
        QTest::newRow("short plain text") << false << "Please retry shortly"
                                          << "Please retry shortly";
    }

    void failuresReachTheBanner()
    {
        QFETCH(bool, storageFails);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        SignInScreen *screen = pushScreen(fakeFlows());
        QTest::mouseClick(screen->discordButton(), Qt::LeftButton);
        if (storageFails) {
            // Set between the click and the flow's success, so the provider part succeeds and the
            // failure comes from storing the token.
            m_storage->setFailure(QStringLiteral("keyring locked"));
            m_discord->succeed(resultFor(QStringLiteral("dario"), QString()));
        } else {
            m_discord->fail(std::make_exception_ptr(MessageError(failure)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!screen->discordBusy(), 3000);
        QCOMPARE(screen->errorText(), std::optional<QString>(message));
        QVERIFY(!screen->completed());
        // Checked for the storage case above all: a token that could not be stored must not leave
        // the session signed in.
        QVERIFY(!m_session->isAuthenticated());
        QCOMPARE(m_navigator->depth(), 2);
    }

    // Closing the page while a flow runs: the sign-in still completes the session, the page's
    // own updates are skipped, and nothing else is popped. A failure after closing is dropped.
    void closedMidFlow_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("flow succeeds") << true;
        QTest::newRow("flow fails") << false;
    }

    void closedMidFlow()
    {
        QFETCH(bool, succeeds);
        // Three pages: home, one between and the sign-in page on top. Closing it leaves 2, and
        // that number must hold to the end.
        SignInScreen *screen = pushScreen(fakeFlows(), true);
        QPointer<SignInScreen> guard(screen);
        QCOMPARE(m_navigator->depth(), 3);
        QTest::mouseClick(screen->discordButton(), Qt::LeftButton);
        QTest::keyClick(screen, Qt::Key_Escape);
        QCOMPARE(m_navigator->depth(), 2);
        // The page counts as closed at once, although the object lives on until the transition
        // ends. The flow below is settled in that gap.
        QVERIFY(!screen->isOpen());

        if (succeeds)
            m_discord->succeed(resultFor(QStringLiteral("dario"), QString()));
        else
            m_discord->fail(std::make_exception_ptr(MessageError(QStringLiteral("oops"))));
        m_navigator->finishTransition();
        QTRY_VERIFY_WITH_TIMEOUT(!guard, 2000);
        // Closing the page does not cancel the flow: success still signs the user in, and failure
        // leaves the session signed out.
        QCOMPARE(m_session->isAuthenticated(), succeeds);
        // If the closed page had started its close delay, it would run out here and pop the page
        // between.
        advance(SignInScreen::closeDelayMs);
        QCOMPARE(m_navigator->depth(), 2); // the page under it stays
    }

    void keysAndBackButton()
    {
        SignInScreen *screen = pushScreen(fakeFlows());
        // The page takes the keyboard focus when it is shown.
        QTRY_COMPARE(QApplication::focusWidget(), screen);
        // Built by hand and passed directly, since the handler's return value is what matters:
        // false leaves the key to others.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QVERIFY(!screen->onKeyEvent(&other));
        QCOMPARE(m_navigator->depth(), 2);
        // Escape reaches the page from a focused button too.
        screen->googleButton()->setFocus();
        QTest::keyClick(screen->googleButton(), Qt::Key_Escape);
        QCOMPARE(m_navigator->depth(), 1);

        // The first page was closed by Escape, so the back button needs a new one; ending the
        // transition puts it in place for the mouse click.
        screen = pushScreen(fakeFlows());
        m_navigator->finishTransition();
        QTest::mouseClick(screen->backButton(), Qt::LeftButton);
        QCOMPARE(m_navigator->depth(), 1);
    }

    // Escape while the browser is still open, then sign-in again: the new attempt ends the
    // earlier one and takes its port (no "busy" error); the old tab finished late is refused and
    // signs nobody in; the new attempt then signs in.
    void reopenedPageReplacesTheEarlierAttempt()
    {
        standIn().reset();
        // Picked once and shared by both pages' services, so the second attempt has to take the
        // port from the first.
        const quint16 port = freeLoopbackPort();
        // A new Discord service per page, as the application makes them.
        const auto flowsForPage = [this, port] {
            // The lambda set below keeps the service alive through the shared pointer, so the
            // service lasts as long as the page's flow does.
            auto service = std::make_shared<DiscordAuthService>(TokenStore(), m_launcher);
            service->setRedirectUri(QStringLiteral("http://localhost:%1").arg(port));
            SignInFlows flows = fakeFlows();
            flows.discord = [service] { return service->signIn(); };
            return flows;
        };

        SignInScreen *first = pushScreen(flowsForPage());
        int launched = int(m_launcher->launched().size());
        // Started by keyboard: the busy button gives the focus back to the page, so Escape
        // still reaches it.
        first->discordButton()->setFocus();
        QTRY_VERIFY(first->discordButton()->hasFocus());
        QTest::keyClick(first->discordButton(), Qt::Key_Space);
        QTRY_COMPARE(int(m_launcher->launched().size()), launched + 1);
        // Copied now, because the second attempt adds its own address to the end of the same list.
        const QUrl oldTab = m_launcher->launched().constLast();
        QCOMPARE(QApplication::focusWidget(), first);
        // Sent to whichever widget has the focus, as a real keyboard would do; a disabled button
        // still holding it would swallow the key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(m_navigator->depth(), 1);

        SignInScreen *second = pushScreen(flowsForPage());
        launched = int(m_launcher->launched().size());
        QTest::mouseClick(second->discordButton(), Qt::LeftButton);
        QTRY_COMPARE(int(m_launcher->launched().size()), launched + 1);
        // The earlier attempt ends through the event loop; its end must not reach this page.
        runPendingEvents();
        QVERIFY2(!second->errorText(), qPrintable(second->errorText().value_or(QString())));
        QVERIFY(second->discordBusy());

        const QUrl ownTab = m_launcher->launched().constLast();
        // The old tab finished late: its callback is refused, and this page's attempt goes on.
        const ProviderRoundTrip late = runTask(completeAuthorize(oldTab), 15s).get();
        // The old tab carries the first attempt's values, which the second attempt's listener does
        // not accept even though the port is the same.
        QVERIFY(late.loopbackAnswer.body.contains("Sign-in verification failed"));
        runPendingEvents();
        QVERIFY2(!second->errorText(), qPrintable(second->errorText().value_or(QString())));
        // The refused callback must not use up the running attempt; it keeps waiting for its own
        // tab.
        QVERIFY(second->discordBusy());
        QVERIFY(!m_session->isAuthenticated());

        const ProviderRoundTrip current = runTask(completeAuthorize(ownTab), 15s).get();
        QVERIFY(current.loopbackAnswer.body.contains("You are signed in"));
        QTRY_VERIFY_WITH_TIMEOUT(m_session->isAuthenticated(), 15000);
        QCOMPARE(m_session->state().user->id, qint64(StandInService::Dario));
    }

    // The real Discord flow against the stand-in: the test plays the browser.
    void discordEndToEnd()
    {
        standIn().reset();
        auto service = std::make_shared<DiscordAuthService>(TokenStore(), m_launcher);
        service->setRedirectUri(QStringLiteral("http://localhost:%1").arg(freeLoopbackPort()));
        // Starts from the application's own flows and swaps Discord's for one with a free port and
        // the recording launcher, so no browser opens.
        SignInFlows flows = SignInFlows::providers();
        flows.discord = [service] { return service->signIn(); };
        SignInScreen *screen = pushScreen(flows);
        QPointer<SignInScreen> guard(screen);

        const int launchedBefore = int(m_launcher->launched().size());
        QTest::mouseClick(screen->discordButton(), Qt::LeftButton);
        QTRY_COMPARE(int(m_launcher->launched().size()), launchedBefore + 1);
        // Plays the browser: opens the authorize address the service launched and follows it back
        // to the local listener.
        const ProviderRoundTrip trip
            = runTask(completeAuthorize(m_launcher->launched().constLast()), 15s).get();
        QCOMPARE(trip.authorizeStatus, 302);

        QTRY_VERIFY_WITH_TIMEOUT(m_session->isAuthenticated(), 15000);
        QCOMPARE(m_session->state().user->id, qint64(StandInService::Dario));
        // The name comes from the server here, so the greeting is built from the session's user
        // instead of a fixed text.
        QCOMPARE(screen->successText(),
            std::optional<QString>(
                QStringLiteral("Welcome, ") + m_session->state().user->username + "!"));
        advance(SignInScreen::closeDelayMs);
        QCOMPARE(m_navigator->depth(), 1);
        // The stored value is a JSON object, and its access token must be the one the session is
        // using.
        const QJsonObject stored = QJsonDocument::fromJson(
            m_storage->entries().value(QStringLiteral("oauth_token")).toUtf8())
                                       .object();
        QCOMPARE(stored.value(QStringLiteral("access_token")).toString(),
            m_session->state().token->accessToken);
    }
};

// Both Q_OBJECT classes are defined in this source file, so moc's output has to be included below
// for their signals and slots to link.
QTEST_MAIN(SignInScreenTest)
#include "test_sign_in_screen.moc"
