// The profile area's screens against the stand-in: what they show, what a tap does, and
// screenshots for a look.
#include "app/catalog/title_routes.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/common/detached.h"
#include "app/profile/edit_profile_form.h"
#include "app/profile/edit_profile_model.h"
#include "app/profile/leaderboard_model.h"
#include "app/profile/leaderboard_screen.h"
#include "app/profile/live_activity_source.h"
#include "app/profile/profile_details_grid.h"
#include "app/profile/profile_feature.h"
#include "app/profile/profile_link.h"
#include "app/profile/profile_navigation.h"
#include "app/profile/profile_qr_card.h"
#include "app/profile/profile_qr_sheet.h"
#include "app/profile/profile_stats_cache.h"
#include "app/profile/user_activity_line.h"
#include "app/profile/user_profile_route.h"
#include "app/profile/user_profile_screen.h"
#include "app/profile/windows_profile_details_screen.h"
#include "app/profile/windows_xp_screen.h"
#include "app/profile/xp_screen_model.h"
#include "app/shell/shell_screens.h"
#include "app/social/page_header_bar.h"
#include "app/ui/change_notifier.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/status_message_panel.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"
#include "tests/support/test_waits.h"
#include "tests/support/ui_waits.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace navro;
using namespace navro::profile;
using navro::test::ScreenFixture;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

const QString shots = QStringLiteral("profile");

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
    platform::MemorySecureStorage storage;
    std::unique_ptr<AuthSession> session;

    explicit SignedIn(qint64 userId)
    {
        QJsonObject token = standIn().issueSession(userId, 3600);
        token[QStringLiteral("issued_at")]
            = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        token[QStringLiteral("expires_in")] = 3600;
        storage.setEntry(TokenStore::tokenKey,
            QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)));
        session = std::make_unique<AuthSession>(TokenStore(&storage));
        if (session->isRestoring()) {
            QSignalSpy restored(session.get(), &AuthSession::restoreFinished);
            restored.wait(20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            session->state().user && session->state().user->id == userId, 10000);
    }
};

// A window with a navigator whose first page is built by `build`.
struct Stage
{
    ui::Navigator navigator;
    template<typename Build> QWidget *open(QSize size, Build build)
    {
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

// Waits until the pictures have loaded and the animations shown have arrived.
bool settle(QWidget *w)
{
    const bool settled = QTest::qWaitFor(
        [w] { return ScreenFixture::imagesSettled(w) && navro::test::tweensAtRest(w); }, 5000);
    navro::test::runPendingEvents();
    return settled;
}

} // namespace

class TestProfileScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fixture = std::make_unique<ScreenFixture>(); }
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

private:
    std::unique_ptr<ScreenFixture> m_fixture;
};

void TestProfileScreens::leaderboardShowsRanksAndOpensProfiles()
{
    QList<ProfileTarget> opened;
    ProfileNavigation::setUserProfileRoute([&opened](const ProfileTarget &target) {
        opened.append(target);
        return static_cast<ui::Route *>(nullptr);
    });
    ui::Navigator navigator;
    navigator.resize(420, 720);
    QPointer<LeaderboardScreen> screen;
    auto *first = new ui::Route([&screen](QWidget *parent) {
        screen = new LeaderboardScreen(10, parent);
        return screen.data();
    });
    navro::detached(navigator.push(first, false));
    navigator.show();
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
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
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().id,
        screen->model().entries().first().value(QLatin1String("id")).toInteger());

    // Another period through its chip.
    auto *chip = screen->findChild<QWidget *>(QStringLiteral("chip_all_time"));
    QVERIFY(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(screen->model().period(), QStringLiteral("all_time"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
    navro::test::runPendingEvents();
    QVERIFY(labelTexts(screen).contains(QStringLiteral("All-time · top 10")));
    QVERIFY(ScreenFixture::screenshot(&navigator, shots, QStringLiteral("leaderboard_all_time")));
    ProfileNavigation::setUserProfileRoute({});
}

void TestProfileScreens::leaderboardEmptyView()
{
    standIn().setFault(
        QStringLiteral("/api/user/leaderboard/full-leaderboard"), QStringLiteral("status=500"), 0);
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
    screen.model().selectPeriod(QStringLiteral("all_time"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen.model().loading(), 10000);
    navro::test::runPendingEvents();
    empty = screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("leaderboardEmpty"));
    QVERIFY(empty);
    QCOMPARE(empty->title(), QStringLiteral("No one on the board yet"));
}

void TestProfileScreens::ownProfileWideAndNarrow()
{
    SignedIn alice(StandInService::Alice);
    // What the application reports the user is doing now.
    ui::ChangeNotifier reporter;
    std::optional<QJsonObject> reported = QJsonDocument::fromJson(
        R"({"type":"series","id":3,"name":"Golden Garden","season_number":1,"episode_number":3})")
                                              .object();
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
    QCOMPARE(line->description()->text, QStringLiteral("Golden Garden — Season 1 • Episode 3"));
    auto *grid = screen->findChild<ProfileDetailsGrid *>();
    QVERIFY(grid);
    QCOMPARE(grid->columns(), ProfileDetailsGrid::columnsFor(grid->width()));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("own_profile_wide")));
    reported = QJsonDocument::fromJson(
        R"({"type":"manga","id":91,"name":"Iron Tide","chapter_number":4,"chapter_name":"Ash"})")
                   .object();
    reporter.notifyListeners();
    QCOMPARE(line->description()->caption, QStringLiteral("Reading"));
    QCOMPARE(line->description()->text, QStringLiteral("Iron Tide — Chapter 4 • Ash"));
    reported.reset();
    reporter.notifyListeners();
    QVERIFY(!line->isVisibleTo(screen));
    // The followers counter opens the followers list.
    auto *followers = screen->findChild<QWidget *>(QStringLiteral("countTile_Followers"));
    QVERIFY(followers);
    QTest::mouseClick(followers, Qt::LeftButton);
    QTRY_COMPARE(stage.navigator.depth(), 2);
    stage.navigator.finishTransition();
    stage.navigator.maybePop();
    QTRY_COMPARE(stage.navigator.depth(), 1);
    stage.navigator.finishTransition();
    stage.navigator.resize(560, 900);
    QVERIFY(settle(screen));
    QCOMPARE(grid->columns(), 2);
    QVERIFY(
        ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("own_profile_narrow")));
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
    std::unique_ptr<ui::Route> route(titleRoutes.userProfile(2, QString(), QStringLiteral("bob")));
    QVERIFY(qobject_cast<UserProfileRoute *>(route.get()));
    QCOMPARE(route->transitionDurationMs(), 180);
    QCOMPARE(route->reverseTransitionDurationMs(), 300);
    QPixmap page(40, 20);
    page.fill(Qt::black);
    QPixmap covered(40, 20);
    covered.fill(Qt::red);
    QImage frame(40, 20, QImage::Format_RGB32);
    QPainter painter(&frame);
    route->paintTransition(painter, frame.rect(), page, covered, animation, 40);
    painter.end();
    QVERIFY2(qAbs(frame.pixelColor(20, 10).red() - red) <= 2,
        qPrintable(frame.pixelColor(20, 10).name()));
}

