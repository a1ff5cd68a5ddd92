// The rail's overlays with the keyboard and in small windows: Tab reaches the bell and the avatar,
// Enter opens what they open, Tab stays inside an open drawer or pop-over, Escape closes it and
// gives the focus back; the drawer stays between the title bar and the window's lower edge, above
// the page. Runs at scale 1 and (a second registration) at QT_SCALE_FACTOR=2. Screenshots go to
// $NAVRO_TEST_OUTPUT/shell/.

#include "app/core/auth/auth_session.h"
#include "app/shell/account_drawer.h"
#include "app/shell/account_drawer_menu_item.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/notifications_panel.h"
#include "app/shell/shell_content_pane.h"
#include "app/shell/shell_screens.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebar_icon_button.h"
#include "app/shell/sidebar_nav_item.h"
#include "app/shell_bindings.h"
#include "app/ui/motion_settings.h"
#include "app/ui/navigator.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/spring_hover.h"
#include "app/ui/style.h"
#include "app/ui/window_title_bar.h"
#include "app/ui/windows_page_route.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace navro;
using namespace navro::shell;
using navro::test::ShellRegistry;

namespace {

User alice()
{
    User u;
    u.id = 1;
    u.username = QStringLiteral("alice");
    u.email = QStringLiteral("alice@navro.test");
    u.xp = 5400;
    return u;
}

OAuthToken tokenFor(qint64 userId)
{
    OAuthToken token;
    token.accessToken = navro::test::standIn().issueToken(userId);
    token.refreshToken = QStringLiteral("refresh");
    token.expiresIn = 3600;
    token.issuedAt = QDateTime::currentDateTimeUtc();
    return token;
}

QString scaleSuffix()
{
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    return scale.isEmpty() ? QString() : QStringLiteral("_scale") + QString::fromLatin1(scale);
}

// The whole window, at the screen's scale.
QImage picture(QWidget *window)
{
    QCoreApplication::processEvents();
    return window->grab().toImage();
}

// A rectangle of the window in the picture's pixels.
QRect inPicture(const QImage &image, const QRect &logical)
{
    const qreal dpr = image.devicePixelRatio();
    return QRectF(QPointF(logical.topLeft()) * dpr, QSizeF(logical.size()) * dpr).toRect();
}

void saveScreenshot(const QImage &image, const QString &name)
{
    const QString dir
        = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/shell");
    QDir().mkpath(dir);
    QVERIFY(image.save(dir + QLatin1Char('/') + name + scaleSuffix() + QStringLiteral(".png")));
}

// A window holding one shell, over providers of its own, with the keyboard focus.
struct ShellWindow
{
    ShellRegistry registry;
    std::unique_ptr<AppProviders> providers = registry.providers();
    std::unique_ptr<ShellBindings> bindings;
    QWidget window;
    DesktopShell *shell = nullptr;

    explicit ShellWindow(bool signedIn, QSize size = QSize(1440, 900))
    {
        AuthSession &session = providers->authSession();
        if (session.isRestoring()) {
            QSignalSpy restored(&session, &AuthSession::restoreFinished);
            restored.wait(5000);
        }
        if (signedIn)
            session.setState(AuthState::authenticated(tokenFor(1), alice()));
        window.setPalette(QPalette(ui::style::windowBackground));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bindings = std::make_unique<ShellBindings>(*providers);
        shell = new DesktopShell(bindings->services(), new ui::ShellNavigation, 0, {}, &window);
        layout->addWidget(shell);
        window.resize(size);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        QCoreApplication::processEvents();
    }
    Sidebar *sidebar() const { return shell->sidebar(); }
    static QWidget *focus() { return QApplication::focusWidget(); }
    // Presses a key on whatever has the focus, as the keyboard does.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focus() ? focus() : &window, key, modifiers);
    }
};

} // namespace

class TestShellOverlays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabReachesBellAndAvatar();
    void drawerKeepsTheKeyboard();
    void enterOpensTheFocusedMenuItem();
    void bellPopOverWithTheKeyboard();
    void overlayOpenedByPointerTakesTheKeyboard_data();
    void overlayOpenedByPointerTakesTheKeyboard();
    void drawerStaysBelowTheTitleBar_data();
    void drawerStaysBelowTheTitleBar();
    void openCardsFollowTheWindowHeight_data();
    void openCardsFollowTheWindowHeight();
};

void TestShellOverlays::initTestCase()
{
    navro::test::standIn();
    ui::MotionSettings::instance().setAnimationsEnabled(false);
}

