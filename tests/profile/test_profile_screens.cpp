// The profile area's screens against the stand-in: what they show, what a tap does, and
// screenshots for a look.
#include "app/catalog/title_routes.h"
#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/common/detached.h"
#include "app/core/records/level_progress.h"
#include "app/profile/edit_profile_form.h"
#include "app/profile/edit_profile_model.h"
#include "app/profile/leaderboard_model.h"
#include "app/profile/leaderboard_screen.h"
#include "app/profile/live_activity_source.h"
#include "app/profile/preset_avatar_tile.h"
#include "app/profile/profile_body.h"
#include "app/profile/profile_details_grid.h"
#include "app/profile/profile_feature.h"
#include "app/profile/profile_link.h"
#include "app/profile/profile_navigation.h"
#include "app/profile/profile_qr_card.h"
#include "app/profile/profile_qr_sheet.h"
#include "app/profile/profile_sheet_host.h"
#include "app/profile/profile_snack_bar.h"
#include "app/profile/profile_stats_cache.h"
#include "app/profile/profile_widgets.h"
#include "app/profile/user_activity_line.h"
#include "app/profile/user_profile_route.h"
#include "app/profile/user_profile_screen.h"
#include "app/profile/windows_profile_details_screen.h"
#include "app/profile/windows_xp_screen.h"
#include "app/profile/xp_screen_model.h"
#include "app/shell/shell_screens.h"
#include "app/social/avatar_images.h"
#include "app/social/follow_button.h"
#include "app/social/follow_controller.h"
#include "app/social/page_header_bar.h"
#include "app/ui/change_notifier.h"
#include "app/ui/icon_set.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/route.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "app/ui/tween.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/network_waits.h"
#include "tests/support/run_task.h"
#include "tests/support/test_waits.h"
#include "tests/support/ui_waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <tuple>

using namespace navro;
using namespace navro::profile;
using navro::test::ScreenFixture;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

const QString shots = QStringLiteral("profile");

// Gathers the text of the QLabel descendants that would show if w itself were shown, since
// isVisibleTo(w) stops at w. Callers use contains() on the list, which compares whole label texts:
// "Gold" is not matched by a label reading "Golden Garden". Text painted by other kinds of widget
// does not appear here.
QStringList labelTexts(QWidget *w)
{
    QStringList texts;
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            texts.append(l->text());
    }
    return texts;
}

// A signed-in session of a seeded user over an in-memory store.
struct SignedIn
{
    // Declared before the session so that it is destroyed after it: members go in reverse order,
    // and the session's token store was given a pointer to this storage.
    platform::MemorySecureStorage storage;
    std::unique_ptr<AuthSession> session;

    // Builds the session by restoring a stored token, not by signing in, and returns once the
    // wanted user is loaded. Tests can therefore dereference session->state().user straight away.
    explicit SignedIn(qint64 userId)
    {
        QJsonObject token = standIn().issueSession(userId, 3600);
        // The issue time is now and the lifetime 3600 seconds, so the two together give an expiry
        // one hour ahead, far beyond the length of a test.
        token[QStringLiteral("issued_at")]
            = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        token[QStringLiteral("expires_in")] = 3600;
        // The entry has to be in the storage before the session is built on the next step, because
        // the restored user comes from it.
        storage.setEntry(TokenStore::tokenKey,
            QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)));
        session = std::make_unique<AuthSession>(TokenStore(&storage));
        // The wait is entered only while the restore still runs. If it had already finished, the
        // signal would have been emitted before the spy existed, and wait() would sit out its
        // whole 20 seconds.
        if (session->isRestoring()) {
            QSignalSpy restored(session.get(), &AuthSession::restoreFinished);
            restored.wait(20000);
        }
        // The end of the restore alone is not enough: a session whose profile has not loaded holds
        // a placeholder user with id 0. Comparing the id makes sure that the real user has
        // arrived.
        QTRY_VERIFY_WITH_TIMEOUT(
            session->state().user && session->state().user->id == userId, 10000);
    }
};

// A window with a navigator whose first page is built by `build`.
struct Stage
{
    ui::Navigator navigator;
    // Pushes a route around `build` and returns the page it made. The route's lambda writes to a
    // local variable, so the navigator has to build the page during push(), before this method
    // returns. The page lives in the navigator, so destroying the Stage also destroys the page and
    // the overlays in its window; several tests use that to end a form that is still open.
    template<typename Build> QWidget *open(QSize size, Build build)
    {
        // Sized before the push, so that the page is built into a navigator that already has its
        // test size.
        navigator.resize(size);
        QPointer<QWidget> page;
        auto *first = new ui::Route([&page, build](QWidget *parent) {
            page = build(parent);
            return page.data();
        });
        navro::detached(navigator.push(first, false));
        navigator.show();
        return page.data();
    }
};

// The text a tooltip shows: Qt reads it as rich text when it looks like HTML.
QString shownToolTip(const QString &tip)
{
    // Follows the choice a Qt tooltip makes and returns the characters a reader would see.
    // Unescaped bold markup around an x comes back as a bare x, while properly escaped markup
    // comes back as it was written. Comparing the result with the original text therefore tells
    // the two apart.
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    return document.toPlainText();
}

// Waits until the pictures have loaded and the animations shown have arrived.
bool settle(QWidget *w)
{
    // Both conditions have to hold in the same poll, within 5 seconds. The event loop runs while
    // waiting, so replies and animation steps are handled. Callers wrap the result in QVERIFY, so
    // a picture that does not load fails the test there.
    const bool settled = QTest::qWaitFor(
        [w] { return ScreenFixture::imagesSettled(w) && navro::test::tweensAtRest(w); }, 5000);
    // Work posted by the last picture or animation step, such as a new layout, is done before the
    // caller measures or takes a screenshot.
    navro::test::runPendingEvents();
    return settled;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here, and calls a slot once for
// each row that the slot of the same name with the _data suffix supplies. A new test needs its
// declaration in this list, as a definition alone does not run.
class TestProfileScreens : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test, when the application object already exists.
    void initTestCase() { m_fixture = std::make_unique<ScreenFixture>(); }
    // Runs before every test and again before each data row, so a fault, a canned answer or a
    // profile changed by one test does not reach the next.
    void init() { standIn().reset(); }

    void leaderboardShowsRanksAndOpensProfiles();
    void leaderboardEmptyView();
    void ownProfileWideAndNarrow();
    void userProfileRouteFades_data();
    void userProfileRouteFades();
    void ownProfileStatsFailureNotCached();
    void otherUsersProfile();
    void otherProfileNotFound();
    void otherProfileBadInput_data();
    void otherProfileBadInput();
    void xpScreenPeriodsAndHistory();
    void qrCodeDecodesToTheLink();
    void qrSheetCopiesTheLink();
    void editFormValidationAndSave();
    void editFormFileAndDiscardQuestions();
    void ownProfileUpdatesInPlace();
    void ownProfileSignedOut();
    void ownProfileEditsOnlyTheLoadedProfile();
    void otherProfileFollowsTheSession();
    void otherProfileFollowRefused();
    void statsIcons();
    void editFormCloseRule_data();
    void editFormCloseRule();
    void editFormBioLimit();
    void editFormPresetsAndButtons();
    void preparedAvatars_data();
    void preparedAvatars();
    void editFormSaveOutlivesTheForm();
    void qrSheetFitsAndScrolls();
    void serviceTextsInTooltipsStayLiteral_data();
    void serviceTextsInTooltipsStayLiteral();
    void guestSeesAFollowButtonToPress();
    void backKeysLeaveThePage_data();
    void backKeysLeaveThePage();

private:
    // Made in initTestCase and kept until the test object goes, so the tests share one fixture.
    std::unique_ptr<ScreenFixture> m_fixture;
};

