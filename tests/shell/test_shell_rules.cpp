// The shell's rules apart from its widgets: level figures, the rail's badge, tooltips and overlay
// placement, the update button rule, the window's start bounds and the push-platform stand-in.

#include "app/core/records/level_progress.h"
#include "app/shell/sidebar_rules.h"
#include "app/social/firebase_app.h"
#include "app/startup_window.h"
#include "app/update/update_service.h"

#include <QTest>

// Checks the shell's arithmetic and wording rules with plain values, so no window is opened. Most
// tests come in pairs: the _data slot fills a table, and Qt Test then runs the slot of the same
// name once per row, where QFETCH reads inputs and QTEST compares a result with the column it
// names. Column names and types must therefore agree between the two slots. The remaining tests
// walk one object through a fixed sequence, in which each step relies on the state left by the one
// before. The app registry outlives a single test, so the test that uses it clears it on entry and
// at its end.
Q_DECLARE_METATYPE(navro::platform::Display)

using namespace navro;
using namespace navro::shell;

namespace {

// An absent xp is kept apart from 0, so a row can describe a user whose points are not known. The
// avatar rows expect this username in their tooltip and name columns.
User userWithXp(std::optional<qint64> xp)
{
    User u;
    u.id = 7;
    u.username = QStringLiteral("mira");
    u.email = QStringLiteral("mira@navro.test");
    u.xp = xp;
    return u;
}

// Both rectangles share one desktop coordinate space, so a second display starts where the first
// ends. An empty visible area means that no work area was reported.
platform::Display display(QRect bounds, QRect visible)
{
    platform::Display d;
    d.bounds = bounds;
    d.visibleArea = visible;
    return d;
}

} // namespace

class TestShellRules : public QObject
{
    Q_OBJECT

private slots:
    void levelProgress_data();
    void levelProgress();
    void levelProgressAtTheCap();

    void unreadBadge_data();
    void unreadBadge();

    void avatarTooltipAndLevel_data();
    void avatarTooltipAndLevel();

    void drawerPlacement_data();
    void drawerPlacement();
    void panelPlacement_data();
    void panelPlacement();
    void entryBlockTop_data();
    void entryBlockTop();

    void updateButtonRule();

    void windowBounds_data();
    void windowBounds();

    void firebaseDuplicateApp();
};

// The rows fix the level bounds: level 2 starts at 100, level 3 at 200, and level 7 runs from 3200
// to 6400. For 320 points the level is 3, 320 - 200 = 120 points into a span of 200, with 80 to go
// and 120 / 200 = 0.6 done. A total equal to a bound belongs to the higher level, which is why 99
// and 100 stand next to each other.
void TestShellRules::levelProgress_data()
{
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("into");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<qint64>("toNext");
    QTest::addColumn<double>("progress");

    QTest::newRow("negative counts as 0")
        << qint64(-50) << 1 << qint64(0) << qint64(100) << qint64(100) << 0.0;
    QTest::newRow("0") << qint64(0) << 1 << qint64(0) << qint64(100) << qint64(100) << 0.0;
    QTest::newRow("99") << qint64(99) << 1 << qint64(99) << qint64(100) << qint64(1) << 0.99;
    QTest::newRow("100 starts level 2")
        << qint64(100) << 2 << qint64(0) << qint64(100) << qint64(100) << 0.0;
    QTest::newRow("320") << qint64(320) << 3 << qint64(120) << qint64(200) << qint64(80) << 0.6;
    QTest::newRow("5400") << qint64(5400) << 7 << qint64(2200) << qint64(3200) << qint64(1000)
                          << 2200.0 / 3200.0;
}

void TestShellRules::levelProgress()
{
    QFETCH(qint64, xp);
    const LevelProgress p = LevelProgress::fromXp(xp);
    QTEST(p.level, "level");
    QTEST(p.xpIntoLevel, "into");
    QTEST(p.levelSpan, "span");
    QTEST(p.xpToNextLevel, "toNext");
    QFETCH(double, progress);
    // The tolerance is absolute because some rows expect 0.0, where the relative comparison
    // QCOMPARE uses for doubles would reject even a tiny rounding error.
    QVERIFY(qAbs(p.progress - progress) < 1e-9);
    QVERIFY(!p.isMaxLevel);
}