void TestShellOverlays::tabReachesBellAndAvatar()
{
    ShellWindow w(true);
    Sidebar *rail = w.sidebar();
    QVERIFY(rail->notificationsButton());
    // From the logo down the rail: the four entries, the bell, the avatar.
    rail->logoButton()->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.focus(), rail->logoButton());
    QList<QWidget *> expected;
    for (SidebarNavItem *item : rail->navItems())
        expected << item->hover();
    expected << rail->notificationsButton() << rail->avatarEntry();
    for (QWidget *next : expected) {
        w.press(Qt::Key_Tab);
        QCOMPARE(w.focus(), next);
    }
    // Each shows that it has the focus.
    QVERIFY(rail->avatarEntry()->focusRing()->isVisible());
    QVERIFY(!rail->notificationsButton()->focusRing()->isVisible());
    saveScreenshot(picture(&w.window), QStringLiteral("shell_avatar_focused"));
    w.press(Qt::Key_Backtab);
    QCOMPARE(w.focus(), rail->notificationsButton());
    QVERIFY(rail->notificationsButton()->focusRing()->isVisible());
}

void TestShellOverlays::drawerKeepsTheKeyboard()
{
    ShellWindow w(true);
    Sidebar *rail = w.sidebar();
    rail->avatarEntry()->setFocus(Qt::TabFocusReason);
    w.press(Qt::Key_Return);
    AccountDrawer *drawer = rail->drawer();
    QVERIFY(drawer);
    QVERIFY(drawer == w.focus() || drawer->isAncestorOf(w.focus()));

    // Tab enters the drawer and goes round its controls without leaving it.
    QSet<QWidget *> visited;
    for (int i = 0; i < 24; ++i) {
        w.press(Qt::Key_Tab);
        QVERIFY2(drawer->isAncestorOf(w.focus()),
            qPrintable(w.focus() ? w.focus()->metaObject()->className() : "no focus"));
        visited.insert(w.focus());
    }
    QVERIFY(visited.contains(drawer->userCard()));
    QVERIFY(visited.contains(drawer->signOutButton()));
    for (AccountDrawerMenuItem *item : drawer->menuItems())
        QVERIFY(visited.contains(item));
    // User card, close button, seven entries, Sign Out.
    QCOMPARE(visited.size(), 10);
    w.press(Qt::Key_Backtab);
    QVERIFY(drawer->isAncestorOf(w.focus()));
    // A focused entry is scrolled into view and ringed.
    drawer->menuItems().at(4)->setFocus(Qt::TabFocusReason);
    saveScreenshot(picture(&w.window), QStringLiteral("shell_account_drawer_focus"));

    // Escape closes it and gives the focus back to the avatar.
    w.press(Qt::Key_Escape);
    QVERIFY(!rail->drawer());
    QCOMPARE(w.focus(), rail->avatarEntry());
    // The avatar opens it again with Space.
    w.press(Qt::Key_Space);
    QVERIFY(rail->drawer());
    w.press(Qt::Key_Escape);
    QVERIFY(!rail->drawer());
}