// Covers the board by mouse and then by keyboard. The expected values come from the model's own
// entries, not from fixed names, so the seeded users may change their order without breaking the
// test.
void TestProfileScreens::leaderboardShowsRanksAndOpensProfiles()
{
    QList<ProfileTarget> opened;
    // The hook records whom a tap wants to open and returns no route, so no profile page covers
    // the board and the same window serves the later steps. It captures a local list by reference,
    // which is why the hook is emptied at the end.
    ProfileNavigation::setUserProfileRoute([&opened](const ProfileTarget &target) {
        opened.append(target);
        return static_cast<ui::Route *>(nullptr);
    });
    ui::Navigator navigator;
    navigator.resize(420, 720);
    QPointer<LeaderboardScreen> screen;
    auto *first = new ui::Route([&screen](QWidget *parent) {
        // The 10 is the size of the board: it shows up in the heading "Weekly · top 10" and is the
        // upper bound for the number of rows below.
        screen = new LeaderboardScreen(10, parent);
        return screen.data();
    });
    navro::detached(navigator.push(first, false));
    navigator.show();
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
    // The model stops loading before the widgets have necessarily caught up, so pending events run
    // before the labels are read.
    navro::test::runPendingEvents();
    const QStringList texts = labelTexts(screen);
    QVERIFY(texts.contains(QStringLiteral("Weekly · top 10")));
    QVERIFY(texts.contains(QStringLiteral("Gold")));
    QVERIFY(texts.contains(QStringLiteral("Bronze")));
    const auto rows = screen->findChildren<QWidget *>(QStringLiteral("leaderboardRow"));
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.size() <= 10);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(screen), 5000);
    QVERIFY(ScreenFixture::screenshot(&navigator, shots, QStringLiteral("leaderboard_weekly")));

    QTest::mouseClick(rows.first(), Qt::LeftButton);
    // One click must give exactly one request to open a profile, and the first row must stand for
    // the first entry of the model.
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().id,
        screen->model().entries().first().value(QLatin1String("id")).toInteger());

    // Another period through its chip.
    auto *chip = screen->findChild<QWidget *>(QStringLiteral("chip_all_time"));
    QVERIFY(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    // Compared without waiting: the click changes the period at once, and only the entries arrive
    // later.
    QCOMPARE(screen->model().period(), QStringLiteral("all_time"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
    navro::test::runPendingEvents();
    QVERIFY(labelTexts(screen).contains(QStringLiteral("All-time · top 10")));
    QVERIFY(ScreenFixture::screenshot(&navigator, shots, QStringLiteral("leaderboard_all_time")));

    // By keyboard: Enter on a chip switches the period, and the focus stays on that chip through
    // the reload (the chips are made anew); Enter on a row opens the profile.
    navigator.activateWindow();
    // Key focus needs an active window. Without this wait the focus checks further down would
    // depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(&navigator));
    auto *weekly = screen->findChild<QWidget *>(QStringLiteral("chip_weekly"));
    QVERIFY(weekly);
    weekly->setFocus(Qt::TabFocusReason);
    QTest::keyClick(weekly, Qt::Key_Return);
    QCOMPARE(screen->model().period(), QStringLiteral("weekly"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
    // Polled, because the chip that had the focus is replaced during the reload. The comparison
    // goes by object name, as the pointer held in `weekly` may no longer be valid by then.
    QTRY_VERIFY(QApplication::focusWidget()
        && QApplication::focusWidget()->objectName() == QStringLiteral("chip_weekly"));
    // The rows are looked up again after the two period changes. The pointers in `rows` belong to
    // the first load and must not be used any more.
    const auto weeklyRows = screen->findChildren<QWidget *>(QStringLiteral("leaderboardRow"));
    QVERIFY(!weeklyRows.isEmpty());
    weeklyRows.first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(weeklyRows.first(), Qt::Key_Return);
    QCOMPARE(opened.size(), 2);
    // The recorder refers to `opened`, which ends with this method, so it must not stay installed
    // for later tests.
    ProfileNavigation::setUserProfileRoute({});
}

void TestProfileScreens::leaderboardEmptyView()
{
    // A board with nobody on it: the empty view, titled by the period.
    const QString path = QStringLiteral("/api/user/leaderboard/full-leaderboard");
    // The canned empty list has to serve two loads: the weekly one started by the screen and the
    // all-time one further down. When the retry runs at the end of the test, the board is expected
    // to have entries again.
    standIn().setAnswer(path, 200, QJsonArray {}, 2);
    LeaderboardScreen screen(100);
    screen.resize(420, 600);
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(!screen.model().loading(), 10000);
    navro::test::runPendingEvents();
    auto *empty = screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("leaderboardEmpty"));
    QVERIFY(empty);
    QCOMPARE(empty->title(), QStringLiteral("No XP earned this weekly yet"));
    QCOMPARE(empty->message(), QStringLiteral("Be the first - watch something and earn XP."));
    QVERIFY(ScreenFixture::screenshot(&screen, shots, QStringLiteral("leaderboard_empty")));
    // The period is changed through the model instead of a chip, as only the empty view matters
    // here. The panel is fetched anew after the load, because its old pointer may belong to a view
    // that was replaced.
    screen.model().selectPeriod(QStringLiteral("all_time"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen.model().loading(), 10000);
    navro::test::runPendingEvents();
    empty = screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("leaderboardEmpty"));
    QVERIFY(empty);
    // For all_time the title has a wording of its own, without the name of a period.
    QCOMPARE(empty->title(), QStringLiteral("No one on the board yet"));

    // A failed load is no empty board: the error with its retry, which loads again.
    standIn().setFault(path, QStringLiteral("status=500"), 0);
    screen.model().refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!screen.model().loading(), 10000);
    navro::test::runPendingEvents();
    // The empty view and the error view exclude each other. An empty panel left over from the load
    // before would tell the user that nobody is on the board when the load in fact failed.
    QVERIFY(!screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("leaderboardEmpty")));
    auto *error = screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("leaderboardError"));
    QVERIFY(error && error->isVisibleTo(&screen));
    QCOMPARE(error->title(), QStringLiteral("Could not load the leaderboard"));
    QCOMPARE(error->message(), QStringLiteral("HTTP 500: Internal Server Error"));
    QVERIFY(ScreenFixture::screenshot(&screen, shots, QStringLiteral("leaderboard_failed")));
    // The fault has to be lifted before the retry is pressed, or the second load would fail in the
    // same way.
    standIn().clearFaults();
    QVERIFY(error->actionButton());
    QTest::mouseClick(error->actionButton(), Qt::LeftButton);
    // Both halves are needed: the end of loading alone would also be true after another failed or
    // empty answer.
    QTRY_VERIFY_WITH_TIMEOUT(
        !screen.model().loading() && !screen.model().entries().isEmpty(), 10000);
    navro::test::runPendingEvents();
    QVERIFY(!screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("leaderboardError")));
    QVERIFY(!screen.findChildren<QWidget *>(QStringLiteral("leaderboardRow")).isEmpty());
}

// Follows one page through a live activity that changes and ends, a visit to the followers list
// and a narrower window. The page object stays the same throughout, so `line` and `grid` are
// looked up once.
void TestProfileScreens::ownProfileWideAndNarrow()
{
    SignedIn alice(StandInService::Alice);
    // What the application reports the user is doing now.
    ui::ChangeNotifier reporter;
    std::optional<QJsonObject> reported = QJsonDocument::fromJson(
        R"({"type":"series","id":3,"name":"Golden Garden","season_number":1,"episode_number":3})")
                                              .object();
    // The source pairs the notifier with a function that reads `reported` each time it is called.
    // Changing the variable shows nothing until reporter.notifyListeners() runs. Both are locals
    // declared before the Stage, so they outlive the page that listens to them.
    liveActivitySource() = {&reporter, [&reported] { return reported; }};
    Stage stage;
    auto *screen = static_cast<WindowsProfileDetailsScreen *>(
        stage.open(QSize(1200, 900), [&](QWidget *parent) {
            return new WindowsProfileDetailsScreen(*alice.session, {}, parent);
        }));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading(), 10000);
    QVERIFY(!screen->statsError());
    QVERIFY(settle(screen));
    const QStringList texts = labelTexts(screen);
    QVERIFY(texts.contains(QStringLiteral("Alice Adler")));
    QVERIFY(texts.contains(QStringLiteral("@alice")));
    QVERIFY(texts.contains(QStringLiteral("Recent followers")));
    QVERIFY(screen->findChild<QWidget *>(QStringLiteral("editProfile")));
    QVERIFY(screen->findChild<QWidget *>(QStringLiteral("verifiedCheck")));
    // The shared page header, titled "Profile" with its refresh action.
    auto *header = screen->findChild<PageHeaderBar *>();
    QVERIFY(header);
    QCOMPARE(header->title(), QStringLiteral("Profile"));
    QVERIFY(header->findChild<QWidget *>(QStringLiteral("refresh")));
    // The live activity line, following what is reported.
    auto *line = screen->findChild<UserActivityLine *>();
    QVERIFY(line && line->isVisibleTo(screen));
    // A series reads as name, season and episode: season_number 1 and episode_number 3 become
    // "Season 1 • Episode 3".
    QCOMPARE(line->description()->text, QStringLiteral("Golden Garden — Season 1 • Episode 3"));
    auto *grid = screen->findChild<ProfileDetailsGrid *>();
    QVERIFY(grid);
    // The expected number of columns is worked out from the width the grid really got, so margins
    // around the grid may change without touching this check.
    QCOMPARE(grid->columns(), ProfileDetailsGrid::columnsFor(grid->width()));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("own_profile_wide")));
    reported = QJsonDocument::fromJson(
        R"({"type":"manga","id":91,"name":"Iron Tide","chapter_number":4,"chapter_name":"Ash"})")
                   .object();
    reporter.notifyListeners();
    // Read straight after the notification, with no wait: the line has to update inside
    // notifyListeners().
    QCOMPARE(line->description()->caption, QStringLiteral("Reading"));
    QCOMPARE(line->description()->text, QStringLiteral("Iron Tide — Chapter 4 • Ash"));
    // An empty report means that the user is doing nothing, and the line has to hide instead of
    // keeping its last text.
    reported.reset();
    reporter.notifyListeners();
    QVERIFY(!line->isVisibleTo(screen));
    // The followers counter opens the followers list.
    auto *followers = screen->findChild<QWidget *>(QStringLiteral("countTile_Followers"));
    QVERIFY(followers);
    QTest::mouseClick(followers, Qt::LeftButton);
    QTRY_COMPARE(stage.navigator.depth(), 2);
    // Ends the page animation at once, so that the pop does not start in the middle of the push.
    // The same is done after the pop, before the window is resized.
    stage.navigator.finishTransition();
    stage.navigator.maybePop();
    QTRY_COMPARE(stage.navigator.depth(), 1);
    stage.navigator.finishTransition();
    stage.navigator.resize(560, 900);
    QVERIFY(settle(screen));
    // At a window width of 560 the grid falls back to two columns. It is the same grid object as
    // in the wide layout, so it has to rearrange itself.
    QCOMPARE(grid->columns(), 2);
    QVERIFY(
        ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("own_profile_narrow")));
    // Emptied while `reporter` and `reported` still exist, since the source refers to both.
    liveActivitySource() = {};
}

void TestProfileScreens::userProfileRouteFades_data()
{
    QTest::addColumn<double>("animation");
    QTest::addColumn<int>("red"); // of the middle pixel: covered page red, profile page black
    QTest::newRow("start: the covered page") << 0.0 << 255;
    QTest::newRow("half way") << 0.5 << 128;
    QTest::newRow("done: the profile") << 1.0 << 0;
    QTest::newRow("past the end is clamped") << 1.4 << 0;
}

void TestProfileScreens::userProfileRouteFades()
{
    QFETCH(double, animation);
    QFETCH(int, red);
    // The route every avatar and name tap opens, as the profile area registers it.
    SignedIn bob(StandInService::Bob);
    shell::ShellScreens screens;
    TitleRoutes titleRoutes;
    registerProfileFeature(screens, *bob.session, titleRoutes);
    // The route is not pushed onto a navigator, so this test owns it and deletes it itself.
    std::unique_ptr<ui::Route> route(titleRoutes.userProfile(2, QString(), QStringLiteral("bob")));
    QVERIFY(qobject_cast<UserProfileRoute *>(route.get()));
    // Opening takes 180 ms and going back 300 ms. The two are separate values, so changing one
    // must not change the other.
    QCOMPARE(route->transitionDurationMs(), 180);
    QCOMPARE(route->reverseTransitionDurationMs(), 300);
    QPixmap page(40, 20);
    page.fill(Qt::black);
    QPixmap covered(40, 20);
    covered.fill(Qt::red);
    // An image created this way starts with undefined pixels. The middle pixel is therefore
    // meaningful only because paintTransition() has to paint over it.
    QImage frame(40, 20, QImage::Format_RGB32);
    QPainter painter(&frame);
    route->paintTransition(painter, frame.rect(), page, covered, animation, 40);
    // The painter has to finish before the pixels are read from the image.
    painter.end();
    // A difference of up to 2 steps is allowed, because blending rounds: 127 and 128 are both a
    // correct half.
    QVERIFY2(qAbs(frame.pixelColor(20, 10).red() - red) <= 2,
        qPrintable(frame.pixelColor(20, 10).name()));
}

void TestProfileScreens::ownProfileStatsFailureNotCached()
{
    SignedIn bob(StandInService::Bob);
    // The cache is shared by all pages in the process. Figures of Bob left from an earlier test
    // could be used without a request, and the fault would then not be met.
    ProfileStatsCache::shared().invalidate(StandInService::Bob);
    standIn().setFault(QStringLiteral("/api/user/activity-stats"), QStringLiteral("status=500"));
    Stage stage;
    auto *screen = static_cast<WindowsProfileDetailsScreen *>(
        stage.open(QSize(1200, 900), [&](QWidget *parent) {
            return new WindowsProfileDetailsScreen(*bob.session, {}, parent);
        }));
    QTRY_VERIFY_WITH_TIMEOUT(screen->statsError().has_value(), 10000);
    QCOMPARE(*screen->statsError(), QStringLiteral("We could not load your stats."));
    // A failure must leave nothing in the cache. A stored failure would be taken for fresh figures
    // by the next page that opens.
    QVERIFY(!ProfileStatsCache::shared().fresh(StandInService::Bob));
    // The next load asks again and shows the figures.
    navro::detached(screen->loadStats(false));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading() && !screen->statsError(), 10000);
}

