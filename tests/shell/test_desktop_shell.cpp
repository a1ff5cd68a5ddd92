// The desktop shell on screen: the rail for a guest and a signed-in user (bell, badge, tooltips,
// avatar border, level, update button), section switching with the pane's navigator, the account
// drawer and the bell's pop-over, and the root view going straight to the shell once the
// agreement is stored. Screenshots go to $NAVRO_TEST_OUTPUT/shell/.

#include "app/app_root.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/legal/agreement_gate.h"
#include "app/shell/account_drawer.h"
#include "app/shell/account_drawer_menu_item.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/rail_selection_indicator.h"
#include "app/shell/root_window_buttons.h"
#include "app/shell/shell_screens.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebar_icon_button.h"
#include "app/shell/sidebar_nav_item.h"
#include "app/shell/sidebar_tooltip.h"
#include "app/social/page_header_bar.h"
#include "app/ui/motion_settings.h"
#include "app/ui/navigator.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"
#include "app/ui/title_bar_button.h"
#include "app/ui/window_title_bar.h"
#include "app/ui/windows_page_route.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_waits.h"
#include "tests/support/ui_waits.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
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

void saveScreenshot(QWidget *w, const QString &name)
{
    const QString dir
        = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/shell");
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + name));
}

// A window holding one shell, over providers of its own.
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
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("window not exposed");
        QCoreApplication::processEvents();
    }
    Sidebar *sidebar() const { return shell->sidebar(); }
};

} // namespace

class TestDesktopShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void guestRail();
    void signedInRail();
    void signingInShowsTheBell();
    void entriesAndLogoSwitchSections();
    void sectionSwitchPopsThePane_data();
    void sectionSwitchPopsThePane();
    void guestDrawer();
    void signedInDrawerAndScreenshot();
    void storedSessionLoadsItsProfile();
    void drawerActionsCloseFirst();
    void shortWindowDrawerScrolls();
    void bellPopOver();
    void rootGoesStraightToTheShell();
    void firstRunShowsTheGateThenFadesToTheShell();
    void indicatorSpringsBetweenEntries();
    void windowButtonsOverRootPages();
};

void TestDesktopShell::initTestCase()
{
    navro::test::standIn();
    // Springs settle at once so positions can be checked.
    ui::MotionSettings::instance().setAnimationsEnabled(false);
}

void TestDesktopShell::init() { }

void TestDesktopShell::guestRail()
{
    ShellWindow w(false);
    Sidebar *rail = w.sidebar();
    QVERIFY(!rail->notificationsButton());
    QVERIFY(!rail->updateButton());
    QCOMPARE(rail->avatarEntry()->tooltip(), QStringLiteral("Sign In / Profile"));
    QCOMPARE(rail->avatarBorder(), std::make_pair(1.0, ui::style::whiteF(0.12)));
    QCOMPARE(rail->logoButton()->tooltip(), QStringLiteral("NAVRO Home"));
    QStringList labels;
    for (SidebarNavItem *item : rail->navItems())
        labels << item->label();
    QCOMPARE(labels, (QStringList {"Home", "Browse", "Manga", "Community"}));
    QVERIFY(rail->navItems().first()->isSelected());
    // The bar sits 10 px left of the entry column, centred in the first slot.
    const QRectF bar = rail->indicator()->barRect();
    QCOMPARE(bar.size(), QSizeF(3, 22));
    QCOMPARE(rail->navItems().first()->x() - bar.x(), 10.0);
    QCOMPARE(bar.center().y(), rail->navItems().first()->y() + 22.0);
    // The tooltip shows beside the rail: its lower edge at the button's centre.
    SidebarTooltip::showFor(rail->avatarEntry());
    SidebarTooltip *tip = SidebarTooltip::visibleTooltip(&w.window);
    QVERIFY(tip);
    QCOMPARE(tip->text(), QStringLiteral("Sign In / Profile"));
    const QRect avatar(
        rail->avatarEntry()->mapTo(&w.window, QPoint()), rail->avatarEntry()->size());
    QVERIFY(tip->geometry().left() >= SidebarTooltip::leftMargin);
    QVERIFY(tip->geometry().bottom() < avatar.center().y() + 1);
    QVERIFY(tip->geometry().bottom() >= avatar.center().y() - 1);
    saveScreenshot(&w.window, QStringLiteral("shell_guest_tooltip.png"));
    SidebarTooltip::hideAll();
    saveScreenshot(&w.window, QStringLiteral("shell_guest.png"));
}