void TestShellRules::levelProgressAtTheCap()
{
    // The largest 64-bit total is level 58; from level 49 on both bounds are the cap, so the
    // level has no span: full progress, nothing to go, never a negative figure.
    const LevelProgress p = LevelProgress::fromXp(std::numeric_limits<qint64>::max());
    QCOMPARE(p.level, 58);
    QVERIFY(!p.isMaxLevel);
    QCOMPARE(p.xpToNextLevel, qint64(0));
    // Although the two bounds coincide, the span is reported as 1 and not 0, so dividing by it
    // stays defined.
    QCOMPARE(p.levelSpan, qint64(1));
    QCOMPARE(p.progress, 1.0);
    QCOMPARE(LevelProgress::levelStart(100), LevelProgress::boundCap);
}

// The badge and the tooltip part ways above 99: the badge stops at "99+" while the tooltip keeps
// the exact count. At 0 the badge text is empty and the tooltip drops its bracketed part.
void TestShellRules::unreadBadge_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("0") << 0 << QString() << QStringLiteral("Notifications");
    QTest::newRow("1") << 1 << QStringLiteral("1") << QStringLiteral("Notifications (1 unread)");
    QTest::newRow("99") << 99 << QStringLiteral("99")
                        << QStringLiteral("Notifications (99 unread)");
    QTest::newRow("100") << 100 << QStringLiteral("99+")
                         << QStringLiteral("Notifications (100 unread)");
    QTest::newRow("1234") << 1234 << QStringLiteral("99+")
                          << QStringLiteral("Notifications (1234 unread)");
}

void TestShellRules::unreadBadge()
{
    QFETCH(int, unread);
    QTEST(SidebarRules::unreadBadgeText(unread), "badge");
    QTEST(SidebarRules::notificationsTooltip(unread), "tooltip");
}

// The signed-in flag outranks the user record: a record left behind after sign-out still gives the
// guest texts and level 1, even with 320 points. While a profile loads, the tooltip changes to the
// loading text but the name remains the user's own.
void TestShellRules::avatarTooltipAndLevel_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("hasUser");
    QTest::addColumn<qint64>("xp"); // -1: none; -2: none, the profile is loading
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::newRow("guest") << false << false << qint64(-1) << QStringLiteral("Sign In / Profile")
                           << 1 << QStringLiteral("Guest User");
    QTest::newRow("signed in without points")
        << true << true << qint64(-1) << QStringLiteral("mira (Level 1)") << 1
        << QStringLiteral("mira");
    QTest::newRow("signed in at 320")
        << true << true << qint64(320) << QStringLiteral("mira (Level 3)") << 3
        << QStringLiteral("mira");
    QTest::newRow("signed out with a stale user")
        << false << true << qint64(320) << QStringLiteral("Sign In / Profile") << 1
        << QStringLiteral("Guest User");
    // The placeholder of a profile still loading never passes for a guest.
    QTest::newRow("profile loading")
        << true << true << qint64(-2) << SidebarRules::loadingProfileText << 1
        << QStringLiteral("mira");
}

void TestShellRules::avatarTooltipAndLevel()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, hasUser);
    QFETCH(qint64, xp);
    SidebarAuthView view;
    view.signedIn = signedIn;
    // Both negative codes become an absent xp below; this flag is all that separates a loading
    // profile from a user without points.
    view.profilePending = xp == -2;
    if (hasUser)
        view.user = userWithXp(xp < 0 ? std::nullopt : std::optional<qint64>(xp));
    QTEST(SidebarRules::avatarTooltip(view), "tooltip");
    QTEST(SidebarRules::level(view), "level");
    QTEST(SidebarRules::avatarName(view), "name");
}