// Opens two profiles as Alice, each in a Stage of its own, and checks what a viewer gets on
// someone else's page: a follow button, no edit button, and the loaded display name as title
// although only an id and a username were given.
void TestProfileScreens::otherUsersProfile()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    auto *screen
        = static_cast<UserProfileScreen *>(stage.open(QSize(1200, 900), [&](QWidget *parent) {
              return new UserProfileScreen(alice.session.get(), StandInService::Bob, QString(),
                  QStringLiteral("bob"), parent);
          }));
    QTRY_VERIFY_WITH_TIMEOUT(screen->profile() && !screen->statsLoading(), 10000);
    QVERIFY(settle(screen));
    QCOMPARE(screen->title(), QStringLiteral("Bob Brandt"));
    QVERIFY(screen->findChild<QWidget *>(QStringLiteral("followButton")));
    QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("editProfile")));
    // Read from the answer instead of being assumed. The value only picks the file names of the
    // two screenshots, so that each name fits the state in the picture.
    const bool following = screen->profile()->isFollowing.value_or(false);
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots,
        following ? QStringLiteral("other_profile_following")
                  : QStringLiteral("other_profile_not_following")));

    // Carol: a user alice does not follow, without a bio, at a narrow width.
    Stage second;
    auto *carol
        = static_cast<UserProfileScreen *>(second.open(QSize(700, 900), [&](QWidget *parent) {
              return new UserProfileScreen(
                  alice.session.get(), StandInService::Carol, QString(), QString(), parent);
          }));
    QTRY_VERIFY_WITH_TIMEOUT(carol->profile() && !carol->statsLoading(), 10000);
    QVERIFY(settle(carol));
    // One of three signs is enough: the placeholder sentence, the control that opens a long bio,
    // or a bio label. The check holds whichever way the seeded bio is written.
    QVERIFY(labelTexts(carol).contains(QStringLiteral("This profile has no bio yet."))
        || labelTexts(carol).contains(QStringLiteral("Show more"))
        || !carol->findChildren<QLabel *>(QStringLiteral("bioText")).isEmpty());
    QVERIFY(ScreenFixture::screenshot(&second.navigator, shots,
        following ? QStringLiteral("other_profile_not_following")
                  : QStringLiteral("other_profile_following_narrow")));
}

// Nobody is seeded under id 99999, so the load fails. The name handed over by the caller has to
// remain as the title, because no loaded profile can replace it.
void TestProfileScreens::otherProfileNotFound()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    auto *screen
        = static_cast<UserProfileScreen *>(stage.open(QSize(900, 700), [&](QWidget *parent) {
              return new UserProfileScreen(
                  alice.session.get(), 99999, QStringLiteral("Ghost"), QString(), parent);
          }));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 10000);
    QCOMPARE(
        screen->error().value_or(QString()), QStringLiteral("We could not load this profile."));
    QCOMPARE(screen->title(), QStringLiteral("Ghost"));
    auto *error = screen->findChild<ui::StatusMessagePanel *>(QStringLiteral("profileError"));
    QVERIFY(error);
    QCOMPARE(error->title(), QStringLiteral("Could not load this profile"));
}

// Draws the line between data that is strange but can be shown and data that is no profile. A
// blank in the username, an empty rank, a negative count or a bio of 5000 characters must still
// give a page. A username that is a number, or one that is missing, must give the error view.
void TestProfileScreens::otherProfileBadInput_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<bool>("shown");
    const QString longBio(5000, QLatin1Char('w'));
    QTest::newRow("odd but readable") << QJsonObject {{"id", 2}, {"username", "a b"}, {"email", ""},
        {"about", longBio}, {"followers_count", -5}, {"following_count", 7},
        {"xp", qint64(9007199254740991)}, {"account_type", "ADMIN"}, {"rank", ""}}
                                      << true;
    QTest::newRow("one-character name, empty bio")
        << QJsonObject {{"id", 2}, {"username", "b"}, {"email", ""}, {"about", ""}} << true;
    QTest::newRow("username a number")
        << QJsonObject {{"id", 2}, {"username", 5}, {"email", ""}} << false;
    QTest::newRow("missing fields") << QJsonObject {{"id", 2}} << false;
}

void TestProfileScreens::otherProfileBadInput()
{
    QFETCH(QJsonObject, data);
    QFETCH(bool, shown);
    standIn().setAnswer(QStringLiteral("/api/user/profile/2"), 200,
        QJsonObject {{"success", true}, {"data", data}});
    Stage stage;
    auto *screen
        = static_cast<UserProfileScreen *>(stage.open(QSize(900, 800), [](QWidget *parent) {
              // Opened without a session, so the page also has to cope with having no viewer at
              // all.
              return new UserProfileScreen(nullptr, 2, QString(), QString(), parent);
          }));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 10000);
    QCOMPARE(screen->profile().has_value(), shown);
    // For unreadable data the test ends here: there is no profile, and the page shows the same
    // message as for a user who does not exist.
    if (!shown) {
        QCOMPARE(
            screen->error().value_or(QString()), QStringLiteral("We could not load this profile."));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading(), 10000);
    QVERIFY(settle(screen));
    const QStringList texts = labelTexts(screen);
    // The follower count of -5 must not reach any label as it is.
    QVERIFY(!texts.contains(QStringLiteral("-5")));
    // Grabbing the page forces it to paint, so the drawing code runs with the long bio and the
    // very large number too.
    QVERIFY(screen->grab().width() > 0);
}

// Checks the first page of the history, then loading more by keyboard from a scrolled position,
// then a change of period. The window height changes on purpose: 1400 for the screenshots, 700 so
// that the page has something to scroll.
void TestProfileScreens::xpScreenPeriodsAndHistory()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    auto *screen = static_cast<WindowsXpScreen *>(stage.open(QSize(1000, 1400),
        [&](QWidget *parent) { return new WindowsXpScreen(alice.session.get(), parent); }));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
    QVERIFY(settle(screen));
    // The first load brings 20 events. Alice has more than that, which is why the "load more"
    // control is there and the count can grow past 20 later.
    QCOMPARE(screen->model().events().size(), 20);
    QVERIFY(screen->findChild<QWidget *>(QStringLiteral("loadMore")));
    QVERIFY(screen->findChild<QWidget *>(QStringLiteral("xpLevelCard")));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("xp_all_time")));
    // "Load more" at the page's end by keyboard: the page stays where it was, through the spinner
    // and the answer, and the focus stays on the page.
    stage.navigator.resize(1000, 700);
    navro::test::runPendingEvents();
    // Looks the scroll bar up again on each call instead of keeping a pointer, so the checks also
    // hold if the content is rebuilt. It takes the first scroll area found below the screen as the
    // page's own.
    const auto pageBar = [screen] {
        const auto areas = screen->findChildren<QScrollArea *>();
        return areas.isEmpty() ? nullptr : areas.first()->verticalScrollBar();
    };
    QVERIFY(pageBar() && pageBar()->maximum() > 0);
    // Near the end (at the very end the spinner's shorter page would move it by its difference).
    pageBar()->setValue(pageBar()->maximum() - 60);
    QApplication::setActiveWindow(&stage.navigator);
    QVERIFY(QTest::qWaitForWindowActive(&stage.navigator));
    auto *more = screen->findChild<QWidget *>(QStringLiteral("loadMore"));
    more->setFocus(); // scrolls the button into view
    navro::test::runPendingEvents();
    // Taken after the focus change, because focusing the button may itself scroll the page. From
    // here on the position must not move.
    const int place = pageBar()->value();
    QTest::keyClick(more, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loadingMore(), 10000);
    QVERIFY(screen->model().events().size() > 20);
    navro::test::runPendingEvents();
    // Polled, since the new rows are laid out after the answer and the position may settle a
    // moment later.
    QTRY_COMPARE(pageBar()->value(), place);
    // The button that had the focus is swapped for the spinner. The focus has to fall back to the
    // screen itself, or the next key press would go nowhere.
    QVERIFY(screen->hasFocus());
    stage.navigator.resize(1000, 1400);
    auto *weekly = screen->findChild<QWidget *>(QStringLiteral("periodTile_weekly"));
    QVERIFY(weekly);
    QTest::mouseClick(weekly, Qt::LeftButton);
    QCOMPARE(screen->model().period(), QStringLiteral("weekly"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
    QVERIFY(settle(screen));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("xp_weekly")));
}

// Encodes a link, paints it, and reads the painted squares back against the encoded ones. The name
// contains a blank and the base address ends in a slash, two things that the link builder has to
// deal with.
void TestProfileScreens::qrCodeDecodesToTheLink()
{
    const QString link = ProfileLink::buildProfileLink(
        1, QStringLiteral("alice b"), QStringLiteral("https://navro.test/"));
    int width = 0;
    const QVector<bool> modules = ProfileQrCard::encode(link, &width);
    // 21 modules a side is the smallest QR code there is, so a smaller width means that nothing
    // was encoded.
    QVERIFY(width >= 21);
    // Draw at 10 px a module and read every module's centre back (outside the centre mark).
    const int module = 10;
    QImage image(width * module, width * module, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter lives in a block of its own so that it has finished before the image is
        // read.
        QPainter p(&image);
        ProfileQrCard::paintCode(p, modules, width, QRectF(0, 0, width * module, width * module));
    }
    // Half the side of the centre mark, which takes 22 % of the width, plus one module as a
    // margin. With 29 modules the image is 290 px wide and this gives 31.9 + 10 = 41.9 px. Module
    // centres up to 40 px from the middle fall inside, so 9 × 9 = 81 of the 841 modules are
    // skipped.
    const double badgeHalf = width * module * 0.22 / 2 + module;
    const QPointF centre(width * module / 2.0, width * module / 2.0);
    int checked = 0;
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // The centre of a module is read, not its edge, so smoothing along the borders cannot
            // change the result.
            const QPointF at(x * module + module / 2.0, y * module + module / 2.0);
            if (qAbs(at.x() - centre.x()) < badgeHalf && qAbs(at.y() - centre.y()) < badgeHalf)
                continue;
            const bool dark = qGray(image.pixel(at.toPoint())) < 128;
            // The modules are stored row by row, so the one in column x of row y is at y * width +
            // x.
            QCOMPARE(dark, modules.at(y * width + x));
            ++checked;
        }
    }
    // Keeps the loop honest: if the skipped area grew too large, the comparisons above would pass
    // without having looked at much.
    QVERIFY(checked > width * width / 2);
}

// The page under the sheet is an empty widget, as the sheet needs only a parent and a user.
void TestProfileScreens::qrSheetCopiesTheLink()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    QWidget *page
        = stage.open(QSize(900, 1000), [](QWidget *parent) { return new QWidget(parent); });
    ProfileQrSheet *sheet = ProfileQrSheet::show(page, *alice.session->state().user);
    QVERIFY(sheet);
    QVERIFY(sheet->link().endsWith(QStringLiteral("/u/alice?id=1")));
    // The link must have a single slash before the "u" part, whether or not the base address ends
    // in one.
    QVERIFY(!sheet->link().contains(QStringLiteral("//u/")));
    QVERIFY(settle(sheet));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("qr_sheet")));
    auto *copy = sheet->findChild<QWidget *>(QStringLiteral("copyLinkPrimary"));
    QVERIFY(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    // The clipboard is compared with the link the sheet reports, so the test does not depend on
    // the base address in use.
    QCOMPARE(QGuiApplication::clipboard()->text(), sheet->link());
}

