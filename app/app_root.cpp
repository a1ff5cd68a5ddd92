#include "app/app_root.h"

#include "app/app_providers.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/common/log.h"
#include "app/legal/agreement_gate.h"
#include "app/legal/agreement_store.h"
#include "app/manga/manga_reader_services.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/screen_geometry.h"
#include "app/platform/window_manager.h"
#include "app/playback/playback_launcher.h"
#include "app/player_services.h"
#include "app/presence/discord_presence_service.h"
#include "app/presence/status_activity.h"
#include "app/shell/app_theme.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/root_window_buttons.h"
#include "app/social/notification_service.h"
#include "app/social/notifications_controller.h"
#include "app/startup_window.h"
#include "app/ui/motion_settings.h"
#include "app/ui/navigator.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/toast_service.h"
#include "app/update/update_manager.h"

#include <QEvent>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::shell {

namespace {

QCoro::Task<void> runWindowSetUp(
    QPointer<platform::WindowManager> window, const platform::ScreenGeometry *screens)
{
    try {
        if (window && screens)
            co_await StartupWindow::configure(*window, *screens);
    } catch (const std::exception &error) {
        // A failing window layer ends only the window set-up; the window, which the set-up was to
        // show, is still shown.
        navro::log(
            "AppRoot", QStringLiteral("window set-up failed: ") + QString::fromUtf8(error.what()));
        try {
            if (window && !window->isVisible())
                window->show();
        } catch (...) { }
    }
}

// Starts rich presence; once it has connected (or failed to), tells it who is signed in and
// publishes the default presence.
QCoro::Task<void> runPresenceStart(QPointer<AppRoot> root)
{
    presence::DiscordPresenceService &presence = presence::DiscordPresenceService::instance();
    try {
        co_await presence.start();
    } catch (...) {
        // Presence keeps its failures to itself; without a client id it stays unconnected.
        co_return;
    }
    if (!root)
        co_return;
    root->presenceStarted();
    co_await presence.showDefaultPresence();
}

} // namespace

std::shared_ptr<ui::NavigatorKey> rootNavigatorKey()
{
    static const std::shared_ptr<ui::NavigatorKey> key = ui::NavigatorKey::create();
    return key;
}

AppRoot::AppRoot(std::unique_ptr<AppProviders> providers, Options options, QWidget *parent)
    : QWidget(parent)
    , m_providers(std::move(providers))
    , m_options(options)
{
    setObjectName(QStringLiteral("appRoot"));
    setWindowTitle(frameTitle);
    // The one supported locale.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    AppTheme::apply(this);
    if (!m_options.preferences && platform::hasRegistry())
        m_options.preferences = &platform::registry().preferences();
    if (!m_options.windowManager && platform::hasRegistry()
        && platform::registry().hasWindowManager())
        m_options.windowManager = &platform::registry().windowManager();
    if (!m_options.screens && platform::hasRegistry()
        && platform::registry().isRegistered(platform::PluginKind::ScreenGeometry)) {
        try {
            m_options.screens = &platform::registry().screenGeometry();
        } catch (...) { }
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new ui::Navigator(this, rootNavigatorKey());
    layout->addWidget(m_navigator);
    // Pages pushed here cover the title bar; the window buttons stay over them.
    new RootWindowButtons(m_navigator, this, m_options.windowManager);

    // A user who accepted the agreement before goes straight to the shell: the gate would only
    // show its loading view until it handed over.
    if (m_options.preferences
        && legal::AgreementStore(*m_options.preferences).readAgreementAccepted())
        QTimer::singleShot(0, this, [this] { openShell(true); });
    else
        pushGate();

    QTimer::singleShot(0, this, &AppRoot::start);
}

void AppRoot::pushGate()
{
    QPointer<AppRoot> self(this);
    auto *gateRoute = new ui::Route([self](QWidget *parent) -> QWidget * {
        if (!self || !self->m_options.preferences)
            return new QWidget(parent);
        auto *gate = new legal::AgreementGate(*self->m_options.preferences, nullptr, parent);
        self->m_gate = gate;
        connect(gate, &legal::AgreementGate::shellRequested, self, [self](bool immediate) {
            if (self)
                self->openShell(immediate);
        });
        return gate;
    });
    detached(m_navigator->push(gateRoute, false));
}

AppRoot::~AppRoot()
{
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    detached(presence::DiscordPresenceService::instance().shutdown());
    // The screens go before the holders they use.
    delete m_navigator;
    m_navigator = nullptr;
}

void AppRoot::start()
{
    if (m_started)
        return;
    m_started = true;
    // None of the start steps is awaited; each keeps its failures to itself.
    if (m_options.configureWindow && m_options.windowManager)
        detached(runWindowSetUp(m_options.windowManager, m_options.screens));
    detached(NotificationService::start());
    detached(runPresenceStart(this));
    // The once-a-run update check, 500 ms from now; it offers a newer release over the root
    // navigator.
    QPointer<AppProviders> providers(m_providers.get());
    UpdateManager::instance().start(rootNavigatorKey(), [providers]() -> UpdateService * {
        return providers ? &providers->updateService() : nullptr;
    });
    // The first frame may already have been drawn (a hidden window draws none until shown).
    if (m_firstFrameSeen)
        afterFirstFrame();
}

void AppRoot::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    QPointer<AppRoot> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_started)
            self->afterFirstFrame();
    });
}