// The left edge is the box's centre plus 28, so 19 + 22 + 28 = 69. The bottom value is a distance
// from the window's lower edge, chosen so that the card ends 10 above the box: 1080 - 990 + 10 =
// 100. The greatest height is what remains up to 8 below the title bar: with the box at 474 and a
// 32 px bar, 464 - 40 = 424.
void TestShellRules::drawerPlacement_data()
{
    QTest::addColumn<QRectF>("box"); // empty: not laid out
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<double>("top"); // where the title bar ends
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("maxHeight");
    QTest::newRow("beside the avatar") << QRectF(19, 990, 44, 44) << QSizeF(1920, 1080) << 0.0
                                       << 19 + 22 + 28.0 << 1080 - 990 + 10.0 << 990 - 18.0;
    QTest::newRow("below a 32 px title bar at 960 x 540")
        << QRectF(19, 474, 44, 44) << QSizeF(960, 540) << 32.0 << 69.0 << 76.0 << 474 - 10 - 40.0;
    // Above the box there is room for 190 - 8 = 182, less than the minimum of 240. The card
    // therefore gets 240 and its lower edge moves down to 8 + 240 = 248, which leaves 300 - 248 =
    // 52 as the bottom value.
    QTest::newRow("short window: at least 240 high, lowered to stay inside")
        << QRectF(19, 200, 44, 44) << QSizeF(1200, 300) << 0.0 << 69.0 << 52.0 << 240.0;
    QTest::newRow("short window with a title bar: lowered beside the rail")
        << QRectF(19, 234, 44, 44) << QSizeF(1000, 300) << 32.0 << 69.0 << 20.0 << 240.0;
    // Here the minimum gives way: between 32 + 8 = 40 and 220 - 8 = 212 there are 172, and the
    // card takes just that.
    QTest::newRow("less than 240 below the title bar: the whole space")
        << QRectF(19, 150, 44, 44) << QSizeF(800, 220) << 32.0 << 69.0 << 8.0 << 172.0;
    QTest::newRow("a box below the window keeps the card inside")
        << QRectF(19, 700, 44, 44) << QSizeF(1200, 600) << 0.0 << 69.0 << 8.0 << 584.0;
    // The centre rule would give 322 + 28 = 350, so the right-hand limit of 500 - 294 = 206 wins.
    // In the next row that limit is negative, and the left margin of 8 takes over.
    QTest::newRow("narrow window keeps 8 px from the right")
        << QRectF(300, 500, 44, 44) << QSizeF(500, 600) << 0.0 << 500 - 294.0 << 110.0 << 482.0;
    QTest::newRow("window narrower than the drawer")
        << QRectF(19, 500, 44, 44) << QSizeF(200, 600) << 0.0 << 8.0 << 110.0 << 482.0;
    QTest::newRow("not laid out: fallback")
        << QRectF() << QSizeF(1600, 900) << 32.0 << 74.0 << 570.0 << 640.0;
}

void TestShellRules::drawerPlacement()
{
    QFETCH(QRectF, box);
    QFETCH(QSizeF, window);
    QFETCH(double, top);
    // An empty rectangle in the table stands for a box without a layout, since the column itself
    // cannot hold an absent value.
    const std::optional<QRectF> laidOut = box.isEmpty() ? std::nullopt : std::optional(box);
    const OverlayPlacement p = SidebarRules::drawerPlacement(laidOut, window, top);
    QTEST(p.left, "left");
    QTEST(p.bottom, "bottom");
    QTEST(p.maxHeight, "maxHeight");
    // The fallback uses set figures that are not derived from a box, and its 640 is more than the
    // 900 - 570 = 330 above its lower edge, so the bounds checks below do not apply to it.
    if (!laidOut)
        return;
    // Whatever its content, the card stays below the title bar and inside the window.
    const double lowerEdge = window.height() - p.bottom;
    QVERIFY(lowerEdge - p.maxHeight >= top + 8);
    QVERIFY(lowerEdge <= window.height() - 8);
    // Open while the window changes height: the same place, the greatest height as the room
    // between the kept lower edge and the title bar (none left: 0).
    QCOMPARE(p.maxHeightIn(window.height()), p.maxHeight);
    // The bottom distance is kept, so the height follows the window one for one. In the first row,
    // 930 gives 930 - 100 - 8 = 822 and 1480 gives 1372, with no return to the 240 minimum.
    for (const double height : {window.height() - 150, window.height() + 400}) {
        const double room = p.maxHeightIn(height);
        QCOMPARE(room, std::max(0.0, height - p.bottom - (top + 8)));
    }
}