// Takes one form through refused texts, a refused file and a successful save, then opens a second
// one in a narrow window. At 1000 px the form is a dialog, at 520 px a bottom sheet.
void TestProfileScreens::editFormValidationAndSave()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    QWidget *page
        = stage.open(QSize(1000, 900), [](QWidget *parent) { return new QWidget(parent); });
    std::optional<User> savedByHandler;
    // open() returns a task that ends when the form does, with the saved user or with none. It is
    // kept here and awaited only after the save, because waiting for it now would block the steps
    // that operate the form.
    auto opened = EditProfileForm::open(page, alice.session.get(), *alice.session->state().user,
        [&savedByHandler](const User &u) { savedByHandler = u; });
    // Searched from the window, not from the page, because the form is laid over the whole window.
    auto *form = page->window()->findChild<EditProfileForm *>();
    QVERIFY(form);
    QVERIFY(form->isDialog());
    QVERIFY(!form->model().dirty());
    // Focusing and moving the caret changes nothing.
    auto *first = form->findChild<QLineEdit *>(QStringLiteral("firstName"));
    first->setFocus();
    first->setCursorPosition(0);
    QVERIFY(!form->model().dirty());
    // Invalid texts show their messages and send nothing.
    QTest::keyClicks(first, QStringLiteral("x"));
    first->clear();
    QTest::keyClicks(first, QStringLiteral("A"));
    auto *username = form->findChild<QLineEdit *>(QStringLiteral("username"));
    username->selectAll();
    QTest::keyClicks(username, QStringLiteral("a b"));
    navro::detached(form->save());
    // Checked right after save() was started: with invalid texts it has to stop before it begins
    // to save.
    QVERIFY(!form->model().saving());
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("firstNameError"))->text(),
        QStringLiteral("Too short"));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("usernameError"))->text(),
        QStringLiteral("No spaces"));
    QVERIFY(settle(form));
    QVERIFY(
        ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("edit_dialog_errors")));

    // A 40 MB file is refused before any upload.
    QTemporaryDir dir;
    // The file is only stretched to 40 MB and contains no picture. The test is about the refusal,
    // so no real image of that size is needed.
    QFile big(dir.filePath(QStringLiteral("big.png")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.resize(qint64(40) * 1024 * 1024);
    big.close();
    // The refusal is a normal end of the task, not a failure. What shows it is that the avatar
    // counts as unchanged.
    QVERIFY(
        navro::test::runTask(form->takeAvatarFile(big.fileName()), std::chrono::seconds(20)).ok());
    QVERIFY(!form->model().avatarChanged());

    // Valid texts and a preset avatar: saved, handed on and shown with the saved name.
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Alicia"));
    username->selectAll();
    QTest::keyClicks(username, QStringLiteral("alice"));
    form->applyPresetAvatar(2);
    QVERIFY(form->model().avatarChanged());
    // A preset is written out as a file in the cache folder, so saving handles it as a file like a
    // photo that the user picked.
    QVERIFY(form->model().avatarFile()->startsWith(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    navro::detached(form->save());
    const auto result = navro::test::runTask(std::move(opened), std::chrono::seconds(20));
    QVERIFY(result.ok());
    QVERIFY(savedByHandler);
    // Only the first name was edited. The last name "Adler" has to survive, as the display name is
    // put together from both fields.
    QCOMPARE(savedByHandler->displayName.value_or(QString()), QStringLiteral("Alicia Adler"));
    // The session must hold the new name as well, because the other pages take the signed-in user
    // from there.
    QCOMPARE(alice.session->state().user->displayName.value_or(QString()),
        QStringLiteral("Alicia Adler"));

    // The bottom sheet on a narrow window.
    auto narrow = std::make_unique<Stage>();
    QWidget *small
        = narrow->open(QSize(520, 900), [](QWidget *parent) { return new QWidget(parent); });
    auto sheetTask
        = EditProfileForm::open(small, alice.session.get(), *alice.session->state().user, {});
    auto *sheetForm = small->window()->findChild<EditProfileForm *>();
    QVERIFY(sheetForm);
    QVERIFY(!sheetForm->isDialog());
    auto *sheetUser = sheetForm->findChild<QLineEdit *>(QStringLiteral("username"));
    sheetUser->selectAll();
    QTest::keyClicks(sheetUser, QStringLiteral("a"));
    navro::detached(sheetForm->save());
    QVERIFY(settle(sheetForm));
    QVERIFY(
        ScreenFixture::screenshot(&narrow->navigator, shots, QStringLiteral("edit_sheet_errors")));

    // The window going away under the open sheet still ends the open call, without a user.
    narrow.reset();
    const auto closedUnder = navro::test::runTask(std::move(sheetTask));
    QVERIFY(closedUnder.ok());
    // The task itself succeeds and its value is an empty optional: closing without saving is a
    // result, not an error.
    QVERIFY(!*closedUnder.value);
}

// The photo chooser and the discard question are answered like a user does: the answer reaches
// the form (a picked photo becomes the new avatar, "Discard" closes the form).
void TestProfileScreens::editFormFileAndDiscardQuestions()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    QWidget *page
        = stage.open(QSize(1000, 900), [](QWidget *parent) { return new QWidget(parent); });
    auto opened
        = EditProfileForm::open(page, alice.session.get(), *alice.session->state().user, {});
    auto *form = page->window()->findChild<EditProfileForm *>();
    QVERIFY(form);

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(photo));
    // pickAvatar() does not finish until the chooser has been answered, so it is started without
    // waiting for it. The test answers the chooser itself below.
    navro::detached(form->pickAvatar());
    QFileDialog *chooser = nullptr;
    // The chooser is created some time after the call and is looked for inside the window. The
    // assignment in the condition keeps the pointer from the poll that succeeded.
    QTRY_VERIFY((chooser = page->window()->findChild<QFileDialog *>()) && chooser->isVisible());
    chooser->selectFile(photo);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own version still runs and reports the chosen file.
    static_cast<QDialog *>(chooser)->accept();
    QTRY_VERIFY(form->model().avatarChanged());
    QVERIFY(form->model().avatarFile().has_value());

    auto *first = form->findChild<QLineEdit *>(QStringLiteral("firstName"));
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Alina"));
    // The spy has to exist before the close is asked for, so that no signal is missed.
    QSignalSpy closing(form, &EditProfileForm::closeRequested);
    form->requestClose();
    QPointer<ui::OverlayDialog> question
        = qobject_cast<ui::OverlayDialog *>(form->discardQuestion());
    QVERIFY(question && question->isVisible());
    // The question is drawn inside the window and is not a window of its own, so it goes away
    // together with the form's window.
    QVERIFY(!question->isWindow());
    auto *discard = question->findChild<QPushButton *>(QStringLiteral("confirm"));
    QVERIFY(discard);
    QCOMPARE(discard->text(), QStringLiteral("Discard"));
    discard->click();
    // One answer gives exactly one request to close.
    QTRY_COMPARE(closing.count(), 1);
    // The form closed without saving: the open call ends without a user.
    const auto ended = navro::test::runTask(std::move(opened));
    QVERIFY(ended.ok());
    QVERIFY(!*ended.value);

    // A window destroyed while its question is open takes the form and the question with it;
    // the open call ends without a user.
    auto other = std::make_unique<Stage>();
    QWidget *otherPage
        = other->open(QSize(1000, 900), [](QWidget *parent) { return new QWidget(parent); });
    auto reopened
        = EditProfileForm::open(otherPage, alice.session.get(), *alice.session->state().user, {});
    auto *otherForm = otherPage->window()->findChild<EditProfileForm *>();
    QVERIFY(otherForm);
    auto *otherFirst = otherForm->findChild<QLineEdit *>(QStringLiteral("firstName"));
    otherFirst->selectAll();
    QTest::keyClicks(otherFirst, QStringLiteral("Alba"));
    otherForm->requestClose();
    QPointer<QWidget> unanswered = otherForm->discardQuestion();
    QVERIFY(unanswered && unanswered->isVisible());
    other.reset();
    // The guarded pointer became null, so the question was really deleted with the window and not
    // merely hidden.
    QVERIFY(!unanswered);
    const auto gone = navro::test::runTask(std::move(reopened));
    QVERIFY(gone.ok());
    QVERIFY(!*gone.value);
}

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

// The seeded user as the service holds it.
User serviceUser(qint64 userId)
{
    // Waits for the answer, so callers get a complete user as a value and can hand it straight to
    // the session.
    return User::fromJson(navro::test::runTask(ApiClient::fetchProfile(tokenFor(userId))).get());
}

// Returns null when the tile or its label does not exist. The name is composed from the tile, so
// "Followers" looks for "countTile_Followers".
QLabel *countLabel(QWidget *root, const QString &tile)
{
    auto *box = root->findChild<QWidget *>(QStringLiteral("countTile_") + tile);
    return box ? box->findChild<QLabel *>(QStringLiteral("count")) : nullptr;
}

// Gives access to the animation behind the bar, so that tests can tell a bar at rest from one that
// moves. Null when there is no bar or when it has no animation.
ui::Tween *experienceTween(QWidget *root)
{
    auto *bar = root->findChild<QWidget *>(QStringLiteral("experienceBar"));
    return bar ? bar->findChild<ui::Tween *>() : nullptr;
}

// Compares the pixels, not the pixmap objects, so two icons rendered separately are equal if they
// look the same. The size and the colour have to match as well. A missing label counts as
// different.
bool samePicture(const QLabel *label, const QPixmap &expected)
{
    return label && label->pixmap().toImage() == expected.toImage();
}

} // namespace