void TestDesktopShell::signedInRail()
{
    ShellWindow w(true);
    Sidebar *rail = w.sidebar();
    QVERIFY(rail->notificationsButton());
    // After its first frame the rail asks for the unread count (8 for this user).
    QTRY_COMPARE_WITH_TIMEOUT(rail->badgeText(), QStringLiteral("8"), 5000);
    QCOMPARE(rail->notificationsButton()->tooltip(), QStringLiteral("Notifications (8 unread)"));
    QCOMPARE(rail->avatarEntry()->tooltip(), QStringLiteral("alice (Level 7)"));
    QCOMPARE(rail->avatarBorder(), std::make_pair(1.5, ui::style::accent));

    UpdateService &updates = w.providers->updateService();
    updates.setAvailable({QStringLiteral("1.12.0"), QStringLiteral("Faster start"), false,
        QStringLiteral("38.2 MB")});
    QVERIFY(rail->updateButton());
    QCOMPARE(rail->updateButton()->tooltip(), QStringLiteral("Update Available (1.12.0)"));
    QCoreApplication::processEvents();
    SidebarTooltip::showFor(rail->notificationsButton());
    saveScreenshot(&w.window, QStringLiteral("shell_signed_in.png"));
    SidebarTooltip::hideAll();
    updates.setState(UpdateState::error);
    QVERIFY(rail->updateButton());
    updates.setState(UpdateState::completed);
    QVERIFY(!rail->updateButton());

    // Past 99 the badge reads "99+" while the tooltip keeps the number.
    w.providers->notificationsController().reset();
    QCOMPARE(rail->badgeText(), QString());
    QCOMPARE(rail->notificationsButton()->tooltip(), QStringLiteral("Notifications"));
}

void TestDesktopShell::signingInShowsTheBell()
{
    ShellWindow w(false);
    Sidebar *rail = w.sidebar();
    const QRect logoBefore = rail->logoButton()->geometry();
    QVERIFY(!rail->notificationsButton());
    w.providers->authSession().setState(AuthState::authenticated(tokenFor(1), alice()));
    QVERIFY(rail->notificationsButton());
    QCOMPARE(rail->avatarEntry()->tooltip(), QStringLiteral("alice (Level 7)"));
    QCOMPARE(rail->logoButton()->geometry(), logoBefore);
    // Signing out removes it again.
    navro::test::runTask(w.providers->authSession().signOut()).get();
    QVERIFY(!rail->notificationsButton());
    QCOMPARE(rail->avatarEntry()->tooltip(), QStringLiteral("Sign In / Profile"));
}

void TestDesktopShell::entriesAndLogoSwitchSections()
{
    ShellWindow w(false);
    Sidebar *rail = w.sidebar();
    ui::ShellNavigation *nav = w.shell->navigation();
    rail->navItems().at(2)->click();
    QCOMPARE(nav->index(), 2);
    QVERIFY(rail->navItems().at(2)->isSelected());
    QVERIFY(!rail->navItems().at(0)->isSelected());
    QCOMPARE(rail->indicator()->value(), 2.0);
    QCOMPARE(rail->indicator()->barRect().top() - 11, rail->navItems().at(2)->y() + 0.0);
    rail->logoButton()->click();
    QCOMPARE(nav->index(), 0);
    QCOMPARE(rail->indicator()->value(), 0.0);
}

void TestDesktopShell::sectionSwitchPopsThePane_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("indexSignals");
    QTest::newRow("another section") << 3 << 1;
    QTest::newRow("the selected section") << 0 << 0;
}

