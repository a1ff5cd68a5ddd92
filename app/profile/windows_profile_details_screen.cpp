/*
 * Shows the signed-in user's own profile, or an invitation to sign in when there is no user. The
 * user lives in the session, not here: reloadProfile() writes the fetched one back to it, and
 * rebuild() reads it from there, adding the statistics and followers that this screen holds
 * itself. Session signals lead to rebuild(), and a change between signed in and out also runs
 * refresh(), which starts the three loads together. Statistics go through a shared cache, so an
 * edit has to invalidate its entry.
 */
#include "app/profile/windows_profile_details_screen.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/common/log.h"
#include "app/core/records/message_error.h"
#include "app/profile/edit_profile_form.h"
#include "app/profile/profile_actions.h"
#include "app/profile/profile_api.h"
#include "app/profile/profile_body.h"
#include "app/profile/profile_qr_sheet.h"
#include "app/profile/profile_stats_cache.h"
#include "app/profile/profile_widgets.h"
#include "app/social/follow_list_screen.h"
#include "app/social/social_api.h"
#include "app/ui/navigator.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::profile {

namespace cs = ui::style;

WindowsProfileDetailsScreen::WindowsProfileDetailsScreen(
    AuthSession &session, ProfileScreenLinks links, QWidget *parent)
    : QWidget(parent)
    , m_session(&session)
    , m_links(std::move(links))
{
    setObjectName(QStringLiteral("ownProfileScreen"));
    // Escape or Alt+Left goes back, as the header's back button does.
    ui::PageBackKeys::install(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, cs::pageBackground);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QPointer<WindowsProfileDetailsScreen> self(this);
    m_header = ProfileWidgets::pageHeader(
        QStringLiteral("Profile"), {},
        [self] {
            if (self)
                detached(self->refresh(true));
        },
        this);
    layout->addWidget(m_header);
    m_content = new QWidget(this);
    new QVBoxLayout(m_content);
    m_content->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content, 1);
    // The baseline that onSessionChanged() compares with; it must be set before the signals are
    // connected below.
    m_signedIn = session.isAuthenticated();
    rebuild();
    // After the first frame: listen to the session and refresh.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_session)
            return;
        connect(self->m_session, &AuthSession::changed, self,
            &WindowsProfileDetailsScreen::onSessionChanged);
        // Editing waits for the profile: the page is made again when it has loaded.
        connect(self->m_session, &AuthSession::profileStatusChanged, self,
            &WindowsProfileDetailsScreen::rebuild);
        detached(self->refresh(false));
    });
}

void WindowsProfileDetailsScreen::onSessionChanged()
{
    if (!m_session)
        return;
    const bool signedIn = m_session->isAuthenticated();
    // Only a flip between signed in and out loads again. Other changes just redraw:
    // reloadProfile() itself replaces the session's user, so refreshing on each change could set
    // off the next. The flag is stored before refresh(), which runs up to its first suspension at
    // once.
    if (signedIn != m_signedIn) {
        m_signedIn = signedIn;
        detached(refresh(false));
    }
    rebuild();
}

QCoro::Task<void> WindowsProfileDetailsScreen::refresh(bool force)
{
    if (!m_session || !m_session->isAuthenticated())
        co_return;
    QPointer<WindowsProfileDetailsScreen> self(this);
    // All three start here and run side by side, as QCoro tasks begin when called; the awaits just
    // wait for the last. force reaches the statistics alone, since the other two ask the service
    // each time.
    auto profile = reloadProfile();
    auto stats = loadStats(force);
    auto followers = loadFollowersPreview();
    co_await std::move(profile);
    co_await std::move(stats);
    co_await std::move(followers);
    Q_UNUSED(self);
}