// Stats, followers and session changes show in place: the same body and scroll position, the
// experience bar still at rest, the edit button the same.
void TestProfileScreens::ownProfileUpdatesInPlace()
{
    SignedIn bob(StandInService::Bob);
    ProfileStatsCache::shared().invalidate(StandInService::Bob);
    Stage stage;
    auto *screen = static_cast<WindowsProfileDetailsScreen *>(
        stage.open(QSize(960, 540), [&](QWidget *parent) {
            return new WindowsProfileDetailsScreen(*bob.session, {}, parent);
        }));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading(), 10000);
    // Follower rows or pictures that arrive late would change the height of the page. The scroll
    // position is only worth pinning once nothing is on its way.
    QVERIFY(navro::test::waitForNetworkIdle());
    QVERIFY(settle(screen));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("own_profile_960")));
    // Guarded pointers are used for the body, the tween and the edit button. They turn null when
    // the object is deleted, so a rebuilt page is noticed even if the new object gets the old
    // address.
    QPointer<ProfileBody> body = screen->body();
    QVERIFY(body);
    auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("profileScroll"));
    QVERIFY(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    // With a shorter range setValue(200) would be cut to the maximum, and the comparisons with 200
    // would fail for the wrong reason.
    QVERIFY(bar->maximum() > 200);
    bar->setValue(200);
    QPointer<ui::Tween> tween = experienceTween(body);
    QVERIFY(tween && !tween->isRunning());
    const double progress = tween->value();
    // Bob is seeded with 320 points, and the bar has to show the progress that LevelProgress works
    // out for them.
    QCOMPARE(progress, LevelProgress::fromXp(320).progress);
    QPointer<QWidget> edit = body->findChild<QWidget *>(QStringLiteral("editProfile"));
    QVERIFY(edit);
    // The common check after each update: same body, same edit button, same scroll position, and a
    // bar at rest with its old value. A bar that starts moving here would mean that it was set
    // again although the points are the same.
    const auto unchanged = [&] {
        navro::test::runPendingEvents();
        QCOMPARE(screen->body(), body.data());
        QVERIFY(body && edit);
        QCOMPARE(body->findChild<QWidget *>(QStringLiteral("editProfile")), edit.data());
        QCOMPARE(bar->value(), 200);
        QVERIFY(tween && !tween->isRunning());
        QCOMPARE(tween->value(), progress);
    };

    // The figures load again (forced): the loading card, then the figures.
    navro::detached(screen->loadStats(true));
    QVERIFY(screen->statsLoading());
    unchanged();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading(), 10000);
    unchanged();
    // The own figures move (a follow elsewhere put a new user into the session).
    const User user = *bob.session->state().user;
    bob.session->replaceUser(
        user.copyWith(user.followersCount.value_or(0) + 1, user.followingCount.value_or(0) + 1));
    // Checked before the count is read, because it also runs the pending events that bring the new
    // user onto the page.
    unchanged();
    QCOMPARE(countLabel(body, QStringLiteral("Followers"))->text(),
        QString::number(user.followersCount.value_or(0) + 1));
    // The followers preview loads again.
    QVERIFY(navro::test::runTask(screen->loadFollowersPreview()).ok());
    unchanged();

    // New points: the bar moves from where it stood, not from 0.
    User more = *bob.session->state().user;
    more.xp = 350;
    bob.session->replaceUser(more);
    navro::test::runPendingEvents();
    QCOMPARE(screen->body(), body.data());
    // From 320 to 350 points the progress changes, so here the bar has to move. The value checked
    // next must not be below the old progress, which it would be if the animation started again
    // from 0.
    QVERIFY(tween->isRunning());
    // The tiny allowance covers rounding in the first step of the animation.
    QVERIFY(tween->value() >= progress - 1e-9);
    QTRY_VERIFY(!tween->isRunning());
    QCOMPARE(tween->value(), LevelProgress::fromXp(350).progress);

    stage.navigator.resize(1920, 1080);
    QVERIFY(settle(screen));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("own_profile_1920")));
}

// Signed out, the own profile has no header bar: only the invitation, with the crossed-out
// person; signing in shows the profile under its header.
void TestProfileScreens::ownProfileSignedOut()
{
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring());
    Stage stage;
    auto *screen = static_cast<WindowsProfileDetailsScreen *>(stage.open(QSize(960, 540),
        [&](QWidget *parent) { return new WindowsProfileDetailsScreen(session, {}, parent); }));
    navro::test::runPendingEvents();
    // isVisibleTo is asked about the screen, so the result does not depend on whether the window
    // itself is showing.
    QVERIFY(!screen->header()->isVisibleTo(screen));
    auto *prompt = screen->findChild<ui::StatusMessagePanel *>(QStringLiteral("signedOutPrompt"));
    QVERIFY(prompt && prompt->isVisibleTo(screen));
    QCOMPARE(prompt->icon(), QStringLiteral("person_off"));
    QCOMPARE(prompt->title(), QStringLiteral("Sign in to view your profile"));
    QCOMPARE(prompt->message(),
        QStringLiteral("Your watch history, collections and progress are tied to your account."));
    QVERIFY(prompt->actionButton());
    QVERIFY(ScreenFixture::screenshot(
        &stage.navigator, shots, QStringLiteral("own_profile_signed_out_960")));
    stage.navigator.resize(1920, 1080);
    navro::test::runPendingEvents();
    QVERIFY(ScreenFixture::screenshot(
        &stage.navigator, shots, QStringLiteral("own_profile_signed_out_1920")));

    // The state is put into the session directly, without a sign-in form. The page has to notice
    // the change by itself and build its body, so the check below is polled.
    session.setState(
        AuthState::authenticated(tokenFor(StandInService::Bob), serviceUser(StandInService::Bob)));
    QTRY_VERIFY(screen->body());
    QVERIFY(screen->header()->isVisibleTo(screen));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading(), 10000);
}

// While the signed-in user is still the placeholder of a profile that did not load, the page
// offers no editing (saving the placeholder's name would overwrite the account's); following
// someone meanwhile leaves the placeholder as it is, so the profile is still tried again.
void TestProfileScreens::ownProfileEditsOnlyTheLoadedProfile()
{
    // The profile request has to keep failing until clearFaults() further down. A single failure
    // could be made good by another attempt before the page is checked.
    standIn().setFault(QStringLiteral("/api/auth/profile"), QStringLiteral("status=500"), 0);
    platform::MemorySecureStorage storage;
    storage.setEntry(TokenStore::tokenKey,
        QString::fromUtf8(QJsonDocument(standIn().issueSession(StandInService::Bob))
                              .toJson(QJsonDocument::Compact)));
    AuthSession session {TokenStore(&storage)};
    // The state this test needs: signed in with a valid token, but with a placeholder in place of
    // the profile.
    QTRY_VERIFY_WITH_TIMEOUT(session.profileStatus() == AuthSession::ProfileStatus::failed, 20000);
    Stage stage;
    auto *screen = static_cast<WindowsProfileDetailsScreen *>(stage.open(QSize(1200, 900),
        [&](QWidget *parent) { return new WindowsProfileDetailsScreen(session, {}, parent); }));
    navro::test::runPendingEvents();
    // The button is present but disabled, so the layout stays the same when the real profile
    // arrives.
    QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("editProfile")));
    QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("editProfile"))->isEnabled());

    FollowController follows(&session);
    // An optimistic follow normally raises the user's own count. Applied to the placeholder, it
    // must neither mark the profile as loaded nor replace the user with id 0, as checked next.
    follows.setOptimistic(true, StandInService::Alice);
    QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::failed);
    QCOMPARE(session.state().user->id, qint64(0));

    standIn().clearFaults();
    // The faults are cleared first, so this attempt can succeed. The open page then has to enable
    // its edit button without being opened again.
    session.retryProfile();
    QTRY_VERIFY_WITH_TIMEOUT(session.profileStatus() == AuthSession::ProfileStatus::loaded, 20000);
    QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("editProfile"))
        && screen->findChild<QWidget *>(QStringLiteral("editProfile"))->isEnabled());
}

// Another user's profile follows the session: signing in as that user makes it one's own (the
// experience entry opens, the follow button goes); signing out makes it anyone's again.
void TestProfileScreens::otherProfileFollowsTheSession()
{
    SignedIn bob(StandInService::Bob);
    Stage stage;
    auto *screen
        = static_cast<UserProfileScreen *>(stage.open(QSize(1200, 900), [&](QWidget *parent) {
              return new UserProfileScreen(
                  bob.session.get(), StandInService::Alice, QString(), QString(), parent);
          }));
    QTRY_VERIFY_WITH_TIMEOUT(screen->profile() && !screen->statsLoading(), 10000);
    QPointer<ProfileBody> body = screen->body();
    QVERIFY(body);
    // Tells whether the experience card can be used, by two signs: the hand cursor for the mouse
    // and a focus policy for the keyboard. It looks the card up on each call, so it also works
    // after the card has been replaced.
    const auto experienceOpens = [&] {
        auto *card = body->findChild<QWidget *>(QStringLiteral("experienceCard"));
        return card && card->cursor().shape() == Qt::PointingHandCursor
            && card->focusPolicy() != Qt::NoFocus;
    };
    QVERIFY(body->findChild<FollowButton *>(QStringLiteral("followButton")));
    QVERIFY(!body->findChild<QWidget *>(QStringLiteral("editProfile")));
    QVERIFY(!experienceOpens());

    // Alice signs in.
    bob.session->setState(AuthState::authenticated(
        tokenFor(StandInService::Alice), serviceUser(StandInService::Alice)));
    navro::test::runPendingEvents();
    QCOMPARE(screen->body(), body.data());
    QVERIFY(!body->findChild<FollowButton *>(QStringLiteral("followButton")));
    auto *edit
        = qobject_cast<ProfileButton *>(body->findChild<QWidget *>(QStringLiteral("editProfile")));
    QVERIFY(edit);
    QVERIFY(!edit->isActive()); // one's own profile opened as anyone's: shown disabled
    QVERIFY(experienceOpens());
    // Experience opens here because the page now shows the viewer. The navigator goes to depth 2
    // and back, which brings the same page to the front for the last part.
    QTest::mouseClick(body->findChild<QWidget *>(QStringLiteral("experienceCard")), Qt::LeftButton);
    QTRY_COMPARE(stage.navigator.depth(), 2);
    stage.navigator.finishTransition();
    stage.navigator.maybePop();
    QTRY_COMPARE(stage.navigator.depth(), 1);
    stage.navigator.finishTransition();

    // Signed out: anyone's profile again.
    bob.session->setState(AuthState::signedOut());
    navro::test::runPendingEvents();
    QCOMPARE(screen->body(), body.data());
    QVERIFY(body->findChild<FollowButton *>(QStringLiteral("followButton")));
    QVERIFY(!body->findChild<QWidget *>(QStringLiteral("editProfile")));
    QVERIFY(!experienceOpens());
}