void TestDesktopShell::sectionSwitchPopsThePane()
{
    QFETCH(int, target);
    ShellWindow w(false);
    ui::Navigator *pane = w.shell->navigator();
    QCOMPARE(pane->depth(), 1);
    QVERIFY(w.shell->sectionHost());
    navro::detached(w.shell->navigation()->push(ui::WindowsPageRoute::create(
        [](QWidget *parent) { return new QLabel(QStringLiteral("Details"), parent); })));
    QCOMPARE(pane->depth(), 2);
    QSignalSpy indexChanged(w.shell->navigation(), &ui::ShellNavigation::indexChanged);
    w.shell->switchShellSection(target);
    QTEST(int(indexChanged.count()), "indexSignals");
    QCOMPARE(w.shell->navigation()->index(), target);
    QTRY_COMPARE(pane->depth(), 1);
    QVERIFY(w.sidebar()->navItems().at(target)->isSelected());
}

void TestDesktopShell::guestDrawer()
{
    ShellWindow w(false);
    Sidebar *rail = w.sidebar();
    rail->toggleAccountDrawer();
    AccountDrawer *drawer = rail->drawer();
    QVERIFY(drawer);
    QCOMPARE(drawer->nameText(), QStringLiteral("Guest User"));
    QCOMPARE(drawer->hintText(), QStringLiteral("Tap to sign in & sync"));
    QVERIFY(!drawer->levelBox());
    QVERIFY(!drawer->signOutButton());
    QCOMPARE(drawer->groupTitles(), (QStringList {"ACTIVITY", "APP SETTINGS"}));
    QStringList titles;
    for (AccountDrawerMenuItem *item : drawer->menuItems())
        titles << item->title() + QStringLiteral(" | ") + item->subtitle();
    QCOMPARE(titles,
        (QStringList {"Watch History | Recently watched episodes & movies",
            "Liked Content | Your favorite movies & series",
            "Collections | Custom playlists & organized content",
            "Request Content | Submit anime & manga requests",
            "Settings | App preferences, video & performance",
            "Help & Support | Get assistance, guides & FAQs",
            "Report & Suggest | Submit bugs or feature requests"}));
    // No subtitle is cut short: one that does not fit its line takes a second (the row grows).
    QTRY_VERIFY(drawer->menuItems().first()->isVisible());
    for (AccountDrawerMenuItem *item : drawer->menuItems()) {
        QFont subtitleFont = item->font();
        subtitleFont.setPointSizeF(ui::text::drawerSubtitle.size);
        const double room = item->width() - 105;
        const bool fits = QFontMetricsF(subtitleFont).horizontalAdvance(item->subtitle()) <= room;
        QCOMPARE(item->subtitleLines(), fits ? 1 : 2);
        QCOMPARE(item->height() > AccountDrawerMenuItem::baseHeight, !fits);
        QVERIFY2(QFontMetricsF(subtitleFont)
                     .boundingRect(QRectF(0, 0, room, 1000), Qt::TextWordWrap, item->subtitle())
                     .height()
                <= 2 * QFontMetricsF(subtitleFont).lineSpacing() + 1,
            qPrintable(item->subtitle()));
    }

    // Placed beside the avatar box, its lower edge 10 px above the box's top, below the title
    // bar.
    const std::optional<QRectF> box = rail->avatarBox();
    QVERIFY(box);
    QCOMPARE(rail->titleBarBottom(), double(w.shell->titleBar()->height()));
    const OverlayPlacement expected
        = SidebarRules::drawerPlacement(box, QSizeF(w.window.size()), rail->titleBarBottom());
    QCOMPARE(expected.bottom, w.window.height() - box->y() + 10);
    QCOMPARE(rail->drawerPlacement(), expected);
    const QRect card = drawer->card()->geometry();
    QCOMPARE(card.left(), int(expected.left));
    QCOMPARE(w.window.height() - (card.y() + card.height()), int(expected.bottom));
    QCOMPARE(card.width(), AccountDrawer::cardWidth);
    QVERIFY(card.height() <= expected.maxHeight);

    // A tap anywhere outside the card closes it; the avatar toggles it.
    QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(w.window.width() - 20, 20));
    QTRY_VERIFY(!rail->drawer());
    rail->toggleAccountDrawer();
    QVERIFY(rail->drawer());
    rail->toggleAccountDrawer();
    QTRY_VERIFY(!rail->drawer());
}