QCoro::Task<void> WindowsProfileDetailsScreen::loadStats(bool force)
{
    QPointer<WindowsProfileDetailsScreen> self(this);
    m_statsLoading = true;
    rebuild();
    // Without a token nothing can be requested, so the loading state is taken back and a message
    // shown instead.
    if (!m_session || !m_session->state().token) {
        m_statsLoading = false;
        m_statsError = QStringLiteral("Your session has expired. Sign in again.");
        rebuild();
        co_return;
    }
    const qint64 key = m_session->state().user ? m_session->state().user->id : 0;
    // The token is copied because the loader is handed to the shared cache and must work without
    // this screen or its session.
    const QString token = m_session->state().token->accessToken;
    try {
        ProfileStatsCache &cache = ProfileStatsCache::shared();
        // Without this, a manual refresh could be answered from the stored figures.
        if (force)
            cache.invalidate(key);
        ProfileStatsCache::Loader loader
            = [token]() { return ProfileApi::fetchOwnActivityStats(token); };
        const ActivityStats stats = co_await cache.get(key, loader);
        if (!self)
            co_return;
        self->m_stats = stats;
        self->m_statsError.reset();
        self->m_statsLoading = false;
        self->rebuild();
    } catch (const std::exception &) {
        if (!self)
            co_return;
        self->m_statsError = QStringLiteral("We could not load your stats.");
        self->m_statsLoading = false;
        self->rebuild();
    }
}

QCoro::Task<void> WindowsProfileDetailsScreen::loadFollowersPreview()
{
    QPointer<WindowsProfileDetailsScreen> self(this);
    if (!m_session || !m_session->isAuthenticated() || !m_session->state().user)
        co_return;
    try {
        SocialApi api(m_session);
        const FollowPage page = co_await api.getFollowers(m_session->state().user->id, 1, 6);
        if (!self)
            co_return;
        self->m_followersPreview = page.users;
        self->rebuild();
    } catch (const std::exception &) {
        // The preview stays as it was.
    }
}

QCoro::Task<void> WindowsProfileDetailsScreen::reloadProfile()
{
    // This coroutine holds the session rather than the screen and touches no member after its
    // first await, so the fetched profile can reach the session even if the page is closed.
    QPointer<AuthSession> session = m_session;
    if (!session)
        co_return;
    try {
        co_await session->ensureFreshToken();
        // Renewing the token can suspend, and the user can sign out in the meantime, so session
        // and token are checked again.
        if (!session || !session->state().token)
            co_return;
        // Read before the request and handed over with the answer, so the answer stays tied to the
        // session that asked for it.
        const quint64 epoch = session->sessionEpoch();
        const QJsonObject profile = co_await ApiClient::fetchProfile(*session->state().token);
        if (session)
            session->replaceUser(User::fromJson(profile), epoch);
    } catch (const std::exception &e) {
        log("WindowsProfileDetailsScreen",
            QStringLiteral("could not refresh profile: ") + errorText(e));
    }
}

void WindowsProfileDetailsScreen::applyEditedUser(const User &user)
{
    // Another account signed in meanwhile: the saved user is not this session's.
    if (m_session && m_session->signedInUserId() == user.id)
        m_session->replaceUser(user);
    // Cached figures are dropped under the edited user's id, even when another account is signed
    // in by now. Clearing the error and raising the loading flag makes the redraw pass the
    // statistics on as loading.
    ProfileStatsCache::shared().invalidate(user.id);
    m_statsLoading = true;
    m_statsError.reset();
    rebuild();
    detached(loadStats(true));
}

QCoro::Task<void> WindowsProfileDetailsScreen::editProfile()
{
    if (!m_session || !m_session->state().user || m_session->isProfilePending())
        co_return;
    QPointer<WindowsProfileDetailsScreen> self(this);
    // A copy, since the session's user can be replaced while the form is open.
    const User user = *m_session->state().user;
    // A save can come back by two ways, this handler and the form's result; both end in
    // applyEditedUser(), where a repeat sets the same user and loads the figures again.
    EditProfileForm::SaveHandler onSaved = [self](const User &saved) {
        if (self)
            self->applyEditedUser(saved);
    };
    const std::optional<User> saved
        = co_await EditProfileForm::open(this, m_session, user, onSaved);
    if (self && saved)
        self->applyEditedUser(*saved);
}