// A refused follow on another user's profile rolls every view back: the profile's figures, the
// button (the same one, kept through the page's updates), the own count; the message shows.
void TestProfileScreens::otherProfileFollowRefused()
{
    SignedIn bob(StandInService::Bob);
    FollowController controller(bob.session.get());
    // Clears a banner left by an earlier test, so that the one read at the end can only come from
    // this follow.
    ui::ToastService::resetForTests();
    Stage stage;
    auto *screen
        = static_cast<UserProfileScreen *>(stage.open(QSize(960, 540), [&](QWidget *parent) {
              return new UserProfileScreen(bob.session.get(), StandInService::Dario, QString(),
                  QStringLiteral("dario"), parent);
          }));
    QTRY_VERIFY_WITH_TIMEOUT(
        screen->profile() && screen->profile()->isFollowing.has_value() && !screen->statsLoading(),
        10000);
    QVERIFY(navro::test::waitForNetworkIdle());
    QVERIFY(settle(screen));
    QVERIFY(
        ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("other_profile_960")));
    QPointer<FollowButton> button
        = screen->body()->findChild<FollowButton *>(QStringLiteral("followButton"));
    QVERIFY(button);
    QCOMPARE(button->following(), std::optional<bool>(false));
    // The viewed user's count and the viewer's own count are both noted before the tap, as a
    // follow changes both and a refusal has to restore both.
    const std::optional<qint64> followersBefore = screen->profile()->followersCount;
    const qint64 ownBefore = bob.session->state().user->followingCount.value_or(0);
    // The delay of 1200 ms leaves time to see the optimistic state and to reload the figures
    // before the refusal arrives. The fault is limited to POST, and its message is the text
    // expected in the toast.
    standIn().setFault(QStringLiteral("/api/user/follow"),
        QStringLiteral("delay=1200,status=400,message=Not right now"), 1, QStringLiteral("POST"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Already true before the service has answered, since the page shows the follow at once.
    QTRY_COMPARE(screen->profile()->isFollowing, std::optional<bool>(true));
    // The page updates meanwhile (its figures load again); the button stays.
    navro::detached(screen->loadStats());
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isBusy(StandInService::Dario), 15000);
    QTRY_COMPARE(screen->profile()->isFollowing, std::optional<bool>(false));
    QVERIFY(button);
    // The button found now has to be the very one that was pressed, although the page was updated
    // while the request was running.
    QCOMPARE(
        screen->body()->findChild<FollowButton *>(QStringLiteral("followButton")), button.data());
    QCOMPARE(button->following(), std::optional<bool>(false));
    QCOMPARE(screen->profile()->followersCount, followersBefore);
    QCOMPARE(bob.session->state().user->followingCount.value_or(0), ownBefore);
    QTRY_VERIFY(ui::ToastService::currentBanner());
    QCOMPARE(ui::ToastService::currentBanner()->message(), QStringLiteral("Not right now"));
    // Removes the banner again, so that it does not appear in a later test or screenshot.
    ui::ToastService::resetForTests();
}

// "Liked" shows the heart; failed figures show the cloud-off mark.
void TestProfileScreens::statsIcons()
{
    SignedIn bob(StandInService::Bob);
    ProfileStatsCache::shared().invalidate(StandInService::Bob);
    Stage stage;
    auto *screen = static_cast<WindowsProfileDetailsScreen *>(
        stage.open(QSize(1200, 900), [&](QWidget *parent) {
            return new WindowsProfileDetailsScreen(*bob.session, {}, parent);
        }));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading() && !screen->statsError(), 10000);
    navro::test::runPendingEvents();
    auto *liked = screen->findChild<QWidget *>(QStringLiteral("stat_Liked"));
    QVERIFY(liked);
    // The icon is found by comparing pictures, as a label does not know the name of its icon. Size
    // 16 and the grey colour must be the ones the page uses. If the page changes either of them,
    // this line has to follow.
    QVERIFY(samePicture(liked->findChild<QLabel *>(QStringLiteral("statIcon")),
        ui::IconSet::pixmap(QStringLiteral("favorite"), 16, ui::style::iconGrey)));
    standIn().setFault(QStringLiteral("/api/user/activity-stats"), QStringLiteral("status=500"));
    // Forced, because the figures loaded a moment ago are cached and an ordinary load might not
    // send the request that is to fail.
    navro::detached(screen->loadStats(true));
    QTRY_VERIFY_WITH_TIMEOUT(screen->statsError().has_value(), 10000);
    navro::test::runPendingEvents();
    auto *message = screen->findChild<QLabel *>(QStringLiteral("statsError"));
    QVERIFY(message);
    QWidget *card = message->parentWidget();
    bool cloud = false;
    // The mark has no object name to look for, so each label in the card with the error text is
    // compared with it.
    for (QLabel *l : card->findChildren<QLabel *>())
        cloud = cloud
            || samePicture(
                l, ui::IconSet::pixmap(QStringLiteral("cloud_off"), 18, ui::style::whiteF(0.45)));
    QVERIFY(cloud);
}

// Each row is one way out of the form. Without edits it closes at once, so the answer is left
// empty. With edits the question comes first and the answer decides. Between them the rows cover
// four ways of leaving and four ways of answering.
void TestProfileScreens::editFormCloseRule_data()
{
    QTest::addColumn<QString>("leave"); // escape, barrier, close, cancel
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer"); // discard, keep, escape (the question's own)
    QTest::addColumn<bool>("closes");
    QTest::newRow("Escape without edits closes") << "escape" << false << "" << true;
    QTest::newRow("barrier without edits closes") << "barrier" << false << "" << true;
    QTest::newRow("Escape with edits asks; Discard closes")
        << "escape" << true << "discard" << true;
    QTest::newRow("barrier with edits asks; Keep editing stays")
        << "barrier" << true << "keep" << false;
    QTest::newRow("close control with edits asks; Escape on the question stays")
        << "close" << true << "escape" << false;
    // Enter goes to whichever control of the question has the focus, so this row also requires
    // that Discard is the one chosen by default.
    QTest::newRow("Cancel with edits asks; Enter discards") << "cancel" << true << "enter" << true;
}

void TestProfileScreens::editFormCloseRule()
{
    QFETCH(QString, leave);
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    SignedIn alice(StandInService::Alice);
    auto stage = std::make_unique<Stage>();
    QWidget *page
        = stage->open(QSize(960, 540), [](QWidget *parent) { return new QWidget(parent); });
    // Wait for the window to be on screen: the positions and the focus checked below exist only
    // then.
    QVERIFY(QTest::qWaitForWindowExposed(&stage->navigator));
    auto opened
        = EditProfileForm::open(page, alice.session.get(), *alice.session->state().user, {});
    auto *form = page->window()->findChild<EditProfileForm *>();
    QVERIFY(form && form->isDialog());
    QPointer<ui::OverlayDialog> dialog = ui::OverlayDialog::enclosing(form);
    QVERIFY(dialog && !dialog->isWindow());
    // Inside the window, with room around it; what does not fit scrolls.
    QVERIFY(dialog->cardGeometry().top() >= 32 && dialog->cardGeometry().bottom() <= 540 - 32);
    QVERIFY(form->findChild<QScrollArea *>()->verticalScrollBar()->maximum() > 0);
    // Typing into the bio is what makes the form dirty, and only a dirty form asks before it
    // closes.
    if (edited) {
        auto *bio = form->findChild<QPlainTextEdit *>(QStringLiteral("bio"));
        bio->setFocus();
        QTest::keyClicks(bio, QStringLiteral(" and more"));
        QVERIFY(form->model().dirty());
    }
    // Keys go to the focused control as they do for a user. The form itself is the fallback if
    // nothing has the focus.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    // The click for the barrier lands at (6, 6), which belongs to the overlay but lies outside the
    // card, because the card starts at least 32 px from the top. The remaining two ways press a
    // button of the form.
    if (leave == QLatin1String("escape"))
        QTest::keyClick(focus, Qt::Key_Escape);
    else if (leave == QLatin1String("barrier"))
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(6, 6));
    else
        QTest::mouseClick(form->findChild<QWidget *>(leave == QLatin1String("close")
                                  ? QStringLiteral("closeForm")
                                  : QStringLiteral("cancelForm")),
            Qt::LeftButton);
    if (edited) {
        // Asked for without waiting: the question has to be open as soon as the key or click has
        // been handled.
        QPointer<ui::OverlayDialog> question
            = qobject_cast<ui::OverlayDialog *>(form->discardQuestion());
        QVERIFY(question && question->isVisible() && !question->isWindow());
        auto *title = question->findChild<QLabel *>(QStringLiteral("overlayQuestionTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Discard changes?"));
        QCOMPARE(question->findChild<QLabel *>(QStringLiteral("overlayQuestionText"))->text(),
            QStringLiteral("Your edits to this profile have not been saved."));
        QCOMPARE(question->findChild<QPushButton *>(QStringLiteral("cancel"))->text(),
            QStringLiteral("Keep editing"));
        if (leave == QLatin1String("escape"))
            QVERIFY(ScreenFixture::screenshot(
                &stage->navigator, shots, QStringLiteral("edit_discard_question_960")));
        if (answer == QLatin1String("discard"))
            QTest::mouseClick(
                question->findChild<QPushButton *>(QStringLiteral("confirm")), Qt::LeftButton);
        else if (answer == QLatin1String("keep"))
            QTest::mouseClick(
                question->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(),
                answer == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
        // Every answer ends the question itself, whether or not the form closes after it.
        QTRY_VERIFY(!question);
    }
    if (closes) {
        // The guarded pointer has to become null, so the dialog is deleted and not only hidden.
        // The open call then ends without a user, as nothing was saved.
        QTRY_VERIFY(!dialog);
        const auto ended = navro::test::runTask(std::move(opened));
        QVERIFY(ended.ok());
        QVERIFY(!*ended.value);
        return;
    }
    navro::test::runPendingEvents();
    // Only rows with edits and a refusing answer get this far. The form has to be as it was, with
    // its edits kept.
    QVERIFY(dialog && form->isVisible());
    QVERIFY(form->model().dirty());
    // The keyboard is back in the form.
    QVERIFY(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()));
    // The form is still open here. Removing its window ends the open call, so the task can be
    // awaited and does not outlive the session.
    stage.reset();
    QVERIFY(navro::test::runTask(std::move(opened)).ok());
}

// The bio stops at 200 characters; a longer stored bio shows a red counter and may only shrink.
void TestProfileScreens::editFormBioLimit()
{
    SignedIn alice(StandInService::Alice);
    auto stage = std::make_unique<Stage>();
    QWidget *page
        = stage->open(QSize(1920, 1080), [](QWidget *parent) { return new QWidget(parent); });
    stage->navigator.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&stage->navigator));
    User user = *alice.session->state().user;
    // The long text is set on a copy that is given to the form. The service is not asked, so the
    // length it would accept does not matter.
    user.bio = QString(230, QLatin1Char('b'));
    auto opened = EditProfileForm::open(page, alice.session.get(), user, {});
    auto *form = page->window()->findChild<EditProfileForm *>();
    QVERIFY(form);
    auto *bio = form->findChild<QPlainTextEdit *>(QStringLiteral("bio"));
    auto *counter = form->findChild<QLabel *>(QStringLiteral("bioCounter"));
    const auto counterRed = [counter] {
        // Colours from a style sheet reach the palette when the widget is polished. Asking for
        // that first avoids reading the default colour.
        counter->ensurePolished();
        return counter->palette().color(QPalette::WindowText) == ui::style::negative;
    };
    QCOMPARE(counter->text(), QStringLiteral("230 / 200"));
    QVERIFY(counterRed());
    // Tab goes round the form's own controls only.
    QWidget *dialog = ui::OverlayDialog::enclosing(form);
    QSet<QWidget *> visited;
    // 40 presses are meant to pass the last control and start again. The focus must be inside the
    // dialog after every press, and three controls from different parts of the form have to be
    // among those visited.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && dialog->isAncestorOf(focus),
            qPrintable(focus
                    ? focus->objectName() + QLatin1Char(' ') + focus->metaObject()->className()
                    : QStringLiteral("none")));
        visited.insert(focus);
    }
    QVERIFY(visited.contains(form->findChild<QWidget *>(QStringLiteral("firstName"))));
    QVERIFY(visited.contains(form->findChild<QWidget *>(QStringLiteral("preset_0"))));
    QVERIFY(visited.contains(form->findChild<QWidget *>(QStringLiteral("cancelForm"))));
    QVERIFY(settle(form));
    QVERIFY(
        ScreenFixture::screenshot(&stage->navigator, shots, QStringLiteral("edit_dialog_1920")));
    bio->setFocus();
    bio->moveCursor(QTextCursor::End);
    QTest::keyClicks(bio, QStringLiteral("xy"));
    QCOMPARE(bio->toPlainText().size(), 230); // a stored bio over the limit may not grow
    // 40 of the 230 characters are deleted, which leaves 190. The counter has to lose its red
    // colour as soon as the text fits.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(bio, Qt::Key_Backspace);
    QCOMPARE(counter->text(), QStringLiteral("190 / 200"));
    QVERIFY(!counterRed());
    // 16 letters are typed but only 10 places are left, so the text ends with "j" at exactly 200.
    // A full field is still valid and its counter is not red.
    QTest::keyClicks(bio, QStringLiteral("abcdefghijklmnop"));
    QCOMPARE(bio->toPlainText(), QString(190, QLatin1Char('b')) + QStringLiteral("abcdefghij"));
    QCOMPARE(counter->text(), QStringLiteral("200 / 200"));
    QVERIFY(!counterRed());
    // A paste in the middle keeps what fits (here nothing) and the text around it.
    QTextCursor middle = bio->textCursor();
    // textCursor() returns a copy, so the new position takes effect only after setTextCursor().
    middle.setPosition(5);
    bio->setTextCursor(middle);
    // The field already holds 200 characters, so none of the 50 can go in. Cutting the surplus off
    // at the end instead would lose the old text behind the caret, which the next comparison would
    // show.
    bio->insertPlainText(QString(50, QLatin1Char('p')));
    QCOMPARE(bio->toPlainText(), QString(190, QLatin1Char('b')) + QStringLiteral("abcdefghij"));
    // The model must hold what the field shows, since the text that was turned away must not be
    // saved either.
    QCOMPARE(form->model().text(EditProfileModel::Field::bio), bio->toPlainText());
    stage.reset();
    QVERIFY(navro::test::runTask(std::move(opened)).ok());
}