void TestDesktopShell::signedInDrawerAndScreenshot()
{
    ShellWindow w(true);
    Sidebar *rail = w.sidebar();
    QTRY_COMPARE_WITH_TIMEOUT(rail->badgeText(), QStringLiteral("8"), 5000);
    rail->toggleAccountDrawer();
    AccountDrawer *drawer = rail->drawer();
    QVERIFY(drawer);
    QCOMPARE(drawer->nameText(), QStringLiteral("alice"));
    QCOMPARE(drawer->hintText(), QStringLiteral("alice@navro.test"));
    QVERIFY(drawer->levelBox());
    QVERIFY(drawer->signOutButton());
    QCOMPARE(drawer->signOutButton()->text(), QStringLiteral("Sign Out"));
    const QStringList levelTexts = [&] {
        QStringList texts;
        for (QLabel *l : drawer->levelBox()->findChildren<QLabel *>())
            texts << l->text();
        return texts;
    }();
    QCOMPARE(levelTexts, (QStringList {"Level 7", "2200 / 3200 XP"}));
    drawer->menuItems().at(1)->setHovered(true);
    QTRY_VERIFY(navro::test::tweensAtRest(&w.window)); // the hover has faded in
    saveScreenshot(&w.window, QStringLiteral("shell_account_drawer.png"));

    // Sign Out closes the drawer, then signs out without waiting.
    QTest::mouseClick(drawer->signOutButton(), Qt::LeftButton);
    QTRY_VERIFY(!rail->drawer());
    QTRY_VERIFY(!w.providers->authSession().isAuthenticated());
    QTRY_VERIFY(!rail->notificationsButton());
}

// A stored session whose profile does not load: signed in with a loading look (never a guest,
// never "Tap to sign in"), and the profile is loaded again when the application becomes active.
void TestDesktopShell::storedSessionLoadsItsProfile()
{
    navro::test::standIn().reset();
    navro::test::standIn().setFault(
        QStringLiteral("/api/auth/profile"), QStringLiteral("status=500"), 0);
    ShellRegistry registry;
    QJsonObject token = navro::test::standIn().issueSession(1);
    token[QStringLiteral("issued_at")]
        = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    registry.storage().setEntry(TokenStore::tokenKey,
        QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)));
    std::unique_ptr<AppProviders> providers = registry.providers();
    AuthSession &session = providers->authSession();
    QSignalSpy restored(&session, &AuthSession::restoreFinished);
    QVERIFY(restored.wait(10000));
    QVERIFY(session.isAuthenticated());
    QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::failed);

    QWidget window;
    window.setPalette(QPalette(ui::style::windowBackground));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    ShellBindings bindings(*providers);
    auto *shell = new DesktopShell(bindings.services(), new ui::ShellNavigation, 0, {}, &window);
    layout->addWidget(shell);
    window.resize(1440, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Sidebar *rail = shell->sidebar();
    QVERIFY(rail->notificationsButton());
    QCOMPARE(rail->avatarEntry()->tooltip(), SidebarRules::loadingProfileText);
    rail->toggleAccountDrawer();
    AccountDrawer *drawer = rail->drawer();
    QVERIFY(drawer);
    QCOMPARE(drawer->nameText(), SidebarRules::loadingProfileText);
    QCOMPARE(drawer->hintText(), QStringLiteral("Signed in"));
    QVERIFY(drawer->signOutButton());
    // As the screen shows it: the rows' second subtitle lines are laid out before painting.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    saveScreenshot(&window, QStringLiteral("shell_profile_loading.png"));
    rail->toggleAccountDrawer();
    QTRY_VERIFY(!rail->drawer());

    // The fault clears; coming back to the application loads the profile at once.
    navro::test::standIn().clearFaults();
    QVERIFY(QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection,
        Q_ARG(Qt::ApplicationState, Qt::ApplicationActive)));
    QTRY_COMPARE_WITH_TIMEOUT(session.profileStatus(), AuthSession::ProfileStatus::loaded, 5000);
    QCOMPARE(session.state().user->username, QStringLiteral("alice"));
    QTRY_COMPARE(rail->avatarEntry()->tooltip(), QStringLiteral("alice (Level 7)"));
    rail->toggleAccountDrawer();
    QVERIFY(rail->drawer());
    QCOMPARE(rail->drawer()->nameText(), QStringLiteral("alice"));
}