ProfileBody::Input WindowsProfileDetailsScreen::bodyInput()
{
    // The session must be alive and hold a user; rebuild() checks hasUser before it calls this.
    const User user = *m_session->state().user;
    QPointer<WindowsProfileDetailsScreen> self(this);
    QPointer<AuthSession> session = m_session;
    ProfileBody::Input in;
    in.user = user;
    in.isOwn = true;
    in.stats = m_stats;
    in.followersPreview = m_followersPreview;
    in.statsLoading = m_statsLoading;
    in.statsError = m_statsError;
    in.session = m_session;
    in.bioExpanded = m_bioExpanded;
    // Not while the signed-in user is the placeholder of a profile still loading (or failed):
    // saving its made-up name would overwrite the real account's.
    if (!m_session->isProfilePending())
        in.onEditProfile = [self] {
            if (self)
                detached(self->editProfile());
        };
    in.onShowQr = [self, user] {
        if (self)
            ProfileQrSheet::show(self, user);
    };
    in.onCopyHandle = [self, user] { ProfileActions::copyUserHandle(self, user); };
    in.onOpenXp = [self, session] {
        if (self)
            ProfileActions::openXpScreen(self, session);
    };
    // Turns a route builder into a press handler. A link without a builder gives an empty handler;
    // otherwise the builder runs at the press, so each opening asks for a route anew.
    const auto linkTo
        = [self](const std::function<ui::Route *()> &builder) -> std::function<void()> {
        if (!builder)
            return {};
        return [self, builder] {
            if (self)
                ProfileActions::push(self, builder());
        };
    };
    in.onOpenWatchHistory = linkTo(m_links.watchHistory);
    in.onOpenLiked = linkTo(m_links.liked);
    in.onOpenCollections = linkTo(m_links.collections);
    const qint64 listUserId = user.id;
    in.onOpenFollowers = [self, listUserId] {
        if (self)
            ProfileActions::push(
                self, followListRoute(listUserId, QStringLiteral("Followers"), true));
    };
    in.onOpenFollowing = [self, listUserId] {
        if (self)
            ProfileActions::push(
                self, followListRoute(listUserId, QStringLiteral("Following"), false));
    };
    return in;
}

void WindowsProfileDetailsScreen::rebuild()
{
    // Goes by the user, not by isAuthenticated(), because bodyInput() dereferences the user.
    const bool hasUser = m_session && m_session->state().user;
    // Signed out: no header bar, only the invitation to sign in.
    m_header->setVisible(hasUser);
    if (hasUser && m_body) {
        // The session's user, figures and preview shown in place.
        m_body->setInput(bodyInput());
        return;
    }
    if (!hasUser && m_signedOutPrompt)
        return;
    QLayout *contentLayout = m_content->layout();
    // Reached when the page switches between prompt and body, which share m_content. The old
    // widget is hidden now and deleted later, since the switch could come from one of its own
    // handlers.
    while (QLayoutItem *item = contentLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Both pointers tell the checks above what is on screen, so neither may keep pointing at a
    // widget that awaits deletion.
    m_body = nullptr;
    m_signedOutPrompt = nullptr;
    if (!hasUser) {
        QPointer<WindowsProfileDetailsScreen> self(this);
        auto *prompt = new ui::StatusMessagePanel(
            QStringLiteral("person_off"), QStringLiteral("Sign in to view your profile"),
            QStringLiteral(
                "Your watch history, collections and progress are tied to your account."),
            QStringLiteral("Go to Sign In"),
            [self] {
                // The button asks the navigator to leave this page, and does nothing when no
                // navigator is found.
                if (self)
                    if (ui::Navigator *n = ui::Navigator::of(self))
                        n->maybePop();
            },
            m_content);
        prompt->setObjectName(QStringLiteral("signedOutPrompt"));
        m_signedOutPrompt = prompt;
        contentLayout->addWidget(prompt);
        return;
    }
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("profileScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(cs::transparentScrollAreaStyleSheet());
    auto *page = new QWidget(scroll);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 8, 16, 16);
    // Kept in m_body so that later rebuilds update it in place and leave the scroll area standing.
    m_body = new ProfileBody(bodyInput(), page);
    m_body->setMaximumWidth(ProfileBody::maxContentWidth);
    // Never squeezed below what it needs: the page scrolls instead.
    m_body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    centre->addWidget(m_body);
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(true);
    QPalette pagePalette = page->palette();
    pagePalette.setColor(QPalette::Window, cs::pageBackground);
    page->setPalette(pagePalette);
    scroll->setWidget(page);
    contentLayout->addWidget(scroll);
}

} // namespace navro::profile
