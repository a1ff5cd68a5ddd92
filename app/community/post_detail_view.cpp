/*
 * Shows one post with its author, picture, reactions and actions beside its comment thread. The
 * page first draws the post it was given, then on its first show loads a cached or freshly fetched
 * copy, and setPost draws it again. The viewer's reactions, follows and comments change m_post in
 * place and are copied to PostDetailCache, while a saved edit drops the cached copy and loads
 * again. On closing, the route hands the counts to the feed cache and completes with the page's
 * result. Work that outlives a suspension or a dialog holds the page through a QPointer, because
 * the page may be closed meanwhile.
 */
#include "app/community/post_detail_view.h"

#include "app/community/comment_section.h"
#include "app/community/comment_section_controller.h"
#include "app/community/community_feed_cache.h"
#include "app/community/community_labels.h"
#include "app/community/community_style.h"
#include "app/community/discussion_links.h"
#include "app/community/discussion_style.h"
#include "app/community/post_detail_cache.h"
#include "app/community/post_dialog.h"
#include "app/community/post_display_rules.h"
#include "app/community/post_options_menu.h"
#include "app/community/post_share.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/records/message_error.h"
#include "app/social/follow_button.h"
#include "app/social/follow_controller.h"
#include "app/social/follow_counts.h"
#include "app/social/page_header_bar.h"
#include "app/ui/icon_set.h"
#include "app/ui/image_viewer.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"
#include "app/ui/user_avatar.h"
#include "app/ui/windows_page_route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace navro::community {

namespace {

// The page's route: whatever pops it (the back button, the thread's close control, a deletion)
// completes it with the page's result.
class PostDetailRoute : public ui::WindowsPageRoute
{
public:
    explicit PostDetailRoute(PageBuilder builder)
        : ui::WindowsPageRoute(std::move(builder))
    { }

    // Turns a pop without a result into one with the page's result. The first request is refused,
    // the counts are published and a second pop carrying the result is queued; that one finds
    // m_popping set and passes.
    bool willPop() override
    {
        if (m_popping)
            return true;
        // Without a built page or a navigator there is no result to collect, so the pop goes ahead
        // as it is.
        auto *view = qobject_cast<PostDetailView *>(page());
        ui::Navigator *navigator = this->navigator();
        if (!view || !navigator)
            return true;
        m_popping = true;
        view->publishCounts();
        // Read now and captured by value, so the queued pop does not need the page.
        const QVariant result = view->result();
        QPointer<ui::Navigator> held(navigator);
        QTimer::singleShot(0, navigator, [held, result] {
            if (held)
                held->maybePop(result);
        });
        return false;
    }

private:
    bool m_popping = false;
};

// A picture that opens the image viewer when tapped.
class TapFilter : public QObject
{
public:
    // The filter is a child of its target and is deleted with it, so callers need not keep the
    // pointer.
    TapFilter(QWidget *target, std::function<void()> action)
        : QObject(target)
        , m_action(std::move(action))
    {
        target->installEventFilter(this);
        target->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_action();
        // The event is passed on, so the target still handles it as usual.
        return false;
    }

private:
    std::function<void()> m_action;
};

// The post's reaction answer folded into the post.
CommunityPost withReaction(const CommunityPost &post, const QJsonObject &reaction)
{
    // Changes the record through its JSON form, so fromJson reads the new values by the same rules
    // as a server answer. Counts missing from the reaction become 0.
    QJsonObject json = post.toJson();
    json.insert(
        QStringLiteral("like_count"), reaction.value(QLatin1String("like_count")).toInteger(0));
    json.insert(QStringLiteral("dislike_count"),
        reaction.value(QLatin1String("dislike_count")).toInteger(0));
    // Inserting an undefined value removes the key, so an answer without a reaction does not leave
    // the post's old one standing.
    json.insert(QStringLiteral("user_reaction"), reaction.value(QLatin1String("user_reaction")));
    return CommunityPost::fromJson(json);
}

} // namespace

QString PostDetailView::formatAge(const QDateTime &created, const QDateTime &now)
{
    return formatPostAge(created, now);
}