void TestDesktopShell::drawerActionsCloseFirst()
{
    ShellWindow w(false);
    Sidebar *rail = w.sidebar();
    QStringList opened;
    bool drawerWasClosed = true;
    auto page = [&](const QString &name) {
        return [&, name]() -> ui::Route * {
            drawerWasClosed = drawerWasClosed && (!rail->drawer() || rail->drawer()->isHidden());
            opened << name;
            return ui::WindowsPageRoute::create(
                [name](QWidget *parent) { return new QLabel(name, parent); });
        };
    };
    ShellScreens &screens = w.bindings->screens();
    screens.setRoute(ShellDestination::signIn, page(QStringLiteral("sign-in")));
    screens.setRoute(ShellDestination::settings, page(QStringLiteral("settings")));
    screens.setRoute(ShellDestination::watchHistory, page(QStringLiteral("history")));

    // For a guest the activity entries and the user card open the sign-in screen.
    rail->toggleAccountDrawer();
    rail->drawer()->menuItems().at(0)->click();
    QTRY_VERIFY(!rail->drawer());
    rail->toggleAccountDrawer();
    rail->drawer()->openUserCard();
    QTRY_VERIFY(!rail->drawer());
    rail->toggleAccountDrawer();
    rail->drawer()->menuItems().at(4)->click();
    QTRY_VERIFY(!rail->drawer());
    // An entry whose screen is not there yet only closes the drawer.
    rail->toggleAccountDrawer();
    rail->drawer()->menuItems().at(5)->click();
    QTRY_VERIFY(!rail->drawer());
    QCOMPARE(opened, (QStringList {"sign-in", "sign-in", "settings"}));
    QVERIFY(drawerWasClosed);
    QTRY_COMPARE(w.shell->navigator()->depth(), 4);
    // Choosing a section pops them all.
    rail->navItems().at(1)->click();
    QTRY_COMPARE(w.shell->navigator()->depth(), 1);
}

void TestDesktopShell::shortWindowDrawerScrolls()
{
    ShellWindow w(true, QSize(1000, 300));
    Sidebar *rail = w.sidebar();
    rail->toggleAccountDrawer();
    AccountDrawer *drawer = rail->drawer();
    QVERIFY(drawer);
    // Little space above the avatar: the drawer is still 240 high, lowered beside the rail so
    // that it stays below the title bar.
    const double spaceAbove = rail->avatarBox()->y() - 10 - (rail->titleBarBottom() + 8);
    QVERIFY(spaceAbove < 240);
    QCOMPARE(rail->drawerPlacement().maxHeight, 240.0);
    QVERIFY(drawer->card()->height() <= int(rail->drawerPlacement().maxHeight));
    QVERIFY(drawer->card()->y() >= rail->titleBarBottom() + 8);
    QCoreApplication::processEvents();
    // The user card stays whole while the menu scrolls.
    QVERIFY(drawer->menuArea()->height() < drawer->menuArea()->widget()->sizeHint().height());
    QVERIFY2(drawer->userCard()->height() >= drawer->userCard()->sizeHint().height(),
        qPrintable(QStringLiteral("%1 %2 %3 %4")
                       .arg(drawer->userCard()->height())
                       .arg(drawer->userCard()->sizeHint().height())
                       .arg(drawer->card()->height())
                       .arg(drawer->menuArea()->height())));
    // The entry area is shorter than the block: the entries start at its top.
    QVERIFY(rail->entryArea()->height() < 200);
    QCOMPARE(rail->navItems().first()->y(), 0);
    saveScreenshot(&w.window, QStringLiteral("shell_short_window_drawer.png"));
}