// The four default pictures as 64 px preset tiles with a selected ring, the 88 px preview with
// its camera badge, and buttons that look disabled while they are (Save until an edit, both
// while saving).
void TestProfileScreens::editFormPresetsAndButtons()
{
    SignedIn alice(StandInService::Alice);
    auto stage = std::make_unique<Stage>();
    QWidget *page
        = stage->open(QSize(960, 540), [](QWidget *parent) { return new QWidget(parent); });
    auto opened
        = EditProfileForm::open(page, alice.session.get(), *alice.session->state().user, {});
    auto *form = page->window()->findChild<EditProfileForm *>();
    QVERIFY(form);
    auto *save
        = qobject_cast<ProfileButton *>(form->findChild<QWidget *>(QStringLiteral("saveChanges")));
    auto *cancel
        = qobject_cast<ProfileButton *>(form->findChild<QWidget *>(QStringLiteral("cancelForm")));
    QVERIFY(save && cancel);
    // Before any edit Save is inactive, and this has to show in three ways: its own state, an
    // ordinary cursor instead of the hand, and no stop for the Tab key.
    QVERIFY(!save->isActive());
    QCOMPARE(save->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(save->focusPolicy(), Qt::NoFocus);
    QVERIFY(cancel->isActive());
    auto *preview = form->findChild<QWidget *>(QStringLiteral("avatarPreview"));
    QVERIFY(preview);
    QCOMPARE(preview->size(), QSize(88, 88));
    QCOMPARE(form->findChild<QWidget *>(QStringLiteral("cameraBadge"))->size(), QSize(30, 30));

    const QList<PresetAvatarTile *> tiles = form->findChildren<PresetAvatarTile *>();
    // The tiles are expected in the order of defaultAvatarAssets(), because index 2 is used for
    // both further down.
    QCOMPARE(tiles.size(), 4);
    for (PresetAvatarTile *tile : tiles) {
        QCOMPARE(tile->accessibleName(), QStringLiteral("Preset avatar"));
        QVERIFY(tile->isCheckable() && !tile->isChecked());
        QCOMPARE(PresetAvatarTile::pictureSize, 64);
    }
    QTest::mouseClick(tiles.at(2), Qt::LeftButton);
    QVERIFY(tiles.at(2)->isChecked());
    // Choosing one tile has to leave the other three unchecked.
    QVERIFY(!tiles.at(0)->isChecked() && !tiles.at(1)->isChecked() && !tiles.at(3)->isChecked());
    QCOMPARE(form->model().presetAsset(), std::optional<QString>(defaultAvatarAssets().at(2)));
    QFile asset(defaultAvatarAssets().at(2));
    QVERIFY(asset.open(QIODevice::ReadOnly));
    QFile written(*form->model().avatarFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Compared byte for byte: the preset is copied as it is and not encoded again.
    QCOMPARE(written.readAll(), asset.readAll());
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("avatarNote"))->text(),
        QStringLiteral("Using a preset avatar"));
    QVERIFY(save->isActive());
    // The chosen one again: still chosen, the same file.
    const QString file = *form->model().avatarFile();
    // A checkable button normally switches off when it is pressed again. Here the second press
    // must leave the choice alone.
    QTest::mouseClick(tiles.at(2), Qt::LeftButton);
    QVERIFY(tiles.at(2)->isChecked());
    QCOMPARE(*form->model().avatarFile(), file);
    QVERIFY(settle(form));
    QVERIFY(ScreenFixture::screenshot(
        &stage->navigator, shots, QStringLiteral("edit_dialog_preset_960")));
    // Undo: back to the own avatar; still dirty, so Save stays.
    QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("undoAvatar")), Qt::LeftButton);
    QVERIFY(!form->model().avatarChanged());
    QVERIFY(!tiles.at(2)->isChecked());
    QVERIFY(save->isActive());
    QVERIFY(form->findChild<QLabel *>(QStringLiteral("unsavedChanges"))->isVisibleTo(form));

    // While saving both buttons are disabled and Save shows its progress.
    standIn().setFault(QStringLiteral("/api/auth/profile"), QStringLiteral("delay=1500"), 1,
        QStringLiteral("PUT"));
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(form->model().saving());
    QVERIFY(save->isBusy() && !save->isActive());
    QVERIFY(!cancel->isActive());
    // The note about unsaved changes is hidden during the save, although the edits are not stored
    // yet.
    QVERIFY(!form->findChild<QLabel *>(QStringLiteral("unsavedChanges"))->isVisibleTo(form));
    QVERIFY(ScreenFixture::screenshot(
        &stage->navigator, shots, QStringLiteral("edit_dialog_saving_960")));
    const auto ended = navro::test::runTask(std::move(opened), std::chrono::seconds(20));
    QVERIFY(ended.ok());
    // This time the open call ends with a user, because the save succeeded.
    QVERIFY(*ended.value);
}

// The outcome travels as an int, which test data can hold without registering the enum. The photo
// of 4000 × 3000 shrinks by 800 / 4000 = 0.2 to 800 × 600. Refused pictures have no size, and
// theirs is not compared.
void TestProfileScreens::preparedAvatars_data()
{
    QTest::addColumn<QString>("kind"); // how the picked file is made
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QSize>("size");
    using Outcome = EditProfileForm::PreparedAvatar::Outcome;
    QTest::newRow("a small picture is taken as it is")
        << "small-png" << int(Outcome::ready) << QSize(300, 300);
    QTest::newRow("a photo over 2 MB is scaled to 800 first, then fits")
        << "big-jpeg" << int(Outcome::ready) << QSize(800, 600);
    QTest::newRow("still over 2 MB once scaled: refused")
        << "noisy-png" << int(Outcome::tooLarge) << QSize();
    QTest::newRow("no picture") << "text" << int(Outcome::unreadable) << QSize();
}