void TestShellOverlays::enterOpensTheFocusedMenuItem()
{
    ShellWindow w(true);
    Sidebar *rail = w.sidebar();
    QStringList opened;
    w.bindings->screens().setRoute(ShellDestination::settings, [&]() -> ui::Route * {
        opened << QStringLiteral("settings");
        return ui::WindowsPageRoute::create(
            [](QWidget *parent) { return new QLabel(QStringLiteral("Settings"), parent); });
    });
    rail->toggleAccountDrawer();
    AccountDrawer *drawer = rail->drawer();
    QVERIFY(drawer);
    // Tab to "Settings", then Enter.
    for (int i = 0; i < 12 && w.focus() != drawer->menuItems().at(4); ++i)
        w.press(Qt::Key_Tab);
    QCOMPARE(w.focus(), drawer->menuItems().at(4));
    w.press(Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(!rail->drawer());
    QCOMPARE(opened, QStringList {QStringLiteral("settings")});
    QTRY_COMPARE(w.shell->navigator()->depth(), 2);

    // Enter on Sign Out signs out; the focus stays on the avatar that opened the drawer, though
    // the avatar is made anew for the signed-out user.
    rail->avatarEntry()->setFocus(Qt::TabFocusReason);
    w.press(Qt::Key_Return);
    drawer = rail->drawer();
    QVERIFY(drawer);
    for (int i = 0; i < 12 && w.focus() != drawer->signOutButton(); ++i)
        w.press(Qt::Key_Tab);
    QCOMPARE(w.focus(), drawer->signOutButton());
    w.press(Qt::Key_Return);
    QTRY_VERIFY(!rail->drawer());
    QTRY_VERIFY(!w.providers->authSession().isAuthenticated());
    QTRY_COMPARE(w.focus(), rail->avatarEntry());
    QVERIFY(rail->avatarEntry()->focusRing()->isVisible());
}

void TestShellOverlays::bellPopOverWithTheKeyboard()
{
    ShellWindow w(true);
    Sidebar *rail = w.sidebar();
    rail->notificationsButton()->setFocus(Qt::TabFocusReason);
    w.press(Qt::Key_Return);
    QWidget *panel = rail->notificationsPanel();
    QVERIFY(panel);
    QVERIFY(panel == w.focus() || panel->isAncestorOf(w.focus()));
    auto *seeAll = panel->findChild<QPushButton *>();
    QVERIFY(seeAll);
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focus(), seeAll);
    w.press(Qt::Key_Tab); // the only control: Tab stays on it
    QCOMPARE(w.focus(), seeAll);
    saveScreenshot(picture(&w.window), QStringLiteral("shell_bell_popover_focus"));
    w.press(Qt::Key_Escape);
    QTRY_VERIFY(!rail->notificationsPanel());
    QCOMPARE(w.focus(), rail->notificationsButton());

    // Enter on "See all" opens the notifications page.
    bool pushed = false;
    w.bindings->screens().setRoute(ShellDestination::notifications, [&]() -> ui::Route * {
        pushed = true;
        return ui::WindowsPageRoute::create(
            [](QWidget *parent) { return new QLabel(QStringLiteral("All"), parent); });
    });
    w.press(Qt::Key_Space);
    QVERIFY(rail->notificationsPanel());
    w.press(Qt::Key_Tab);
    w.press(Qt::Key_Return);
    QTRY_VERIFY(!rail->notificationsPanel());
    QVERIFY(pushed);

    // Signed out while the pop-over is open (the service refused the session): it goes with
    // the bell.
    rail->toggleNotificationsPanel();
    QVERIFY(rail->notificationsPanel());
    w.providers->authSession().setState(AuthState::signedOut());
    QTRY_VERIFY(!rail->notificationsPanel());
    QVERIFY(!rail->notificationsButton());
}

void TestShellOverlays::overlayOpenedByPointerTakesTheKeyboard_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("bell");
    QTest::newRow("account drawer, guest") << false << false;
    QTest::newRow("account drawer, signed in") << true << false;
    QTest::newRow("bell pop-over") << true << true;
}

// The page has the focus when the avatar or the bell is clicked: Tab then moves inside what
// opened, and Escape closes it.
void TestShellOverlays::overlayOpenedByPointerTakesTheKeyboard()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, bell);
    ShellWindow w(signedIn);
    Sidebar *rail = w.sidebar();
    const auto overlay = [&]() -> QWidget * {
        return bell ? rail->notificationsPanel() : static_cast<QWidget *>(rail->drawer());
    };
    w.shell->navigator()->setFocus();
    QWidget *trigger = bell ? static_cast<QWidget *>(rail->notificationsButton())
                            : static_cast<QWidget *>(rail->avatarEntry());
    QVERIFY(trigger);
    QTest::mouseClick(trigger, Qt::LeftButton);
    QVERIFY(overlay());
    w.press(Qt::Key_Tab);
    QVERIFY2(overlay()->isAncestorOf(w.focus()),
        qPrintable(w.focus() ? w.focus()->metaObject()->className() : "no focus"));
    w.press(Qt::Key_Escape);
    QTRY_VERIFY(!overlay());
}

void TestShellOverlays::openCardsFollowTheWindowHeight_data()
{
    QTest::addColumn<bool>("drawer"); // else the notifications pop-over
    QTest::addColumn<QSize>("opened");
    QTest::addColumn<QSize>("resized");
    QTest::newRow("drawer, maximised then restored")
        << true << QSize(1920, 1080) << QSize(960, 540);
    QTest::newRow("drawer, small then maximised") << true << QSize(960, 540) << QSize(1920, 1080);
    QTest::newRow("pop-over, maximised then restored")
        << false << QSize(1920, 1080) << QSize(960, 540);
}