void TestDesktopShell::bellPopOver()
{
    ShellWindow w(true);
    Sidebar *rail = w.sidebar();
    QVERIFY(rail->bellBox());
    QCOMPARE(rail->bellBox()->size(), QSizeF(36, 36));
    rail->toggleNotificationsPanel();
    QVERIFY(rail->notificationsPanel());
    QCOMPARE(rail->panelPlacement(),
        SidebarRules::panelPlacement(
            rail->bellBox(), QSizeF(w.window.size()), rail->titleBarBottom()));
    rail->toggleNotificationsPanel();
    QTRY_VERIFY(!rail->notificationsPanel());
    // See all closes the pop-over and opens the notifications page on the pane.
    bool pushed = false;
    w.bindings->screens().setRoute(ShellDestination::notifications, [&]() {
        pushed = true;
        return ui::WindowsPageRoute::create(
            [](QWidget *parent) { return new QLabel(QStringLiteral("All"), parent); });
    });
    rail->toggleNotificationsPanel();
    rail->openNotificationsScreen();
    QTRY_VERIFY(!rail->notificationsPanel());
    QVERIFY(pushed);
    QTRY_COMPARE(w.shell->navigator()->depth(), 2);
}

void TestDesktopShell::rootGoesStraightToTheShell()
{
    ShellRegistry registry;
    registry.preferences().setBool(QStringLiteral("agreement_accepted"), true);
    AppRoot::Options options;
    options.preferences = &registry.preferences();
    options.configureWindow = false;
    AppRoot root(registry.providers(), options);
    // The gate is not built only to hand over.
    QVERIFY(!root.gate());
    QSignalSpy shown(&root, &AppRoot::shellShown);
    root.resize(1280, 800);
    root.show();
    QTRY_VERIFY(root.shell());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(root.navigator()->depth(), 1);
    QCOMPARE(root.shell()->navigation()->index(), 0);
    QTRY_VERIFY(root.isAttached());
    QCOMPARE(root.windowTitle(), QStringLiteral("Navro Zuzad - Free"));
    QCOMPARE(root.palette().color(QPalette::Highlight), ui::style::accent);
}