void AppRoot::afterFirstFrame()
{
    if (m_session)
        return;
    attachSession();
    detached(m_providers->notificationsController().refreshUnreadCount());
    // The desktop's animation setting is read off the start path.
    ui::MotionSettings::instance().followPlatform();
}

void AppRoot::attachSession()
{
    AuthSession &session = m_providers->authSession();
    if (m_session == &session)
        return;
    if (m_session)
        disconnect(m_session, &AuthSession::changed, this, &AppRoot::onAuthChanged);
    m_session = &session;
    m_lastAuthenticated = session.isAuthenticated();
    m_lastAvatarUrl = presence::DiscordPresenceService::instance().signedInAvatarUrl(session);
    m_lastDisplayName = presence::DiscordPresenceService::signedInDisplayName(session);
    connect(&session, &AuthSession::changed, this, &AppRoot::onAuthChanged);
    if (session.isAuthenticated())
        m_providers->notificationsController().onSignedIn();
}

void AppRoot::onAuthChanged()
{
    if (!m_session)
        return;
    const bool signedIn = m_session->isAuthenticated();
    presence::DiscordPresenceService &presence = presence::DiscordPresenceService::instance();
    const std::optional<QString> avatarUrl = presence.signedInAvatarUrl(*m_session);
    const std::optional<QString> displayName
        = presence::DiscordPresenceService::signedInDisplayName(*m_session);
    const bool statusChanged = signedIn != m_lastAuthenticated;
    // Another account signed in without a sign-out between (a sign-in finished over the running
    // one): the previous user's notifications go. The placeholder (id 0) while a profile loads
    // is nobody yet.
    const std::optional<qint64> userId = m_session->signedInUserId();
    const bool accountSwitched
        = signedIn && userId && *userId != 0 && m_lastUserId && *m_lastUserId != *userId;
    if (!signedIn)
        m_lastUserId.reset();
    else if (userId && *userId != 0)
        m_lastUserId = userId;
    if (accountSwitched) {
        NotificationsController &notifications = m_providers->notificationsController();
        notifications.reset();
        notifications.onSignedIn();
    }
    const bool userChanged
        = signedIn && (avatarUrl != m_lastAvatarUrl || displayName != m_lastDisplayName);
    // Token refreshes and other changes that show nothing new are ignored.
    if (!statusChanged && !userChanged)
        return;
    m_lastAuthenticated = signedIn;
    m_lastAvatarUrl = avatarUrl;
    m_lastDisplayName = displayName;
    NotificationsController &notifications = m_providers->notificationsController();
    if (signedIn) {
        if (statusChanged)
            notifications.onSignedIn();
        presence.setUser(avatarUrl, true, displayName);
    } else {
        notifications.reset();
        ui::ToastService::clearQueue();
        // Closing the link clears the presence at Discord; it stays disconnected until the next
        // sign-in publishes again.
        presence.setUser(std::nullopt, false, std::nullopt);
        detached(presence.clear());
    }
    if (signedIn && !presence.hasWatchSession())
        detached(presence.showDefaultPresence());
}

void AppRoot::presenceStarted()
{
    presence::DiscordPresenceService &presence = presence::DiscordPresenceService::instance();
    AuthSession &session = m_providers->authSession();
    m_lastAvatarUrl = presence.signedInAvatarUrl(session);
    m_lastDisplayName = presence::DiscordPresenceService::signedInDisplayName(session);
    presence.setUser(m_lastAvatarUrl, session.isAuthenticated(), m_lastDisplayName);
}

void AppRoot::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Back in the window (after working in another program): refresh the unread count.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_started)
        detached(m_providers->notificationsController().refreshUnreadCount());
}

void AppRoot::openShell(bool immediate)
{
    if (m_shell)
        return;
    QPointer<AppRoot> self(this);
    auto *shellRoute = new ui::Route([self, immediate](QWidget *parent) -> QWidget * {
        if (!self)
            return new QWidget(parent);
        if (!self->m_shellBindings) {
            self->m_shellBindings = std::make_unique<ShellBindings>(*self->m_providers);
            registerFeatures(self->m_shellBindings->screens(), *self->m_providers);
        }
        auto *shell = new DesktopShell(
            self->m_shellBindings->services(), new ui::ShellNavigation, 0, {}, parent);
        self->m_shell = shell;
        if (!immediate)
            legal::AgreementGate::fadeInShell(shell);
        emit self->shellShown(shell);
        return shell;
    });
    detached(m_navigator->pushReplacement(shellRoute, {}, false));
}

QWidget *createAppRoot()
{
    auto *root = new AppRoot(AppProviders::createStateHolders(), AppRoot::Options());
    // What playback uses of the other areas, looked up when the player needs them, so start-up
    // creates nothing more.
    setPlayerServices(
        makePlayerServices(&root->providers(), &presence::DiscordPresenceService::instance()));
    // What the manga reader reports while a chapter is open.
    QPointer<AppProviders> providers(&root->providers());
    MangaReaderServices reader;
    reader.setReading = [providers](const ReadingActivity &reading) {
        if (!providers)
            return;
        StatusActivity activity;
        activity.type = QStringLiteral("manga");
        activity.id = reading.mangaId;
        activity.name = reading.mangaTitle;
        activity.chapterNumber = reading.chapterNumber;
        activity.chapterName = reading.chapterTitle;
        detached(providers->userStatusReporter().setActivity(std::move(activity)));
    };
    reader.clearReading = [providers] {
        if (providers)
            detached(providers->userStatusReporter().clearActivity());
    };
    setMangaReaderServices(std::move(reader));
    return root;
}

} // namespace navro::shell