// A card left open while the window changes height keeps its place and stays below the title
// bar and inside the window.
void TestShellOverlays::openCardsFollowTheWindowHeight()
{
    QFETCH(bool, drawer);
    QFETCH(QSize, opened);
    QFETCH(QSize, resized);
    ShellWindow w(true, opened);
    Sidebar *rail = w.sidebar();
    QWidget *card = nullptr;
    if (drawer) {
        rail->toggleAccountDrawer();
        QVERIFY(rail->drawer());
        card = rail->drawer()->card();
    } else {
        rail->toggleNotificationsPanel();
        auto *panel = qobject_cast<NotificationsPanel *>(rail->notificationsPanel());
        QVERIFY(panel);
        card = panel->card();
    }
    QVERIFY(card);
    QCoreApplication::processEvents();
    const int leftBefore = card->mapTo(&w.window, QPoint(0, 0)).x();
    w.window.resize(resized);
    QTRY_COMPARE(w.window.size(), resized);
    QCoreApplication::processEvents();
    const int titleBottom
        = w.shell->titleBar()->mapTo(&w.window, QPoint(0, 0)).y() + w.shell->titleBar()->height();
    const QRect shown(card->mapTo(&w.window, QPoint(0, 0)), card->size());
    QVERIFY2(shown.top() >= titleBottom + 8,
        qPrintable(
            QStringLiteral("card top %1, title bar ends at %2").arg(shown.top()).arg(titleBottom)));
    QVERIFY(QRect(QPoint(0, 0), resized).contains(shown));
    QCOMPARE(shown.left(), leftBefore);
}

void TestShellOverlays::drawerStaysBelowTheTitleBar_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("960 x 540, signed in") << QSize(960, 540) << true;
    QTest::newRow("960 x 540, guest") << QSize(960, 540) << false;
    QTest::newRow("1000 x 330, signed in") << QSize(1000, 330) << true;
    QTest::newRow("1440 x 900, signed in") << QSize(1440, 900) << true;
}

void TestShellOverlays::drawerStaysBelowTheTitleBar()
{
    QFETCH(QSize, size);
    QFETCH(bool, signedIn);
    ShellWindow w(signedIn, size);
    Sidebar *rail = w.sidebar();
    QCOMPARE(w.window.size(), size);
    const QImage before = picture(&w.window);
    rail->toggleAccountDrawer();
    AccountDrawer *drawer = rail->drawer();
    QVERIFY(drawer);
    QCoreApplication::processEvents();

    const int titleBottom
        = w.shell->titleBar()->mapTo(&w.window, QPoint(0, 0)).y() + w.shell->titleBar()->height();
    QCOMPARE(rail->titleBarBottom(), double(titleBottom));
    const QRect card(drawer->card()->mapTo(&w.window, QPoint(0, 0)), drawer->card()->size());
    QVERIFY2(card.top() >= titleBottom + 8,
        qPrintable(
            QStringLiteral("card top %1, title bar ends at %2").arg(card.top()).arg(titleBottom)));
    QVERIFY(card.bottom() < size.height() - 8);
    QVERIFY(QRect(QPoint(0, 0), size).contains(card));
    // The user card is whole; the list takes what remains (and scrolls when short).
    QVERIFY(drawer->userCard()->height() >= drawer->userCard()->sizeHint().height());
    QVERIFY(drawer->menuArea()->height() > 0);
    // Where the window leaves it room the card is as tall as its list (rows that took a second
    // subtitle line included): the list does not scroll.
    if (size.height() >= 900)
        QTRY_COMPARE(drawer->menuArea()->verticalScrollBar()->maximum(), 0);

    // The title bar is painted as before the drawer opened.
    const QImage open = picture(&w.window);
    const QRect title = inPicture(open, QRect(0, 0, size.width(), titleBottom));
    QCOMPARE(open.copy(title), before.copy(title));

    // Above the page: whatever is at a point of the card is the drawer's.
    const QPoint inList = drawer->menuArea()->mapTo(&w.window, QPoint(40, 20));
    QWidget *hit = w.window.childAt(inList);
    QVERIFY(hit && (hit == drawer || drawer->isAncestorOf(hit)));

    // Nothing of the page shows through the card, not even a page painted all white.
    const QRect inner = inPicture(open, card.adjusted(18, 18, -18, -18));
    auto *bright = new QWidget(w.shell->contentPane());
    bright->setAutoFillBackground(true);
    bright->setPalette(QPalette(Qt::white));
    bright->setGeometry(w.shell->contentPane()->rect());
    bright->show();
    const QImage overBright = picture(&w.window);
    delete bright;
    saveScreenshot(overBright, QStringLiteral("shell_drawer_over_bright_page"));
    QCOMPARE(overBright.copy(inner), open.copy(inner));

    saveScreenshot(open,
        QStringLiteral("shell_drawer_%1x%2_%3")
            .arg(size.width())
            .arg(size.height())
            .arg(signedIn ? QStringLiteral("signed_in") : QStringLiteral("guest")));
}

QTEST_MAIN(TestShellOverlays)
#include "test_shell_overlays.moc"
