// The profile area's screens against the stand-in: what they show, what a tap does, and
// screenshots for a look.
#include "app/core/common/detached.h"
#include "app/profile/leaderboard_model.h"
#include "app/profile/leaderboard_screen.h"
#include "app/profile/profile_navigation.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/status_message_panel.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/run_task.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace navro;
using namespace navro::profile;
using navro::test::ScreenFixture;
using navro::test::standIn;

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

} // namespace

class TestProfileScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fixture = std::make_unique<ScreenFixture>(); }
    void init() { standIn().reset(); }

    void leaderboardShowsRanksAndOpensProfiles();
    void leaderboardEmptyView();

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
    QTest::qWait(50);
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
    QTest::qWait(50);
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
    QTest::qWait(50);
    auto *empty = screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("leaderboardEmpty"));
    QVERIFY(empty);
    QCOMPARE(empty->title(), QStringLiteral("No XP earned this weekly yet"));
    QCOMPARE(empty->message(), QStringLiteral("Be the first - watch something and earn XP."));
    QVERIFY(ScreenFixture::screenshot(&screen, shots, QStringLiteral("leaderboard_empty")));
    screen.model().selectPeriod(QStringLiteral("all_time"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen.model().loading(), 10000);
    QTest::qWait(50);
    empty = screen.findChild<ui::StatusMessagePanel *>(QStringLiteral("leaderboardEmpty"));
    QVERIFY(empty);
    QCOMPARE(empty->title(), QStringLiteral("No one on the board yet"));
}

QTEST_MAIN(TestProfileScreens)
#include "test_profile_screens.moc"