void TestProfileScreens::ownProfileStatsFailureNotCached()
{
    SignedIn bob(StandInService::Bob);
    ProfileStatsCache::shared().invalidate(StandInService::Bob);
    standIn().setFault(QStringLiteral("/api/user/activity-stats"), QStringLiteral("status=500"));
    Stage stage;
    auto *screen = static_cast<WindowsProfileDetailsScreen *>(
        stage.open(QSize(1200, 900), [&](QWidget *parent) {
            return new WindowsProfileDetailsScreen(*bob.session, {}, parent);
        }));
    QTRY_VERIFY_WITH_TIMEOUT(screen->statsError().has_value(), 10000);
    QCOMPARE(*screen->statsError(), QStringLiteral("We could not load your stats."));
    QVERIFY(!ProfileStatsCache::shared().fresh(StandInService::Bob));
    // The next load asks again and shows the figures.
    navro::detached(screen->loadStats(false));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading() && !screen->statsError(), 10000);
}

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
    QVERIFY(labelTexts(carol).contains(QStringLiteral("This profile has no bio yet."))
        || labelTexts(carol).contains(QStringLiteral("Show more"))
        || !carol->findChildren<QLabel *>(QStringLiteral("bioText")).isEmpty());
    QVERIFY(ScreenFixture::screenshot(&second.navigator, shots,
        following ? QStringLiteral("other_profile_not_following")
                  : QStringLiteral("other_profile_following_narrow")));
}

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
              return new UserProfileScreen(nullptr, 2, QString(), QString(), parent);
          }));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 10000);
    QCOMPARE(screen->profile().has_value(), shown);
    if (!shown) {
        QCOMPARE(
            screen->error().value_or(QString()), QStringLiteral("We could not load this profile."));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!screen->statsLoading(), 10000);
    QVERIFY(settle(screen));
    const QStringList texts = labelTexts(screen);
    QVERIFY(!texts.contains(QStringLiteral("-5")));
    QVERIFY(screen->grab().width() > 0);
}

void TestProfileScreens::xpScreenPeriodsAndHistory()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    auto *screen = static_cast<WindowsXpScreen *>(stage.open(QSize(1000, 1400),
        [&](QWidget *parent) { return new WindowsXpScreen(alice.session.get(), parent); }));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
    QVERIFY(settle(screen));
    QCOMPARE(screen->model().events().size(), 20);
    QVERIFY(screen->findChild<QWidget *>(QStringLiteral("loadMore")));
    QVERIFY(screen->findChild<QWidget *>(QStringLiteral("xpLevelCard")));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("xp_all_time")));
    navro::detached(screen->model().loadMore());
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loadingMore(), 10000);
    QVERIFY(screen->model().events().size() > 20);
    auto *weekly = screen->findChild<QWidget *>(QStringLiteral("periodTile_weekly"));
    QVERIFY(weekly);
    QTest::mouseClick(weekly, Qt::LeftButton);
    QCOMPARE(screen->model().period(), QStringLiteral("weekly"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model().loading(), 10000);
    QVERIFY(settle(screen));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("xp_weekly")));
}