ui::Route *PostDetailView::route(const CommunityPost &post, AuthSession *session)
{
    // The builder may run later than this call, so the session is held weakly and the page gets
    // null if it has gone by then. The post is captured by copy.
    QPointer<AuthSession> held(session);
    return new PostDetailRoute([post, held](QWidget *parent) -> QWidget * {
        return new PostDetailView(post, held, PostApi(), parent);
    });
}

PostDetailView::PostDetailView(
    const CommunityPost &post, AuthSession *session, PostApi api, QWidget *parent)
    : QWidget(parent)
    , m_post(post)
    , m_session(session)
    , m_api(api)
{
    setObjectName(QStringLiteral("postDetailView"));
    // Escape or Alt+Left goes back, as the header's back button does.
    ui::PageBackKeys::install(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#postDetailView { background: %1; }").arg(discussion::pageFill.name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new PageHeaderBar(
        QStringLiteral("Post Discussion"), std::nullopt, {makeOptionsButton(nullptr)}, this);
    layout->addWidget(m_header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("postScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because the scroll area takes ownership in setWidget below.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("postContent"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_content->setStyleSheet(
        QStringLiteral("#postContent { background: %1; }").arg(discussion::pageFill.name()));
    m_scroll->setStyleSheet(ui::style::filledScrollAreaStyleSheet(discussion::pageFill));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(32, 24, 32, 32);
    m_contentLayout->setSpacing(18);
    m_scroll->setWidget(m_content);
    body->addWidget(m_scroll, 1);
    auto *line = new QWidget(this);
    line->setFixedWidth(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::style::css(ui::style::white(16))));
    body->addWidget(line);
    // The thread stays bound to the id and title given here; rebuild() replaces the post column
    // and leaves this section alone, so a half-written comment is not lost with it.
    m_comments = new CommentSection(post.id, post.title, session, this);
    m_comments->setFixedWidth(discussion::commentColumnWidth);
    connect(m_comments, &CommentSection::closeRequested, this, &PostDetailView::closeView);
    connect(&m_comments->controller(), &CommentSectionController::commentCountChanged, this,
        &PostDetailView::onCommentCountChanged);
    body->addWidget(m_comments);
    layout->addLayout(body, 1);

    // A child of the scroll area but in no layout, so it lies over the post column while the
    // comments stay usable. Its size must therefore be set by hand, in resizeEvent and before it
    // is shown.
    m_busyCover = new QWidget(m_scroll);
    auto *coverLayout = new QVBoxLayout(m_busyCover);
    coverLayout->addWidget(
        new ui::LoadingSpinner(26, discussion::accent, 2.5, m_busyCover), 0, Qt::AlignCenter);
    m_busyCover->hide();

    if (session) {
        QPointer<PostDetailView> self(this);
        // The session's signal may come without a change of user. Comparing with the remembered id
        // keeps such signals from rebuilding and loading again.
        auto last = std::make_shared<std::optional<qint64>>(viewerId());
        connect(session, &AuthSession::changed, this, [self, last] {
            if (!self || !self->m_session)
                return;
            const std::optional<qint64> now = self->viewerId();
            if (now == *last)
                return;
            *last = now;
            // The follow button and the options depend on who is signed in.
            self->rebuild();
            self->m_header->setActions({self->makeOptionsButton(nullptr)});
            // The post's follow flag and reaction were the previous viewer's: read again.
            if (!self->m_deleted)
                detached(self->loadPost(false));
        });
    }
    // Draws the given post at once, before anything is loaded. It needs m_content and its layout,
    // so it stays after their creation.
    rebuild();
}

// Tests the live session each time instead of keeping the answer, so it holds after a sign-in or
// sign-out. No session, or one without a user, means not the owner.
bool PostDetailView::isOwner() const
{
    if (!m_session || !m_session->isAuthenticated() || !m_session->state().user)
        return false;
    return m_session->state().user->id == m_post.userId;
}

QStringList PostDetailView::optionTexts() const
{
    if (isOwner())
        return {QStringLiteral("Edit Post"), QStringLiteral("Delete Post")};
    return {QStringLiteral("Report Post")};
}

QVariant PostDetailView::result() const
{
    // Deletion is tested first, because a post may have been changed before it was deleted and the
    // caller must then hear "deleted". An untouched page gives an invalid QVariant.
    if (m_deleted)
        return QStringLiteral("deleted");
    if (m_changed)
        return QStringLiteral("updated");
    return {};
}