// The pop-over follows the drawer's rules with a different width and fallback. A bell at 150
// leaves 140 - 8 = 132 above it, so the height rises to 240, the lower edge goes to 248 and the
// bottom value is 540 - 248 = 292. In the narrow window, 318 + 28 = 346 is cut to 600 - 388 = 212.
void TestShellRules::panelPlacement_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("maxHeight");
    QTest::newRow("beside the bell")
        << QRectF(23, 900, 36, 36) << QSizeF(1920, 1080) << 0.0 << 69.0 << 190.0 << 882.0;
    QTest::newRow("below a 32 px title bar")
        << QRectF(23, 400, 36, 36) << QSizeF(960, 540) << 32.0 << 69.0 << 150.0 << 350.0;
    QTest::newRow("bell high in a short window: lowered beside the rail")
        << QRectF(23, 150, 36, 36) << QSizeF(1200, 540) << 0.0 << 69.0 << 292.0 << 240.0;
    QTest::newRow("narrow window keeps 8 px from the right")
        << QRectF(300, 400, 36, 36) << QSizeF(600, 540) << 0.0 << 600 - 388.0 << 150.0 << 382.0;
    QTest::newRow("not laid out: fallback, 520 high")
        << QRectF() << QSizeF(1600, 900) << 0.0 << 66.0 << 450.0 << 520.0;
}

void TestShellRules::panelPlacement()
{
    QFETCH(QRectF, box);
    QFETCH(QSizeF, window);
    QFETCH(double, top);
    const std::optional<QRectF> laidOut = box.isEmpty() ? std::nullopt : std::optional(box);
    const OverlayPlacement p = SidebarRules::panelPlacement(laidOut, window, top);
    QTEST(p.left, "left");
    QTEST(p.bottom, "bottom");
    QTEST(p.maxHeight, "maxHeight");
}

// The block is 200 high and centred: (600 - 200) / 2 = 200. At 120 the same sum would be -40, so
// it is held at 0 and the block is not pushed above the top.
void TestShellRules::entryBlockTop_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("top");
    QTest::newRow("roomy") << 600.0 << 200.0;
    QTest::newRow("exactly the block") << 200.0 << 0.0;
    QTest::newRow("too short: the block starts at the top") << 120.0 << 0.0;
}

void TestShellRules::entryBlockTop()
{
    QFETCH(double, height);
    QTEST(SidebarRules::entryBlockTop(height), "top");
    QCOMPARE(SidebarRules::entryBlockHeight, 200.0);
}

void TestShellRules::updateButtonRule()
{
    UpdateService service;
    // The lambda holds the service by reference and asks it again on each call, so one expression
    // serves after every state change below.
    auto shown = [&service] {
        return SidebarRules::isUpdateButtonShown(
            service.latestVersionName(), service.state() == UpdateState::completed);
    };
    QVERIFY(!shown());
    QVERIFY(service.state() == UpdateState::idle);
    QVERIFY(service.isWindowsPlatform());
    service.setAvailable(
        {QStringLiteral("1.12.0"), QStringLiteral("Fixes"), false, QStringLiteral("41.5 MB")});
    QVERIFY(shown());
    // The version name is dereferenced only after setAvailable has supplied one; a new service may
    // have none.
    QCOMPARE(SidebarRules::updateTooltip(*service.latestVersionName()),
        QStringLiteral("Update Available (1.12.0)"));
    // A failed or running update must not take the button away; of the states set in this test,
    // completed is the one that hides it.
    for (UpdateState state : {UpdateState::downloading, UpdateState::installing, UpdateState::error,
             UpdateState::checking}) {
        service.setState(state);
        QVERIFY2(shown(), qPrintable(toString(state)));
    }
    service.setState(UpdateState::completed);
    QVERIFY(!shown());
    QCOMPARE(toString(UpdateState::completed), QStringLiteral("UpdateState.completed"));
}