void TestProfileScreens::qrCodeDecodesToTheLink()
{
    const QString link = ProfileLink::buildProfileLink(
        1, QStringLiteral("alice b"), QStringLiteral("https://navro.test/"));
    int width = 0;
    const QVector<bool> modules = ProfileQrCard::encode(link, &width);
    QVERIFY(width >= 21);
    // Draw at 10 px a module and read every module's centre back (outside the centre mark).
    const int module = 10;
    QImage image(width * module, width * module, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        ProfileQrCard::paintCode(p, modules, width, QRectF(0, 0, width * module, width * module));
    }
    const double badgeHalf = width * module * 0.22 / 2 + module;
    const QPointF centre(width * module / 2.0, width * module / 2.0);
    int checked = 0;
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            const QPointF at(x * module + module / 2.0, y * module + module / 2.0);
            if (qAbs(at.x() - centre.x()) < badgeHalf && qAbs(at.y() - centre.y()) < badgeHalf)
                continue;
            const bool dark = qGray(image.pixel(at.toPoint())) < 128;
            QCOMPARE(dark, modules.at(y * width + x));
            ++checked;
        }
    }
    QVERIFY(checked > width * width / 2);
}

void TestProfileScreens::qrSheetCopiesTheLink()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    QWidget *page
        = stage.open(QSize(900, 1000), [](QWidget *parent) { return new QWidget(parent); });
    ProfileQrSheet *sheet = ProfileQrSheet::show(page, *alice.session->state().user);
    QVERIFY(sheet);
    QVERIFY(sheet->link().endsWith(QStringLiteral("/u/alice?id=1")));
    QVERIFY(!sheet->link().contains(QStringLiteral("//u/")));
    QVERIFY(settle(sheet));
    QVERIFY(ScreenFixture::screenshot(&stage.navigator, shots, QStringLiteral("qr_sheet")));
    auto *copy = sheet->findChild<QWidget *>(QStringLiteral("copyLinkPrimary"));
    QVERIFY(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), sheet->link());
}

void TestProfileScreens::editFormValidationAndSave()
{
    SignedIn alice(StandInService::Alice);
    Stage stage;
    QWidget *page
        = stage.open(QSize(1000, 900), [](QWidget *parent) { return new QWidget(parent); });
    std::optional<User> savedByHandler;
    auto opened = EditProfileForm::open(page, alice.session.get(), *alice.session->state().user,
        [&savedByHandler](const User &u) { savedByHandler = u; });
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
    QFile big(dir.filePath(QStringLiteral("big.png")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.resize(qint64(40) * 1024 * 1024);
    big.close();
    form->takeAvatarFile(big.fileName());
    QVERIFY(!form->model().avatarChanged());

    // Valid texts and a preset avatar: saved, handed on and shown with the saved name.
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Alicia"));
    username->selectAll();
    QTest::keyClicks(username, QStringLiteral("alice"));
    form->applyPresetAvatar(2);
    QVERIFY(form->model().avatarChanged());
    QVERIFY(form->model().avatarFile()->startsWith(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    navro::detached(form->save());
    const auto result = navro::test::runTask(std::move(opened), std::chrono::seconds(20));
    QVERIFY(result.ok());
    QVERIFY(savedByHandler);
    QCOMPARE(savedByHandler->displayName.value_or(QString()), QStringLiteral("Alicia Adler"));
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
    navro::detached(form->pickAvatar());
    QFileDialog *chooser = nullptr;
    QTRY_VERIFY((chooser = page->window()->findChild<QFileDialog *>()) && chooser->isVisible());
    chooser->selectFile(photo);
    static_cast<QDialog *>(chooser)->accept();
    QTRY_VERIFY(form->model().avatarChanged());
    QVERIFY(form->model().avatarFile().has_value());

    auto *first = form->findChild<QLineEdit *>(QStringLiteral("firstName"));
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Alina"));
    QSignalSpy closing(form, &EditProfileForm::closeRequested);
    form->requestClose();
    QMessageBox *question = nullptr;
    QTRY_VERIFY((question = page->window()->findChild<QMessageBox *>()) && question->isVisible());
    QAbstractButton *discard = nullptr;
    for (QAbstractButton *button : question->buttons()) {
        if (button->text() == QStringLiteral("Discard"))
            discard = button;
    }
    QVERIFY(discard);
    discard->click();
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
    QPointer<QMessageBox> unanswered;
    QTRY_VERIFY((unanswered = otherPage->window()->findChild<QMessageBox *>()) != nullptr
        && unanswered->isVisible());
    other.reset();
    QVERIFY(!unanswered);
    const auto gone = navro::test::runTask(std::move(reopened));
    QVERIFY(gone.ok());
    QVERIFY(!*gone.value);
}

QTEST_MAIN(TestProfileScreens)
#include "test_profile_screens.moc"