void TestProfileScreens::preparedAvatars()
{
    QFETCH(QString, kind);
    QFETCH(int, outcome);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    // A fixed seed gives the same noise in each run, so the file sizes do not vary from run to
    // run.
    QRandomGenerator noise(7);
    QString path;
    if (kind == QLatin1String("small-png")) {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        path = dir.filePath(QStringLiteral("small.png"));
        QVERIFY(image.save(path));
    } else if (kind == QLatin1String("big-jpeg") || kind == QLatin1String("noisy-png")) {
        const bool jpeg = kind == QLatin1String("big-jpeg");
        // Noise hardly compresses. The PNG keeps its alpha channel because that is needed to stay
        // over the limit: scaled to 800 × 800 it has 800 × 800 × 4 = 2,560,000 raw bytes, more
        // than the 2,097,152 allowed, while three channels would give only 1,920,000.
        QImage image(jpeg ? QSize(4000, 3000) : QSize(1600, 1600),
            jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            // Both formats use four bytes for a pixel, so a line can be filled as 32-bit numbers.
            // For the JPEG the top byte is set to full opacity.
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = noise.generate() | (jpeg ? 0xFF000000u : 0u);
        }
        path = dir.filePath(jpeg ? QStringLiteral("big.jpg") : QStringLiteral("noisy.png"));
        QVERIFY(image.save(path, nullptr, jpeg ? 95 : -1));
        // Confirms the starting point. With a file under 2 MB the row would not test the scaling
        // at all.
        QVERIFY(QFileInfo(path).size() > 2 * 1024 * 1024);
    } else {
        // The name ends in .png but the content is plain text, so the decision must come from
        // reading the file and not from its suffix.
        path = dir.filePath(QStringLiteral("notes.png"));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    // Called directly without a form, as it needs only the picked path and the folder to write to.
    const auto prepared = EditProfileForm::prepareAvatar(path, folder);
    QCOMPARE(int(prepared.outcome), outcome);
    if (prepared.outcome == EditProfileForm::PreparedAvatar::Outcome::ready) {
        QCOMPARE(prepared.size, size);
        QVERIFY(prepared.bytes <= 2 * 1024 * 1024);
        // The reported size and dimensions have to agree with the file on disk, as the form relies
        // on the report.
        QCOMPARE(QFileInfo(prepared.file).size(), prepared.bytes);
        QCOMPARE(QImageReader(prepared.file).size(), size);
        QCOMPARE(QFileInfo(prepared.file).absolutePath(), QDir(folder).absolutePath());
    } else {
        // Nothing refused stays behind.
        QVERIFY(QDir(folder).isEmpty());
        // For a picture that is still too large the size is reported too, and it has to be the one
        // that broke the limit.
        if (prepared.outcome == EditProfileForm::PreparedAvatar::Outcome::tooLarge)
            QVERIFY(prepared.bytes > 2 * 1024 * 1024);
    }
}

// A form closed while its save runs: the save still puts the saved user into the session.
void TestProfileScreens::editFormSaveOutlivesTheForm()
{
    SignedIn alice(StandInService::Alice);
    auto stage = std::make_unique<Stage>();
    QWidget *page
        = stage->open(QSize(1000, 800), [](QWidget *parent) { return new QWidget(parent); });
    auto opened
        = EditProfileForm::open(page, alice.session.get(), *alice.session->state().user, {});
    // Guarded, because the form is expected to be deleted while the test goes on.
    QPointer<EditProfileForm> form = page->window()->findChild<EditProfileForm *>();
    QVERIFY(form);
    const QString bio = QStringLiteral("Saved after the form was gone.");
    auto *field = form->findChild<QPlainTextEdit *>(QStringLiteral("bio"));
    field->selectAll();
    field->setFocus();
    QTest::keyClicks(field, bio);
    // The answer to the save is held back for 1500 ms, which leaves enough time to close the form
    // before it arrives.
    standIn().setFault(QStringLiteral("/api/auth/profile"), QStringLiteral("delay=1500"), 1,
        QStringLiteral("PUT"));
    navro::detached(form->save());
    QVERIFY(form->model().saving());
    // The overlay is closed directly. Asking the form to close could bring up the question about
    // unsaved changes.
    ui::OverlayDialog::enclosing(form)->close();
    const auto ended = navro::test::runTask(std::move(opened));
    QVERIFY(ended.ok());
    // The open call reports no user, since the form ended before the save did. The save goes on
    // all the same, and its result is looked for in the session below.
    QVERIFY(!*ended.value);
    QTRY_VERIFY(!form);
    // The wait covers the delayed answer. At this point no form is left, so only the running save
    // can have put the new bio there.
    QTRY_COMPARE_WITH_TIMEOUT(alice.session->state().user->about.value_or(QString()), bio, 10000);
}

// The Friend Tag sheet stays within 90 % of a small window and scrolls; at full size it shows
// whole. A second copy replaces the first message at once.
void TestProfileScreens::qrSheetFitsAndScrolls()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    QWidget *page
        = stage.open(QSize(960, 540), [](QWidget *parent) { return new QWidget(parent); });
    QVERIFY(QTest::qWaitForWindowExposed(&stage.navigator));
    ProfileQrSheet *sheet = ProfileQrSheet::show(page, *alice.session->state().user);
    QVERIFY(sheet);
    QVERIFY(settle(sheet));
    // 90 % of 540 is 486, the greatest height the sheet may take in this window.
    QVERIFY(sheet->height() <= qRound(540 * 0.9));
    QScrollBar *bar = sheet->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("qr_sheet_960")));
    bar->setValue(bar->maximum());
    auto *copy = sheet->findChild<QWidget *>(QStringLiteral("copyLinkPrimary"));
    // The button's corner is translated into the coordinates of the visible area. The whole
    // rectangle has to lie inside it, so a button that is half cut off fails.
    const QRect shown = sheet->scrollArea()->viewport()->rect();
    QVERIFY(shown.contains(
        QRect(copy->mapTo(sheet->scrollArea()->viewport(), QPoint(0, 0)), copy->size())));
    QVERIFY(ScreenFixture::screenshot(
        &stage.navigator, shots, QStringLiteral("qr_sheet_960_scrolled")));

    QTest::mouseClick(copy, Qt::LeftButton);
    // The message is looked up by the page it was shown on, and a guarded pointer is kept because
    // it removes itself after a while.
    QPointer<ProfileSnackBar> first = ProfileSnackBar::current(page);
    QVERIFY(first);
    QCOMPARE(first->text(), QStringLiteral("Copied @alice profile link"));
    QTest::mouseClick(
        sheet->findChild<QWidget *>(QStringLiteral("copyLinkSecondary")), Qt::LeftButton);
    QPointer<ProfileSnackBar> second = ProfileSnackBar::current(page);
    QVERIFY(second && second != first);
    // The first message may already be deleted or just hidden. Either is fine, as long as the two
    // are not seen together.
    QVERIFY(!first || !first->isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), sheet->link());
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("qr_sheet_copied")));
    QTRY_VERIFY_WITH_TIMEOUT(!second, 5000); // 2 s

    stage.navigator.resize(1920, 1080);
    // At 1080 px the content fits, so there is nothing left to scroll. Polled, because the sheet
    // adjusts after the window was resized.
    QTRY_COMPARE(bar->maximum(), 0);
    QVERIFY(settle(sheet));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("qr_sheet_1920")));
    // Escape closes it.
    QPointer<ProfileQrSheet> guard(sheet);
    QTest::keyClick(
        QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Escape);
    QTRY_VERIFY(!guard);
}

// Each text has to look like HTML to Qt, which the test checks first. The last row adds an
// ampersand entity: unless the ampersand itself is escaped too, the tooltip would show a bare & in
// place of the entity.
void TestProfileScreens::serviceTextsInTooltipsStayLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("image") << QStringLiteral("<img src=\"file:///tmp/avatar.png\">");
    QTest::newRow("link") << QStringLiteral("<a href=\"https://example.org\">me</a>");
    QTest::newRow("ampersand entity") << QStringLiteral("Tom &amp; <i>Jerry</i>");
}

void TestProfileScreens::serviceTextsInTooltipsStayLiteral()
{
    // A name or title from the service that looks like HTML: every tooltip showing it shows the
    // characters as written, never bold text, a picture or a link.
    QFETCH(QString, text);
    // Without this a row could pass for the wrong reason: a text that Qt takes as plain is shown
    // as written in any case.
    QVERIFY(Qt::mightBeRichText(text));
    QWidget root;
    root.resize(900, 700);

    // The elided label of leaderboard names, the profile name and the QR sheet, made with a text
    // and given another.
    QLabel *made = ProfileWidgets::elidedLabel(text, ui::text::profileName, &root);
    QLabel *changed
        = ProfileWidgets::elidedLabel(QStringLiteral("Alice"), ui::text::profileName, &root);
    // Changing the text takes another path than creating the label, so the tooltip has to be
    // escaped there as well.
    ProfileWidgets::setElidedText(changed, text);

    // A profile body: the profile name, a recent follower and the activity line.
    User user;
    user.id = 77;
    user.username = QStringLiteral("someone");
    user.displayName = text;
    user.isOnline = true;
    // The same text as the name of a movie, so that it also passes through the activity line,
    // which adds " — Movie" after it.
    user.currentActivity = QJsonObject {{QStringLiteral("type"), QStringLiteral("movie")},
        {QStringLiteral("id"), 5}, {QStringLiteral("name"), text}};
    FollowSummary follower;
    follower.id = 78;
    follower.username = text;
    ProfileBody::Input input;
    input.user = user;
    input.isOwn = true;
    input.followersPreview = {follower};
    auto *body = new ProfileBody(input, &root);
    auto *recent = body->findChild<QWidget *>(QStringLiteral("recentFollower"));
    QVERIFY(recent);
    auto *activity = body->findChild<QLabel *>(QStringLiteral("activityText"));
    QVERIFY(activity);
    body->setGeometry(0, 70, 900, 630);

    // The shared page header with a title cut short.
    const QString longTitle = text + QStringLiteral(" ") + QString(80, QLatin1Char('w'));
    auto *header = new PageHeaderBar(longTitle, std::nullopt, {}, &root);
    header->setGeometry(0, 0, 240, 64);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    navro::test::runPendingEvents();
    // Proves that the title is really cut short on screen.
    QVERIFY(!header->titleLabel()->text().contains(longTitle));
    auto *bodyName = body->findChild<QLabel *>(QStringLiteral("profileName"));
    QVERIFY(bodyName);

    // Pairs each widget with the characters its tooltip has to show. A new place that shows a name
    // from the service belongs in this list.
    const QList<std::tuple<const char *, QWidget *, QString>> shown {
        {"elided label", made, text},
        {"elided label, text changed", changed, text},
        {"profile name", bodyName, text},
        {"recent follower", recent, text},
        {"activity line", activity, text + QStringLiteral(" — Movie")},
        {"page header title", header->titleLabel(), longTitle},
    };
    for (const auto &[what, widget, expected] : shown) {
        const QString tip = widget->toolTip();
        QVERIFY2(!tip.isEmpty(), what);
        // The two checks complete each other. If the raw text is in the tooltip, it was not
        // escaped. If it is missing but the shown characters differ from the expected ones, it was
        // escaped twice or changed on the way.
        QVERIFY2(!tip.contains(text), what);
        QVERIFY2(shownToolTip(tip) == expected,
            qPrintable(QStringLiteral("%1 shows %2").arg(QLatin1String(what), shownToolTip(tip))));
    }
}

// A signed-out viewer: the profile answer carries no follow state, which is read separately; the
// button shows it once known and can be pressed (the sign-in warning follows).
void TestProfileScreens::guestSeesAFollowButtonToPress()
{
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring());
    Stage stage;
    auto *screen
        = static_cast<UserProfileScreen *>(stage.open(QSize(1200, 900), [&](QWidget *parent) {
              return new UserProfileScreen(
                  &session, StandInService::Bob, QString(), QStringLiteral("bob"), parent);
          }));
    QTRY_VERIFY_WITH_TIMEOUT(screen->profile() && !screen->statsLoading(), 10000);
    // following() is an optional, so this waits until the state is known, whatever it is. A known
    // "not following" already counts as true here, and its value is compared afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(screen->findChild<FollowButton *>(QStringLiteral("followButton"))
            && screen->findChild<FollowButton *>(QStringLiteral("followButton"))->following(),
        10000);
    auto *button = screen->findChild<FollowButton *>(QStringLiteral("followButton"));
    QCOMPARE(button->following(), std::optional<bool>(false));
    QVERIFY(button->isEnabled());
}

// Escape or Alt+Left leaves each pushed profile page as its back button does.
void TestProfileScreens::backKeysLeaveThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("another user's profile, Escape")
        << "user" << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("own profile, Escape") << "own" << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("experience, Alt+Left") << "xp" << int(Qt::Key_Left) << int(Qt::AltModifier);
}

void TestProfileScreens::backKeysLeaveThePage()
{
    QFETCH(QString, page);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    SignedIn alice(StandInService::Alice);
    QWidget window;
    window.resize(1200, 800);
    // The navigator sits inside a plain window here, not at the top as in a Stage. An empty first
    // page lies under the tested one, so there is something to go back to.
    auto *navigator = new ui::Navigator(&window);
    navigator->resize(window.size());
    (void)navigator->push(
        new ui::Route([](QWidget *parent) { return new QWidget(parent); }), false);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QPointer<QWidget> shown;
    (void)navigator->push(new ui::Route([&](QWidget *parent) -> QWidget * {
        if (page == "user")
            shown = new UserProfileScreen(
                alice.session.get(), StandInService::Bob, QString(), QStringLiteral("bob"), parent);
        else if (page == "own")
            shown = new WindowsProfileDetailsScreen(*alice.session, {}, parent);
        else
            shown = new WindowsXpScreen(alice.session.get(), parent);
        return shown.data();
    }),
        false);
    // The key goes to the focused widget, so the new page or one of its children must have the
    // focus first. Otherwise the key could land on the page below it.
    QTRY_VERIFY(shown && (shown->hasFocus() || shown->isAncestorOf(QApplication::focusWidget())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Back to one page means that the tested page has left and the empty first page remains.
    QTRY_COMPARE(navigator->depth(), 1);
}

// Creates the application object and runs the class. The class with Q_OBJECT is defined in this
// source, so the code that moc generates for it has to be included below, after the definition.
QTEST_MAIN(TestProfileScreens)
#include "test_profile_screens.moc"