// The window is centred in the work area, not in the full display: (2560 - 1920) / 2 = 320 and
// (1400 - 1080) / 2 = 160. Each side is first cut to the work area on its own, so a height of 1040
// gives y = 0 while x stays 320.
void TestShellRules::windowBounds_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QList<platform::Display>>("displays");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<QSize>("minimum");

    const platform::Display left = display(QRect(0, 0, 2560, 1440), QRect(0, 0, 2560, 1400));
    const platform::Display right
        = display(QRect(2560, 0, 1920, 1080), QRect(2560, 40, 1920, 1040));
    const platform::Display noWorkArea = display(QRect(2560, 0, 1920, 1080), QRect());
    const QSize minimum(960, 540);

    QTest::newRow("cursor on the primary display")
        << QPoint(100, 100) << QList {left, right} << QRect(320, 160, 1920, 1080) << minimum;
    QTest::newRow("cursor on the second display: its work area, which is lower than the window")
        << QPoint(3000, 500) << QList {left, right} << QRect(2560, 40, 1920, 1040) << minimum;
    QTest::newRow("cursor outside every display: the primary")
        << QPoint(-500, -500) << QList {left, right} << QRect(320, 160, 1920, 1080) << minimum;
    QTest::newRow("no work area reported: the whole display at 0, 0")
        << QPoint(3000, 500) << QList {left, noWorkArea} << QRect(0, 0, 1920, 1080) << minimum;
    QTest::newRow("a work area smaller than the window: the window fits it")
        << QPoint(10, 10) << QList {display(QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728))}
        << QRect(0, 0, 1366, 728) << minimum;
    QTest::newRow("one side smaller: only that side shrinks")
        << QPoint(10, 10) << QList {display(QRect(0, 0, 2560, 1080), QRect(0, 0, 2560, 1040))}
        << QRect(320, 0, 1920, 1040) << minimum;
    // A 1920 x 1080 display at scale factor 2 is 960 x 540 device-independent pixels; at 3 it is
    // 640 x 360, smaller than the minimum size too.
    QTest::newRow("scale factor 2")
        << QPoint(10, 10) << QList {display(QRect(0, 0, 960, 540), QRect(0, 0, 960, 540))}
        << QRect(0, 0, 960, 540) << minimum;
    // The minimum size has to shrink as well, or it would force the window beyond the 640 x 360
    // display. At factor 2 the display equals the minimum, which stays as it is.
    QTest::newRow("scale factor 3")
        << QPoint(10, 10) << QList {display(QRect(0, 0, 640, 360), QRect(0, 0, 640, 360))}
        << QRect(0, 0, 640, 360) << QSize(640, 360);
}

void TestShellRules::windowBounds()
{
    QFETCH(QPoint, cursor);
    QFETCH(QList<platform::Display>, displays);
    // The first display in a row's list is passed as the primary, so the order of the list matters
    // and it must not be empty.
    const QRect bounds = StartupWindow::centredBounds(cursor, displays, displays.first());
    QTEST(bounds, "expected");
    QTEST(StartupWindow::fittedMinimumSize(cursor, displays, displays.first()), "minimum");
    QCOMPARE(StartupWindow::size, QSize(1920, 1080));
    QCOMPARE(StartupWindow::minimumSize, QSize(960, 540));
    QCOMPARE(StartupWindow::background, QColor(7, 7, 10, 255));
    QCOMPARE(StartupWindow::title, QStringLiteral("Navro Zuzad"));
}

void TestShellRules::firebaseDuplicateApp()
{
    // The registry is shared by the whole process, so the check for no default app holds only
    // after this reset.
    FirebaseApp::resetForTests();
    QVERIFY(!FirebaseApp::app());
    FirebaseOptions options;
    options.apiKey = QStringLiteral("key-a");
    options.storageBucket = QStringLiteral("bucket");
    FirebaseApp &first = FirebaseApp::initializeApp(options);
    QCOMPARE(first.name(), QStringLiteral("[DEFAULT]"));
    // The same options again give the same app.
    options.projectId = QStringLiteral("other project, same key and bucket");
    // Addresses are compared, since equal contents would not prove that the existing app was
    // returned. The changed project id does not count as a difference.
    QCOMPARE(&FirebaseApp::initializeApp(options), &first);
    options.apiKey = QStringLiteral("key-b");
    // The bucket is unchanged and the project id was accepted above, so the new key alone causes
    // the error.
    QVERIFY_THROWS_EXCEPTION(FirebaseError, FirebaseApp::initializeApp(options));
    FirebaseApp::resetForTests();
}

// A QCoreApplication is enough here: rectangles, colours and strings are plain values that need no
// display connection. A test that creates a widget would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestShellRules)
#include "test_shell_rules.moc"