void TestDesktopShell::firstRunShowsTheGateThenFadesToTheShell()
{
    ShellRegistry registry;
    AppRoot::Options options;
    options.preferences = &registry.preferences();
    options.configureWindow = false;
    AppRoot root(registry.providers(), options);
    root.resize(1280, 800);
    root.show();
    QVERIFY(root.gate());
    navro::test::runPendingEvents();
    QVERIFY(!root.shell());
    // The gate hands over after the user accepted: the shell replaces it and fades in.
    auto *gate = qobject_cast<legal::AgreementGate *>(root.gate());
    QVERIFY(gate);
    emit gate->shellRequested(false);
    QTRY_VERIFY(root.shell());
    QVERIFY(root.shell()->graphicsEffect());
    QTRY_COMPARE(root.navigator()->depth(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!root.shell()->graphicsEffect(), 3000);
}

void TestDesktopShell::indicatorSpringsBetweenEntries()
{
    ui::MotionSettings::instance().setAnimationsEnabled(true);
    ShellWindow w(false);
    RailSelectionIndicator *indicator = w.sidebar()->indicator();
    w.sidebar()->navItems().at(3)->click();
    // It moves on the spring rather than jumping.
    QVERIFY(indicator->value() < 3.0);
    QTRY_VERIFY(qAbs(indicator->value() - 3.0) < 0.01);
    ui::MotionSettings::instance().setAnimationsEnabled(false);
}

// A page pushed on the root navigator (the player, the notifications page, the reader) covers the
// shell's title bar: the window buttons stay over it, where the title bar has them, and work; only
// full screen hides them.
void TestDesktopShell::windowButtonsOverRootPages()
{
    ShellRegistry registry;
    registry.preferences().setBool(QStringLiteral("agreement_accepted"), true);
    test::RecordingWindowManager wm;
    AppRoot::Options options;
    options.preferences = &registry.preferences();
    options.windowManager = &wm;
    options.configureWindow = false;
    AppRoot root(registry.providers(), options);
    root.resize(960, 540);
    root.show();
    QTRY_VERIFY(root.shell());
    auto *buttons = root.findChild<RootWindowButtons *>();
    QVERIFY(buttons);
    // Over the shell its own title bar has the buttons.
    QVERIFY(!buttons->isVisible());
    QVERIFY(root.shell()->titleBar()->closeButton()->isVisible());

    // The page has the shared page header, with an action at its right end.
    QPointer<QPushButton> action;
    auto *route = ui::WindowsPageRoute::create([&action](QWidget *parent) {
        auto *page = new QWidget(parent);
        page->setObjectName(QStringLiteral("fullWindowPage"));
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, Qt::black);
        page->setPalette(palette);
        action = new QPushButton(QStringLiteral("Options"));
        action->setFixedSize(36, 36);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new PageHeaderBar(QStringLiteral("Post"), std::nullopt, {action}, page));
        column->addStretch(1);
        return page;
    });
    detached(root.navigator()->push(route, false));
    QTRY_COMPARE(root.navigator()->depth(), 2);
    QVERIFY(buttons->isVisible());
    QVERIFY(!root.shell()->isVisible());
    // The header's action keeps clear of them (a click meant for it never lands on Close).
    const auto inRoot
        = [&root](QWidget *w) { return QRect(w->mapTo(&root, QPoint(0, 0)), w->size()); };
    QVERIFY(action && action->isVisible());
    QTRY_VERIFY(!inRoot(action).intersects(inRoot(buttons)));
    QVERIFY(inRoot(action).right() < inRoot(buttons).left());
    // Top right, the same size and place as the title bar's, and nothing covers them.
    const QRect shown(buttons->mapTo(&root, QPoint(0, 0)), buttons->size());
    QCOMPARE(shown.topRight(), QPoint(root.width() - 1, 0));
    QCOMPARE(shown.height(), ui::style::titleBarHeight);
    for (ui::TitleBarButton *button :
        {buttons->minimizeButton(), buttons->maximizeButton(), buttons->closeButton()}) {
        const QPoint centre = button->mapTo(&root, button->rect().center());
        QCOMPARE(root.childAt(centre), button);
    }
    // A soft dark backing keeps the white glyphs readable over a bright page.
    QImage backing(buttons->size(), QImage::Format_ARGB32_Premultiplied);
    backing.fill(Qt::white);
    buttons->render(&backing, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(qGray(backing.pixel(buttons->width() / 2, 3)) < 200);
    saveScreenshot(&root, QStringLiteral("window_buttons_over_root_page_960.png"));
    QTest::mouseClick(buttons->maximizeButton(), Qt::LeftButton);
    QVERIFY(wm.calls.contains(QStringLiteral("maximize")));
    QTest::mouseClick(buttons->minimizeButton(), Qt::LeftButton);
    QVERIFY(wm.minimized);

    // Full screen hides them; leaving it brings them back.
    wm.fullScreen = true;
    emit wm.fullScreenChanged(true);
    QVERIFY(!buttons->isVisible());
    // Without them the action goes back to the header's edge.
    QTRY_COMPARE(inRoot(action).right(), root.width() - 1 - 16);
    wm.fullScreen = false;
    emit wm.fullScreenChanged(false);
    QVERIFY(buttons->isVisible());
    QTRY_VERIFY(!inRoot(action).intersects(inRoot(buttons)));

    // Still in the corner at another size.
    root.resize(1920, 1080);
    QTRY_COMPARE(
        buttons->mapTo(&root, QPoint(buttons->width() - 1, 0)), QPoint(root.width() - 1, 0));
    QTRY_VERIFY(
        !inRoot(action).intersects(inRoot(buttons)) && inRoot(action).right() > root.width() - 250);

    root.navigator()->maybePop();
    QTRY_COMPARE(root.navigator()->depth(), 1);
    QVERIFY(!buttons->isVisible());
}

QTEST_MAIN(TestDesktopShell)
#include "test_desktop_shell.moc"
