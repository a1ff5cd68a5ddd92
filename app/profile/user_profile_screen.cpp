/*
 * Loads a user's profile and shows it as a spinner, an error, an unavailable notice or the profile
 * body. load() fetches the user, then starts the follow data and the statistics side by side; each
 * part writes its result into the members and calls rebuild(), which turns those members into
 * widgets. Follow changes, from the body or the application-wide controller, go the same way
 * through applyFollow(). The coroutines check a QPointer to the screen after an await before
 * touching it, since the page can be closed while a request runs.
 */
#include "app/profile/user_profile_screen.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/profile/profile_actions.h"
#include "app/profile/profile_api.h"
#include "app/profile/profile_body.h"
#include "app/profile/profile_qr_sheet.h"
#include "app/profile/profile_widgets.h"
#include "app/social/follow_change.h"
#include "app/social/follow_controller.h"
#include "app/social/follow_list_screen.h"
#include "app/social/social_api.h"
#include "app/ui/error_state_view.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro::profile {

namespace cs = ui::style;

UserProfileScreen::UserProfileScreen(
    AuthSession *session, qint64 userId, QString displayName, QString username, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_userId(userId)
    , m_displayName(std::move(displayName))
    , m_username(std::move(username))
{
    setObjectName(QStringLiteral("userProfileScreen"));
    // Escape or Alt+Left goes back, as the header's back button does.
    ui::PageBackKeys::install(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, cs::pageBackground);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QPointer<UserProfileScreen> self(this);
    m_header = ProfileWidgets::pageHeader(
        title(), {},
        [self] {
            if (self)
                detached(self->load());
        },
        this);
    layout->addWidget(m_header);
    m_content = new QWidget(this);
    new QVBoxLayout(m_content);
    m_content->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content, 1);
    connect(&FollowController::instance(), &FollowController::followChanged, this,
        &UserProfileScreen::onFollowChange);
    // Signing in or out changes whether this is the viewer's own profile (and its experience
    // entry); the page follows the session.
    if (session)
        connect(session, &AuthSession::changed, this, &UserProfileScreen::rebuild);
    // m_loading starts out true, so this puts up the spinner; the rebuild at the start of load()
    // then finds it in place and leaves it.
    rebuild();
    detached(load());
}

QString UserProfileScreen::title() const
{
    if (m_profile && !m_profile->displayName.value_or(QString()).isEmpty())
        return *m_profile->displayName;
    if (!m_displayName.isEmpty())
        return m_displayName;
    if (!m_username.isEmpty())
        return m_username;
    return QStringLiteral("Profile");
}

bool UserProfileScreen::isOwn() const
{
    return m_session && m_session->isAuthenticated() && m_session->state().user
        && m_session->state().user->id == m_userId;
}

QCoro::Task<void> UserProfileScreen::load()
{
    QPointer<UserProfileScreen> self(this);
    // Loading outranks a profile already held, so a reload swaps the body for the spinner; the old
    // profile stays in m_profile and keeps the title.
    m_loading = true;
    m_error.reset();
    rebuild();
    try {
        ProfileApi api(m_session);
        const User loaded = co_await api.getUserProfile(m_userId);
        if (!self)
            co_return;
        self->m_profile = loaded;
        self->m_loading = false;
        self->rebuild();
        // QCoro tasks start when called, so both requests are under way before the first await;
        // awaiting each call directly would run them one after the other.
        auto follow = self->loadFollowState(loaded);
        auto stats = self->loadStats();
        co_await std::move(follow);
        co_await std::move(stats);
    } catch (const std::exception &) {
        if (!self)
            co_return;
        self->m_loading = false;
        self->m_error = QStringLiteral("We could not load this profile.");
        self->rebuild();
    }
}

QCoro::Task<void> UserProfileScreen::loadStats()
{
    QPointer<UserProfileScreen> self(this);
    m_statsLoading = true;
    try {
        const ActivityStats stats = co_await ProfileApi::getUserActivityStats(m_userId);
        if (!self)
            co_return;
        self->m_stats = stats;
        self->m_statsError.reset();
    } catch (const std::exception &) {
        if (!self)
            co_return;
        // A failure here marks the statistics alone; the profile stays on screen and m_stats keeps
        // any earlier figures.
        self->m_statsError = QStringLiteral("We could not load these stats.");
    }
    self->m_statsLoading = false;
    self->rebuild();
}

// The user is taken by value because a coroutine keeps its own copy of such a parameter, while a
// reference could dangle across the awaits.
QCoro::Task<void> UserProfileScreen::loadFollowState(User loaded)
{
    QPointer<UserProfileScreen> self(this);
    std::optional<bool> following = loaded.isFollowing;
    std::optional<qint64> followers = loaded.followersCount;
    std::optional<qint64> followingCount = loaded.followingCount;
    QList<FollowSummary> preview = m_followersPreview;
    SocialApi api(m_session);
    if (!following)
        following = co_await api.getFollowState(loaded.id);
    // One missing count is enough to fetch the followers, and the answer then replaces both counts
    // and the preview. A profile that carries both skips this, so the preview stays as it was.
    if (!followers || !followingCount) {
        try {
            const FollowPage page = co_await api.getFollowers(loaded.id, 1, 6);
            followers = page.counts.followers;
            followingCount = page.counts.following;
            preview = page.users;
        } catch (const std::exception &) {
            // The values the profile carried stay.
        }
    }
    if (!self)
        co_return;
    // A follow change that arrived meanwhile wins.
    if (self->m_profile && self->m_profile->isFollowing != loaded.isFollowing)
        co_return;
    // Built on the profile as it stands now rather than on the one passed in. Had that one come
    // without a follow flag and a follow arrived during the awaits, true against none would
    // already have ended the method above.
    const User base = self->m_profile.value_or(loaded);
    self->m_profile = base.copyWith(followers, followingCount, following);
    self->m_followersPreview = preview;
    self->rebuild();
}