// Called for the header and again for the author row of each rebuild, so a page has two such
// buttons. Each opens the menu below itself, which is why the handler captures the button.
QToolButton *PostDetailView::makeOptionsButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("postOptions"));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Options"));
    button->setIconSize(QSize(20, 20));
    button->setIcon(
        ui::IconSet::pixmap(QStringLiteral("more_horiz"), 20, ui::style::white(255), 2.0));
    connect(button, &QToolButton::clicked, this, [this, button] { openOptions(button); });
    return button;
}

void PostDetailView::openOptions(QToolButton *anchor)
{
    namespace cs = community::style;
    // A new menu for each click, so its entries suit whoever is signed in at that moment. Deleting
    // it on close keeps old menus from piling up while the page lives.
    auto *menu = new PostOptionsMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (isOwner()) {
        connect(menu->addEntry(
                    QIcon(ui::IconSet::pixmap(QStringLiteral("edit"), 16, cs::excerptGrey, 2.0)),
                    QStringLiteral("Edit Post"), QStringLiteral("edit"), cs::excerptGrey),
            &QAction::triggered, this, &PostDetailView::editPost);
        connect(menu->addEntry(
                    QIcon(ui::IconSet::pixmap(QStringLiteral("delete"), 16, cs::dangerRed, 2.0)),
                    QStringLiteral("Delete Post"), QStringLiteral("delete"), cs::dangerRed),
            &QAction::triggered, this, &PostDetailView::confirmDelete);
    } else {
        connect(menu->addEntry(QIcon(ui::IconSet::pixmap(
                                   QStringLiteral("outlined/flag"), 16, cs::excerptGrey, 2.0)),
                    QStringLiteral("Report Post"), QStringLiteral("report"), cs::excerptGrey),
            &QAction::triggered, this, &PostDetailView::reportPost);
    }
    // The anchor's lower left corner in screen coordinates, so the menu opens directly below the
    // button.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

std::optional<qint64> PostDetailView::viewerId() const
{
    if (!m_session || !m_session->isAuthenticated() || !m_session->state().user)
        return std::nullopt;
    return m_session->state().user->id;
}

// Clears the post column and builds it anew from m_post. Child widgets do not survive this, apart
// from a reaction bar that is kept, so no pointer to one may be held across a call.
void PostDetailView::rebuild()
{
    // The reaction bar lives as long as the page shows the same post to the same viewer: a
    // rebuild (the fetched copy) keeps it, so a tap that runs, and the state it shows, survive.
    const std::optional<qint64> viewer = viewerId();
    QPointer<QWidget> keptReactions;
    // The QPointer is null once the bar has been deleted. A different post or viewer needs a new
    // bar, since the old one shows someone else's reaction or another post's counts.
    if (m_reactionBar && m_reactionBarPost == m_post.id && m_reactionBarViewer == viewer) {
        keptReactions = m_reactionBar;
        keptReactions->hide();
        keptReactions->setParent(m_content); // out of the action bar that goes below
    } else {
        delete m_reactionBar.data();
    }
    clearLayout(m_contentLayout);
    // The old follow button went with the layout, and a new one is not made in every case, so the
    // pointer must not keep its old value.
    m_follow = nullptr;
    // Refers to the member itself. Handlers that run later must go through self and not capture
    // this reference.
    const CommunityPost &post = m_post;

    // Author row.
    auto *author = new QWidget(m_content);
    author->setObjectName(QStringLiteral("authorRow"));
    auto *row = new QHBoxLayout(author);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    ui::UserAvatar::Options avatar;
    const QString url = postAvatarUrl(post);
    if (!url.isEmpty())
        avatar.avatar = url;
    avatar.seed = QString::number(post.userId);
    avatar.name = post.displayName();
    avatar.size = discussion::postAvatar;
    avatar.border = std::make_pair(1.0, discussion::whiteF(0.12));
    // An author known to be offline is treated like one whose state is unknown: neither gets a
    // status mark.
    avatar.online
        = post.isOnline == std::optional<bool>(true) ? std::optional<bool>(true) : std::nullopt;
    avatar.showStatus = post.isOnline == std::optional<bool>(true);
    row->addWidget(new ui::UserAvatar(avatar, author), 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto *name = plainLabel(post.displayName(), ui::text::nameTitle, author);
    name->setObjectName(QStringLiteral("authorName"));
    nameRow->addWidget(name);
    if (post.accountType == QStringLiteral("admin")) {
        auto *badge = new QLabel(author);
        badge->setObjectName(QStringLiteral("adminBadge"));
        badge->setPixmap(ui::IconSet::pixmap(
            QStringLiteral("verified"), 16, discussion::verified, devicePixelRatioF()));
        nameRow->addWidget(badge);
    }
    nameRow->addStretch(1);
    names->addLayout(nameRow);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(6);
    // The age is worked out here and stands still until the next rebuild. A post without a
    // username shows "@unknown".
    auto *handle
        = plainLabel(QStringLiteral("@") + post.username.value_or(QStringLiteral("unknown"))
                + QStringLiteral("  •  ") + formatAge(post.created),
            ui::style::textSmall, discussion::whiteF(0.5), author);
    handle->setObjectName(QStringLiteral("authorHandle"));
    meta->addWidget(handle);
    const bool signedIn = m_session && m_session->isAuthenticated();
    // No button for a post without a valid author id, for a signed-out viewer or on the viewer's
    // own post.
    if (post.userId >= 1 && signedIn && !isOwner()) {
        FollowButton::Options follow;
        follow.userId = post.userId;
        // A follow made elsewhere since this post was read (a card, a profile) wins over the
        // post's own copy, so the page agrees with every other view from its first frame.
        follow.initialFollowing
            = FollowController::instance().isFollowing(post.userId).value_or(post.isFollowing);
        follow.variant = FollowButtonVariant::text;
        follow.prefix = QStringLiteral(" • ");
        follow.session = m_session;
        QPointer<PostDetailView> self(this);
        // Takes the new state into m_post without a rebuild, which would delete the very button
        // that is calling. Setting m_changed makes the page close with "updated".
        follow.onChanged = [self](bool following, const FollowCounts &counts) {
            if (!self)
                return;
            self->m_post = self->m_post.copyWith(following, counts.followers, counts.following);
            self->m_changed = true;
            // The viewer's own change also goes into the cached copy.
            PostDetailCache::update(self->m_post);
            emit self->postChanged();
        };
        auto *button = new FollowButton(follow, author);
        button->setObjectName(QStringLiteral("post-follow-") + QString::number(post.id));
        m_follow = button;
        meta->addWidget(button);
    }
    meta->addStretch(1);
    names->addLayout(meta);
    row->addLayout(names, 1);
    row->addWidget(makeOptionsButton(author), 0, Qt::AlignTop);
    m_contentLayout->addWidget(author);

    auto *title = plainLabel(post.title, ui::text::pageTitle, m_content);
    title->setObjectName(QStringLiteral("postTitle"));
    title->setWordWrap(true);
    m_contentLayout->addWidget(title);

    auto *card = new QWidget(m_content);
    card->setObjectName(QStringLiteral("postBodyCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#postBodyCard { background: %1; border-radius: %2px; "
                                       "border: 1px solid %3; }")
                            .arg(discussion::rowFill.name())
                            .arg(discussion::radiusRow)
                            .arg(ui::style::css(ui::style::white(12))));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(18, 16, 18, 16);
    auto *text = plainLabel(post.description, ui::style::textLarge, discussion::whiteF(0.85), card);
    text->setObjectName(QStringLiteral("postBody"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardLayout->addWidget(text);
    m_contentLayout->addWidget(card);

    const QString image = postImageUrl(post);
    if (!image.isEmpty()) {
        ui::RoundedNetworkImage::Options options;
        options.radius = discussion::radiusRow;
        options.fit = ui::RoundedNetworkImage::Fit::Contain;
        options.height = discussion::imageBoxHeight;
        auto *picture = new ui::RoundedNetworkImage(image, options, m_content);
        picture->setObjectName(QStringLiteral("postImage"));
        picture->setMinimumHeight(discussion::imageBoxHeight);
        auto *broken = new QWidget;
        auto *brokenLayout = new QVBoxLayout(broken);
        auto *icon = new QLabel(broken);
        icon->setPixmap(ui::IconSet::pixmap(
            QStringLiteral("broken_image"), 40, discussion::whiteF(0.3), devicePixelRatioF()));
        brokenLayout->addWidget(icon, 0, Qt::AlignCenter);
        picture->setErrorView(broken);
        auto *loading = new QWidget;
        auto *loadingLayout = new QVBoxLayout(loading);
        loadingLayout->addWidget(
            new ui::LoadingSpinner(24, discussion::accent, 2.0, loading), 0, Qt::AlignCenter);
        picture->setPlaceholderView(loading);
        // Built from the post id, so post 42 has the tag "post_image_42".
        const QString tag = QStringLiteral("post_image_") + QString::number(post.id);
        QPointer<PostDetailView> self(this);
        // The picture owns the filter. The address and tag are captured by copy, since the post
        // may have been replaced by the time of the tap.
        new TapFilter(picture, [self, image, tag] {
            if (!self)
                return;
            // Looked up at the tap and not while building, because the constructor runs this code
            // before the page need be in a navigator.
            if (ui::Navigator *navigator = ui::Navigator::of(self)) {
                detached(
                    navigator->push(ui::WindowsPageRoute::create([image, tag](QWidget *parent) {
                        return new ui::ImageViewer(image, tag, parent);
                    })));
            }
        });
        m_contentLayout->addWidget(picture);
    }

    auto *bar = new QWidget(m_content);
    bar->setObjectName(QStringLiteral("postActionBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#postActionBar { background: %1; border-radius: %2px; }")
                           .arg(discussion::rowFill.name())
                           .arg(discussion::radiusRow));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(14, 8, 14, 8);
    QPointer<PostDetailView> self(this);
    if (keptReactions) {
        barLayout->addWidget(keptReactions);
        // The bar was hidden explicitly when it was taken out, so it would stay invisible in its
        // new place without this.
        keptReactions->show();
    } else if (discussionLinks().reactionBar) {
        // The seed is used for a new bar only; a kept bar goes on with its own counts.
        ReactionBarSeed seed;
        seed.postId = post.id;
        seed.likeCount = post.likeCount;
        seed.dislikeCount = post.dislikeCount;
        seed.userReaction = post.userReaction;
        seed.iconSize = 22;
        // The bar can report an answer late, so the page is checked before it is called.
        seed.onChanged = [self](qint64 likes, qint64 dislikes, std::optional<QString> reaction) {
            if (self)
                self->onReactionChanged(likes, dislikes, reaction);
        };
        m_reactionBar = discussionLinks().reactionBar(seed, bar);
        // Remembered for the next rebuild, which compares them to decide whether the bar can stay.
        m_reactionBarPost = post.id;
        m_reactionBarViewer = viewer;
        barLayout->addWidget(m_reactionBar);
    } else {
        // Without a linked reaction bar the counts are plain text, fixed until the next rebuild.
        auto *counts = plainLabel(
            QStringLiteral("%1 likes  •  %2 dislikes").arg(post.likeCount).arg(post.dislikeCount),
            ui::style::textBody, discussion::whiteF(0.7), bar);
        counts->setObjectName(QStringLiteral("reactionCounts"));
        barLayout->addWidget(counts);
    }
    barLayout->addStretch(1);
    auto *share = new QPushButton(QIcon(ui::IconSet::pixmap(QStringLiteral("share"), 16,
                                      ui::style::white(255), devicePixelRatioF())),
        QStringLiteral("SHARE"), bar);
    share->setObjectName(QStringLiteral("shareButton"));
    share->setCursor(Qt::PointingHandCursor);
    share->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: "
                       "none; border-radius: %3px; padding: 8px 14px; font-weight: 700; }"
                       "QPushButton:hover { background: %2; }")
            .arg(ui::style::css(ui::style::white(14)), ui::style::css(ui::style::white(28)))
            .arg(ui::style::radiusCard));
    connect(share, &QPushButton::clicked, this, &PostDetailView::copyToClipboard);
    barLayout->addWidget(share);
    m_contentLayout->addWidget(bar);
    // Takes up the spare height, so a short post stays at the top of the column.
    m_contentLayout->addStretch(1);
}

// For copies that were read, not for the viewer's own changes: m_changed stays as it was, so
// merely loading a post does not make the page close with "updated". The signal comes last, when
// the column already shows the new post.
void PostDetailView::setPost(const CommunityPost &post)
{
    m_post = post;
    rebuild();
    emit postChanged();
}

void PostDetailView::onReactionChanged(
    qint64 likes, qint64 dislikes, std::optional<QString> reaction)
{
    // Goes through JSON as withReaction does. There is no rebuild, since the reaction bar that
    // reported the change already shows it.
    QJsonObject json = m_post.toJson();
    json.insert(QStringLiteral("like_count"), likes);
    json.insert(QStringLiteral("dislike_count"), dislikes);
    // No reaction is written as an explicit null, replacing the earlier value.
    json.insert(QStringLiteral("user_reaction"), reaction ? QJsonValue(*reaction) : QJsonValue());
    m_post = CommunityPost::fromJson(json);
    m_changed = true;
    // The viewer's own change also goes into the cached copy, so a reopened page shows it.
    PostDetailCache::update(m_post);
    emit postChanged();
}

void PostDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page that is covered by another and shown again does not load a second time.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    QPointer<PostDetailView> self(this);
    // Waits until the show event is over. With a cached copy loadPost reaches setPost before its
    // first suspension and would otherwise rebuild the column in the middle of that event.
    QTimer::singleShot(0, this, [self] {
        if (self)
            detached(self->loadPost());
    });
}

void PostDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cover is in no layout and has to follow the scroll area's size by hand.
    if (m_busyCover)
        m_busyCover->setGeometry(m_scroll->rect());
}