void UserProfileScreen::applyFollow(bool following, const FollowCounts &counts)
{
    if (!m_profile)
        return;
    // The counts are stored as given, not stepped by one, so hearing of the same change twice does
    // not count it twice.
    m_profile = m_profile->copyWith(counts.followers, counts.following, following);
    rebuild();
}

void UserProfileScreen::onFollowChange(const FollowChange &change)
{
    if (change.userId != m_userId || !m_profile)
        return;
    // A change without counts keeps the known ones, with 0 for a count the profile lacks: 12
    // followers and no following count give 12 and 0.
    const FollowCounts counts = change.counts.value_or(FollowCounts {
        m_profile->followersCount.value_or(0), m_profile->followingCount.value_or(0)});
    applyFollow(change.following, counts);
}

ProfileBody::Input UserProfileScreen::bodyInput()
{
    // Needs m_profile to be set; rebuild() asks for this input just in the profile state. The
    // handlers hold copies and weak pointers, so they do not depend on the screen or the profile
    // staying as it is.
    const User user = *m_profile;
    QPointer<UserProfileScreen> self(this);
    QPointer<AuthSession> session = m_session;
    ProfileBody::Input in;
    in.user = user;
    in.isOwn = isOwn();
    in.stats = m_stats;
    in.followersPreview = m_followersPreview;
    in.statsLoading = m_statsLoading;
    in.statsError = m_statsError;
    in.session = m_session;
    // The same shared flag goes to each body made here, so what is kept in it outlasts a reload.
    in.bioExpanded = m_bioExpanded;
    in.initialFollowing = user.isFollowing;
    in.onFollowChanged = [self](bool following, const FollowCounts &counts) {
        if (self)
            self->applyFollow(following, counts);
    };
    in.onShowQr = [self, user] {
        if (self)
            ProfileQrSheet::show(self, user);
    };
    in.onCopyHandle = [self, user] { ProfileActions::copyUserHandle(self, user); };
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
    if (in.isOwn)
        in.onOpenXp = [self, session] {
            if (self)
                ProfileActions::openXpScreen(self, session);
        };
    return in;
}

void UserProfileScreen::rebuild()
{
    ProfileWidgets::setHeaderTexts(
        m_header, title(), m_profile ? QStringLiteral("@") + m_profile->username : QString());
    const Shown shown = m_loading ? Shown::loading
        : m_error                 ? Shown::error
        : !m_profile              ? Shown::unavailable
                                  : Shown::profile;
    // The profile shows its new state in place: the scroll position, the experience bar and the
    // follow button stay.
    if (shown == Shown::profile && m_body) {
        m_body->setInput(bodyInput());
        return;
    }
    // An unchanged state keeps its widgets, but a different error text needs a new view.
    if (shown == m_shown && shown != Shown::profile && m_shownError == m_error)
        return;
    m_shown = shown;
    m_shownError = m_error;
    QLayout *contentLayout = m_content->layout();
    // takeAt() hands over the layout item, which is deleted here, but not its widget. The widget
    // goes through deleteLater() because the error view's retry runs load(), and so this loop,
    // from inside that very view; hiding it first clears the screen at once.
    while (QLayoutItem *item = contentLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The old body lives on until the event loop deletes it, so the pointer is cleared by hand;
    // otherwise the next rebuild could feed the dying body.
    m_body = nullptr;
    QPointer<UserProfileScreen> self(this);
    switch (shown) {
    case Shown::loading:
        contentLayout->addWidget(ProfileWidgets::spinner(26, m_content));
        return;
    case Shown::error: {
        auto *error = new ui::ErrorStateView(
            [self] {
                if (self)
                    detached(self->load());
            },
            *m_error, QStringLiteral("Could not load this profile"), m_content);
        error->setObjectName(QStringLiteral("profileError"));
        contentLayout->addWidget(error);
        return;
    }
    case Shown::unavailable: {
        auto *none = new ui::StatusMessagePanel(QStringLiteral("person_off"),
            QStringLiteral("Profile unavailable"), std::nullopt, std::nullopt, {}, m_content);
        none->setObjectName(QStringLiteral("profileUnavailable"));
        contentLayout->addWidget(none);
        return;
    }
    case Shown::none:
    case Shown::profile:
        break;
    }
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("profileScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(cs::transparentScrollAreaStyleSheet());
    auto *page = new QWidget(scroll);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 8, 16, 16);
    m_body = new ProfileBody(bodyInput(), page);
    // In a row wider than this maximum the layout centres the body.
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