namespace {

// Turns a failure into an empty result, so a caller can await several requests without one
// exception skipping the rest. The api is taken by value: its member coroutine uses the object
// while suspended, and this frame keeps it alive even when the page has gone.
QCoro::Task<std::optional<CommunityPost>> fetchPost(PostApi api, qint64 id)
{
    try {
        co_return co_await api.getCommunityPost(id);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// The feed's copies of a post edited on a page that has gone since.
QCoro::Task<void> replaceFeedCopy(PostApi api, qint64 id)
{
    // If the fetch fails, the feed keeps the copies it has.
    if (const std::optional<CommunityPost> fresh = co_await fetchPost(api, id))
        CommunityFeedCache::instance().replacePost(*fresh);
}

// Has three outcomes: the answer, an empty object when no reader is linked, and no value when the
// read failed. loadPost treats the last two differently.
QCoro::Task<std::optional<QJsonObject>> fetchReaction(qint64 id, QString token)
{
    try {
        const auto &read = discussionLinks().getReaction;
        if (!read)
            co_return QJsonObject();
        co_return co_await read(id, token);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<void> PostDetailView::loadPost(bool afterEdit)
{
    // A fresh cached copy ends the load without a request. Whoever needs the server's state must
    // evict the post first, as editPost does.
    if (const std::optional<CommunityPost> cached = PostDetailCache::read(m_post.id)) {
        setPost(*cached);
        co_return;
    }
    m_busy = true;
    m_busyCover->setGeometry(m_scroll->rect());
    m_busyCover->show();
    m_busyCover->raise();
    // Copied before the first suspension, so a sign-out during the requests does not affect them.
    // Signed out, it is empty.
    const QString token = m_session && m_session->isAuthenticated() && m_session->state().token
        ? m_session->state().token->accessToken
        : QString();
    QPointer<PostDetailView> self(this);
    // Both requests run together; the page waits for both.
    auto postTask = fetchPost(m_api, m_post.id);
    auto reactionTask = fetchReaction(m_post.id, token);
    // QCoro tasks start when they are called, so both requests are already under way here. If they
    // take 300 and 500 ms, the wait is about 500 ms and not 800.
    const std::optional<CommunityPost> fetched = co_await std::move(postTask);
    const std::optional<QJsonObject> reaction = co_await std::move(reactionTask);
    // Filled only when both requests succeeded. Without a linked reader the fetched post is taken
    // as it is, because folding in the empty object would set its counts to 0.
    std::optional<CommunityPost> merged;
    if (fetched && reaction)
        merged = reaction->isEmpty() && !discussionLinks().getReaction
            ? *fetched
            : withReaction(*fetched, *reaction);
    // A saved edit replaces the feed's copies (and so the cards showing them), even when the page
    // has been closed meanwhile.
    if (afterEdit && fetched)
        CommunityFeedCache::instance().replacePost(merged.value_or(*fetched));
    // The page may have been deleted during the awaits. From there to this check the code uses
    // locals and shared objects only; members may be touched again after it.
    if (!self)
        co_return;
    m_busy = false;
    m_busyCover->hide();
    // When either request failed, the page keeps the post it already shows and nothing is cached,
    // so a later page tries again.
    if (!merged)
        co_return;
    setPost(*merged);
    PostDetailCache::store(*merged);
}

void PostDetailView::copyToClipboard()
{
    PostShare::share(this, m_post.title + QStringLiteral("\n\n") + m_post.description,
        QStringLiteral("Post content copied to clipboard!"), QStringLiteral("Shared"));
}

// Called by the route as the page closes. A deleted post is left out, since there are no counts
// left to hand back.
void PostDetailView::publishCounts()
{
    if (!m_deleted)
        CommunityFeedCache::instance().updateCounts(m_post);
}

void PostDetailView::onCommentCountChanged(int delta)
{
    // The count goes back to the feed as the page closes (publishCounts); the page's result
    // keeps its meaning (a reaction, a follow or a saved edit).
    m_post.reply = qMax<qint64>(0, m_post.reply + delta);
    PostDetailCache::update(m_post);
}

void PostDetailView::editPost()
{
    QPointer<PostDetailView> self(this);
    // The id and the api are copied into the handler, which may run after the page has been
    // closed.
    const qint64 id = m_post.id;
    PostDialog::open(this, PostDialog::Mode::edit, m_post, m_session, [self, id, api = m_api] {
        // Must come before loadPost, which would otherwise find the copy from before the edit and
        // show it again.
        PostDetailCache::evict(id);
        // Without a page there is nothing to redraw, but the feed's cards still need the edited
        // post.
        if (!self) {
            detached(replaceFeedCopy(api, id));
            return;
        }
        // Set before the reload, so the page closes with "updated" even if that reload fails.
        self->m_changed = true;
        detached(self->loadPost(true));
    });
}

void PostDetailView::reportPost()
{
    // Reporting is a linked function; while none is set, the menu entry does nothing.
    if (discussionLinks().reportPost)
        discussionLinks().reportPost(this, m_post);
}

void PostDetailView::confirmDelete()
{
    // The answer may come after the page has gone; then nothing is deleted.
    QPointer<PostDetailView> self(this);
    ui::OverlayDialog::ask(this,
        {QStringLiteral("Delete Post"),
            QStringLiteral("This action cannot be undone. Are you sure?"),
            QStringLiteral("Delete")},
        [self] {
            if (self)
                detached(self->deletePost());
        });
}

QCoro::Task<void> PostDetailView::deletePost()
{
    const QString token = m_session && m_session->isAuthenticated() && m_session->state().token
        ? m_session->state().token->accessToken
        : QString();
    // Copied because m_post must not be read after the await unless the page is known to exist.
    const qint64 id = m_post.id;
    QPointer<PostDetailView> self(this);
    try {
        co_await PostApi::deleteCommunityPost(id, token);
        // Stands before the check of the page, so the cached copy goes even when the page was
        // closed during the request.
        PostDetailCache::evict(id);
        if (!self)
            co_return;
        // Shown on the window and not on the page, which closes in the next steps.
        ui::showSuccessToast(window(), QStringLiteral("Post removed"), QStringLiteral("Deleted"));
        // Must be set before closeView: result() then gives "deleted", and publishCounts leaves
        // the feed's counts alone.
        m_deleted = true;
        closeView();
    } catch (const std::exception &) {
        // On failure the page stays open with the post unchanged, so the viewer can try again.
        if (self)
            ui::showErrorToast(this, QStringLiteral("Failed to delete"));
    }
}

// Shared by the thread's close control and a finished deletion. On a PostDetailRoute the first pop
// is refused and repeated with a result the route reads itself; the one passed here serves a page
// shown by another kind of route. Outside a navigator nothing happens.
void PostDetailView::closeView()
{
    if (ui::Navigator *navigator = ui::Navigator::of(this))
        navigator->maybePop(result());
}

} // namespace navro::community
