/*
 * Builds one post's card for the feed: it lays the widgets out once, then refreshes them in place
 * as the post, the viewer or the counts change. Two copies of state work together: m_post holds
 * the post, while m_reaction holds the live counts and the viewer's reaction, and the two are
 * merged when the card is asked for its current post. Changes arrive from the action bar, the
 * session and the shared feed cache; the card's own reactions and edits go back to that cache.
 * Server calls run as coroutines which check that the card still exists before touching it again.
 * Static height functions let row heights be worked out without building a card.
 */
#include "app/community/feed_post_card.h"

#include "app/catalog/title_routes.h"
#include "app/community/card_panel_painter.h"
#include "app/community/clamped_text_label.h"
#include "app/community/community_api.h"
#include "app/community/community_context.h"
#include "app/community/community_feed_cache.h"
#include "app/community/community_seams.h"
#include "app/community/community_style.h"
#include "app/community/post_action_bar.h"
#include "app/community/post_card_rules.h"
#include "app/community/post_display_rules.h"
#include "app/community/post_options_menu.h"
#include "app/community/reaction_controller.h"
#include "app/community/report_post_dialog.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/ui/box_decoration.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/resolved_image.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"
#include "app/ui/user_avatar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace navro::community {

namespace cs = community::style;

namespace {

// A frame of the width it is given and 9/16 of it in height, its only child filling it.
class AspectFrame : public QWidget
{
public:
    explicit AspectFrame(QWidget *parent)
        : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Whole-number division rounds down: a width of 321 gives 180, as 320 does. contentHeight()
    // uses the same expression for the picture, so change both together or the rows will not match
    // the cards.
    int heightForWidth(int w) const override { return w * 9 / 16; }
    QSize sizeHint() const override { return {320, 180}; }

protected:
    // There is no layout in the frame, so the child gets its size only here. Direct children only:
    // anything deeper is placed by its own parent.
    void resizeEvent(QResizeEvent *) override
    {
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

// The image's loading and failed looks: the image box fill with a violet progress circle or a
// broken-image icon.
QWidget *imageState(bool failed)
{
    auto *box = new QWidget;
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                           .arg(ui::style::css(cs::imageBox))
                           .arg(ui::style::radiusCard));
    auto *layout = new QHBoxLayout(box);
    if (failed) {
        auto *icon = new QLabel(box);
        icon->setPixmap(ui::IconSet::pixmap(QStringLiteral("broken_image"), 32, cs::whiteF(0.3)));
        // The box's style sheet has no selector and so reaches its children too; without a sheet
        // of its own the icon would paint a second fill over the box.
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        layout->addWidget(icon, 0, Qt::AlignCenter);
    } else {
        layout->addWidget(new ui::LoadingSpinner(28, cs::accent, 2.5, box), 0, Qt::AlignCenter);
    }
    return box;
}

QFont pixelFont(double px, QFont::Weight weight, double spacing = 0.0)
{
    QFont font;
    font.setPixelSize(qRound(px));
    font.setWeight(weight);
    if (spacing != 0.0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// The title and the excerpt: their looks, shared by the card and its height estimate.
constexpr int textIndent = 16;
constexpr double titleLineHeight = 1.3;
constexpr double excerptLineHeight = 1.5;
constexpr int excerptLines = 4;
constexpr int imageGap = 8;

QFont titleFont()
{
    return pixelFont(ui::style::textHeading, QFont::Bold, -0.2);
}

QFont excerptFont()
{
    return pixelFont(ui::style::textLarge, QFont::Normal);
}

// The signed-in user, or nothing when there is no session or nobody is signed in. Callers turn
// nothing into the id -1.
std::optional<User> viewerOf(const CommunityContext &context)
{
    if (!context.session || !context.session->isAuthenticated())
        return std::nullopt;
    return context.session->state().user;
}

} // namespace

FeedPostCard::FeedPostCard(CommunityContext &context, const CommunityPost &post,
    std::function<void()> onTap, std::function<void(qint64)> onDeleted, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_post(post)
    , m_reaction {post.likeCount, post.dislikeCount, post.userReaction}
    , m_onTap(std::move(onTap))
    , m_onDeleted(std::move(onDeleted))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    // Needs m_post and m_reaction filled in, since the labels and the action bar read them, and it
    // makes the widgets that the handlers connected below use.
    build();
    if (context.session)
        connect(context.session, &AuthSession::changed, this, [this] {
            // The session can change without the viewer changing; the header is rebuilt only when
            // the id differs, for example from -1 to 7 on signing in, because the badge and the
            // follow button depend on who is looking.
            const auto viewer = viewerOf(m_context);
            const qint64 id = viewer ? viewer->id : -1;
            if (id != m_viewerId)
                rebuildHeader();
        });
    // What the viewer changed elsewhere reaches the card as it reaches the feed's lists: the
    // counts a post page showed last, and follow changes of the author (the follow button follows
    // them itself).
    CommunityFeedCache &cache = CommunityFeedCache::instance();
    // The signal is about any post, so each card picks out its own by id.
    connect(&cache, &CommunityFeedCache::postCountsChanged, this, [this](const CommunityPost &p) {
        if (p.id == m_post.id)
            takeCounts(p);
    });
    // Matched by author rather than by post, so every card of the same author takes the change.
    connect(&cache, &CommunityFeedCache::authorFollowChanged, this,
        [this](qint64 authorId, bool following, std::optional<qint64> followers,
            std::optional<qint64> followingCount) {
            if (authorId == m_post.userId)
                followChanged(following, followers, followingCount);
        });
}

// Writes the counts to m_reaction, m_post and the action bar together, so that none of the three
// is left with older numbers.
void FeedPostCard::takeCounts(const CommunityPost &post)
{
    m_reaction = {post.likeCount, post.dislikeCount, post.userReaction};
    m_post.likeCount = post.likeCount;
    m_post.dislikeCount = post.dislikeCount;
    m_post.userReaction = post.userReaction;
    m_post.reply = post.reply;
    m_actionBar->takeCounts(m_reaction, post.reply);
}

// The card's own reactions are written to m_reaction alone, so m_post may lag behind. If the
// viewer's like takes 4 to 5, m_post can still say 4 while the copy returned here says 5. The
// comment count comes from m_post.
CommunityPost FeedPostCard::currentPost() const
{
    CommunityPost post = m_post;
    post.likeCount = m_reaction.likes;
    post.dislikeCount = m_reaction.dislikes;
    post.userReaction = m_reaction.reaction;
    return post;
}

// True from the moment deletePost() sends its request until the answer is in, or while the
// controller is busy with a reaction.
bool FeedPostCard::isBusy() const
{
    return m_deleting || m_actionBar->controller()->isBusy();
}

// Runs once, from the constructor. It makes the fixed frame of the card; the avatar, name, handle
// text and follow button are filled in by rebuildHeader(), which can run again later.
void FeedPostCard::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 8, 0);
    header->setSpacing(12);
    // rebuildHeader() deletes the previous avatar before making a new one, so the first run must
    // find null here.
    m_avatar = nullptr;
    auto *avatarSlot = new QWidget(this);
    avatarSlot->setFixedSize(cs::cardAvatar, cs::cardAvatar);
    avatarSlot->setObjectName(QStringLiteral("avatarSlot"));
    // The filter paints the coloured disc in this slot and opens the profile on a click.
    avatarSlot->installEventFilter(this);
    header->addWidget(avatarSlot, 0, Qt::AlignVCenter);
    m_nameColumn = new QWidget(this);
    m_nameColumn->installEventFilter(this);
    auto *names = new QVBoxLayout(m_nameColumn);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    m_handle = new QLabel(m_nameColumn);
    m_handle->setObjectName(QStringLiteral("postHandle"));
    m_handle->setTextFormat(Qt::PlainText);
    m_handle->setStyleSheet(
        ui::style::textStyleSheet(ui::style::white(115), ui::text::cardHandle.size));
    // Clicks on the handle fall through to the name column, whose filter opens the profile.
    m_handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A narrow card cuts the handle and age with an ellipsis rather than clipping it.
    m_handle->setMinimumWidth(1);
    // The label's width comes from the room in the row and not from its text. Otherwise the
    // shortened text set by elideHandle() would change the width it was shortened for.
    m_handle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_handle->installEventFilter(this);
    names->addWidget(m_handle);
    header->addWidget(m_nameColumn, 1);
    // The author's name opens their profile by keyboard too.
    ui::KeyActivation::install(m_nameColumn, ui::style::radiusBadge, [this] { openProfile(); });
    m_followSlot = new QWidget(this);
    auto *followLayout = new QHBoxLayout(m_followSlot);
    followLayout->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_followSlot, 0, Qt::AlignVCenter);
    // Adds -8 to the row's spacing of 12, which leaves a gap of 4 before the options button.
    header->addSpacing(4 - 12);
    m_options = new QToolButton(this);
    m_options->setFixedSize(32, 32);
    m_options->setIcon(
        QIcon(ui::IconSet::pixmap(QStringLiteral("more_horiz"), 18, cs::whiteF(0.4), 2.0)));
    m_options->setIconSize(QSize(18, 18));
    m_options->setToolTip(QStringLiteral("Post options"));
    m_options->setAutoRaise(true);
    // The markers stand out of order: arg() fills the lowest number first, so the first value is
    // the hover colour (%1) and the second the radius (%2).
    m_options->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %2px; } "
                                            "QToolButton:hover { background: %1; }")
                                 .arg(ui::style::css(ui::style::white(15)))
                                 .arg(ui::style::radiusSheet));
    connect(m_options, &QToolButton::clicked, this, &FeedPostCard::showMenu);
    header->addWidget(m_options, 0, Qt::AlignVCenter);
    column->addLayout(header);

    column->addSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(textIndent, 0, textIndent, 0);
    texts->setSpacing(4);
    m_title = new ClampedTextLabel(
        m_post.title, titleFont(), ui::style::primaryText, 0, titleLineHeight, this);
    m_excerpt = new ClampedTextLabel(
        m_post.description, excerptFont(), cs::excerptGrey, excerptLines, excerptLineHeight, this);
    texts->addWidget(m_title);
    texts->addWidget(m_excerpt);
    column->addLayout(texts);

    // The picture with the gap above it: both leave the card when the post has no picture.
    m_imageBlock = new QWidget(this);
    m_imageBlock->setObjectName(QStringLiteral("postImageBlock"));
    auto *imageRow = new QVBoxLayout(m_imageBlock);
    imageRow->setContentsMargins(textIndent, imageGap, textIndent, 0);
    auto *frame = new AspectFrame(m_imageBlock);
    frame->setObjectName(QStringLiteral("postImageFrame"));
    // Made even for a post without a picture, because setPost() only changes the path and shows or
    // hides the block.
    m_image = new ui::ResolvedImage(postImageUrl(m_post),
        {std::nullopt, std::nullopt, ui::RoundedNetworkImage::Fit::Cover, 8.0,
            QStringLiteral("post")},
        frame, imageState(false), imageState(true));
    imageRow->addWidget(frame);
    m_imageBlock->setVisible(!postImageUrl(m_post).isEmpty());
    column->addWidget(m_imageBlock);
    column->addSpacing(12);
    // A card beside a taller one keeps its texts together and its action bar at the bottom.
    column->addStretch(1);

    m_actionBar = new PostActionBar(m_context, actionBarInputs(), this);
    column->addWidget(m_actionBar);
    // Comes last because it looks up the avatar slot and fills the name column and follow slot
    // made above.
    rebuildHeader();
}

// Used for the first build and again by setPost(), so it must be called after m_post and
// m_reaction hold the post to show.
PostActionBar::Inputs FeedPostCard::actionBarInputs()
{
    PostActionBar::Inputs inputs;
    inputs.postId = m_post.id;
    inputs.reaction = m_reaction;
    inputs.commentCount = m_post.reply;
    inputs.title = m_post.title;
    inputs.description = m_post.description;
    inputs.onReactionChanged = [this](const ReactionState &state) {
        // The card takes the new state before the cache is told, so anything the cache sets off
        // already finds it here.
        m_reaction = state;
        CommunityFeedCache::instance().updateReaction(
            m_post.id, state.likes, state.dislikes, state.reaction);
    };
    // The comments control opens the post as a tap on the card does, so the page's result (a
    // deletion, its last counts) reaches the feed either way.
    inputs.onCommentsTap = [this] {
        if (m_onTap)
            m_onTap();
    };
    return inputs;
}

// Replaces every header part that depends on the author or the viewer. It runs on the first build,
// when the card is given another post, and when the viewer changes. m_viewerId is set first
// because rebuildFollow() compares it with the author's id.
void FeedPostCard::rebuildHeader()
{
    const auto viewer = viewerOf(m_context);
    m_viewerId = viewer ? viewer->id : -1;

    // Avatar: rebuilt with the post.
    auto *slot = findChild<QWidget *>(QStringLiteral("avatarSlot"));
    delete m_avatar;
    ui::UserAvatar::Options options;
    const QString avatarUrl = postAvatarUrl(m_post);
    if (!avatarUrl.isEmpty())
        options.avatar = avatarUrl;
    options.seed = m_post.userId;
    options.name = m_post.displayName();
    options.size = cs::cardAvatar;
    options.border = std::make_pair(1.0, cs::whiteF(0.12));
    options.online = m_post.isOnline;
    // An unknown online state counts as offline here: the status mark shows only for a definite
    // true.
    options.showStatus = m_post.isOnline.value_or(false);
    m_avatar = new ui::UserAvatar(options, slot);
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatar->setGeometry(0, 0, cs::cardAvatar, cs::cardAvatar);
    // A child made after its parent is on screen stays hidden until shown. The name below needs no
    // such call, since adding it to a layout shows it.
    m_avatar->show();

    // Name with the badge.
    auto *names = static_cast<QVBoxLayout *>(m_nameColumn->layout());
    delete m_name;
    CommunitySeams::NameArgs nameArgs {m_post.displayName(), showsVerifiedBadge(m_post, viewer),
        pixelFont(13.5, QFont::Medium), ui::style::primaryText, 14};
    // A hook, when set, supplies the whole name widget, badge included; otherwise a plain row of a
    // one-line name and an optional badge is made.
    const auto &labelHook = communitySeams().verifiedNameLabel;
    if (labelHook) {
        m_name = labelHook(nameArgs, m_nameColumn);
    } else {
        auto *row = new QWidget(m_nameColumn);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto *label
            = new ClampedTextLabel(nameArgs.name, nameArgs.font, nameArgs.colour, 1, 1.2, row);
        label->setObjectName(QStringLiteral("authorName"));
        layout->addWidget(label, 1);
        if (nameArgs.verified) {
            auto *badge = new QLabel(row);
            badge->setObjectName(QStringLiteral("verifiedBadge"));
            badge->setPixmap(
                ui::IconSet::pixmap(QStringLiteral("check_circle"), 14, cs::accent, 2.0));
            badge->setToolTip(QStringLiteral("Verified"));
            layout->addWidget(badge);
        }
        m_name = row;
    }
    // Holds for the hook's widget as well: clicks must reach the name column, where the event
    // filter listens.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    names->insertWidget(0, m_name);

    QString handle;
    if (m_post.username && !m_post.username->isEmpty())
        handle = QLatin1Char('@') + *m_post.username;
    m_handleText = handle;
    // The age is worked out against the present time here only, so it stands still until the
    // header is next rebuilt.
    m_ageText = formatCardAge(m_post.created, QDateTime::currentDateTimeUtc());
    elideHandle();
    rebuildFollow();
}

// Shows no button without a hook, for an author id below 1, or on the viewer's own post. A
// signed-out viewer has the id -1, which equals no valid author id, so the button is shown to them
// too.
void FeedPostCard::rebuildFollow()
{
    delete m_follow;
    m_follow = nullptr;
    const auto &hook = communitySeams().followButton;
    if (!hook || m_post.userId < 1 || m_post.userId == m_viewerId) {
        m_followSlot->hide();
        return;
    }
    CommunitySeams::FollowArgs args;
    args.key = QStringLiteral("card-follow-") + QString::number(m_post.id);
    args.userId = m_post.userId;
    args.isFollowing = m_post.isFollowing;
    args.prefix = QStringLiteral(" \u2022 ");
    // The callback is handed to a widget made elsewhere, so it holds a guarded pointer and does
    // nothing once the card is gone.
    args.onChanged = [self = QPointer<FeedPostCard>(this)](bool following,
                         std::optional<qint64> followers, std::optional<qint64> followingCount) {
        if (self)
            self->followChanged(following, followers, followingCount);
    };
    m_follow = hook(args, m_followSlot);
    if (m_follow)
        m_followSlot->layout()->addWidget(m_follow);
    m_followSlot->setVisible(m_follow != nullptr);
}

// Only stores the change. It may be running inside the follow button's own callback, and a call to
// rebuildFollow() here would delete that button while it is still at work.
void FeedPostCard::followChanged(
    bool following, std::optional<qint64> followers, std::optional<qint64> followingCount)
{
    m_post = m_post.copyWith(following, followers, followingCount);
}

void FeedPostCard::setPost(const CommunityPost &post)
{
    if (post.id != m_post.id) {
        // Both copies of the state are replaced first, because actionBarInputs() and
        // rebuildHeader() below read them.
        m_post = post;
        m_reaction = {post.likeCount, post.dislikeCount, post.userReaction};
        m_title->setText(post.title);
        m_excerpt->setText(post.description);
        m_image->setPath(postImageUrl(post));
        m_imageBlock->setVisible(!postImageUrl(post).isEmpty());
        m_actionBar->setInputs(actionBarInputs());
        rebuildHeader();
        return;
    }
    // The same post: an edit (title, text, picture) shows; the counts and the viewer's reaction
    // stay the card's own (a reaction of the card may still be on its way), and of the follow
    // fields only the changes are taken over.
    if (post.title != m_post.title || post.description != m_post.description
        || post.image != m_post.image) {
        m_post.title = post.title;
        m_post.description = post.description;
        m_post.image = post.image;
        m_title->setText(post.title);
        m_excerpt->setText(post.description);
        m_image->setPath(postImageUrl(post));
        m_imageBlock->setVisible(!postImageUrl(post).isEmpty());
        // The same id: the bar keeps its reaction state and takes the texts it shares.
        m_actionBar->setInputs(actionBarInputs());
        // The new texts or picture may need another height, so the parent is told to ask for it
        // again.
        updateGeometry();
    }
    // Compared before copyWith() overwrites m_post; afterwards the two would be equal and the
    // button would keep its old state.
    bool followDiffers = post.isFollowing != m_post.isFollowing;
    m_post = m_post.copyWith(followDiffers ? std::optional<bool>(post.isFollowing) : std::nullopt,
        post.followersCount, post.followingCount);
    if (followDiffers)
        rebuildFollow();
}

// These words are the keys that showMenu() turns into entries and runOption() acts on. They are
// worked out at each opening, so they suit the viewer of that moment.
QStringList FeedPostCard::optionValues() const
{
    if (isOwnPost(m_post, viewerOf(m_context)))
        return {QStringLiteral("edit"), QStringLiteral("delete")};
    return {QStringLiteral("report")};
}

void FeedPostCard::showMenu()
{
    // A pop-up that does not block: the feed may replace its cards (a background reload, a search)
    // while the menu is open, and the menu goes with its card.
    auto *menu = new PostOptionsMenu(this);
    // Each click makes a new menu; without this, closed menus would pile up as children of the
    // card.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &value : optionValues()) {
        if (value == QLatin1String("edit"))
            menu->addEntry(
                QIcon(ui::IconSet::pixmap(QStringLiteral("edit"), 16, cs::excerptGrey, 2.0)),
                QStringLiteral("Edit post"), value, cs::excerptGrey);
        else if (value == QLatin1String("delete"))
            menu->addEntry(
                QIcon(ui::IconSet::pixmap(QStringLiteral("delete"), 16, cs::dangerRed, 2.0)),
                QStringLiteral("Delete post"), value, cs::dangerRed);
        else
            menu->addEntry(QIcon(ui::IconSet::pixmap(
                               QStringLiteral("outlined/flag"), 16, cs::excerptGrey, 2.0)),
                QStringLiteral("Report post"), value, cs::excerptGrey);
    }
    // The action's data carries the option's key, so the shown text can change without touching
    // runOption().
    connect(menu, &QMenu::triggered, this,
        [this](QAction *chosen) { runOption(chosen->data().toString()); });
    menu->popup(m_options->mapToGlobal(QPoint(0, m_options->height())));
}

void FeedPostCard::runOption(const QString &value)
{
    if (value == QLatin1String("edit")) {
        const auto &hook = communitySeams().editPost;
        if (hook) {
            // The editor may finish long after it was opened, when the card may be gone.
            QPointer<FeedPostCard> self(this);
            hook(this, m_post, [self] {
                if (self)
                    detached(self->postUpdated());
            });
        }
    } else if (value == QLatin1String("delete")) {
        confirmDelete();
    } else if (value == QLatin1String("report")) {
        ReportPostDialog::open(this, m_context, m_post);
    }
}

// Fetches the post again after an edit. The id is kept in a local so that, after the wait, the
// card can tell whether it still shows the same post.
QCoro::Task<void> FeedPostCard::postUpdated()
{
    QPointer<FeedPostCard> self(this);
    const qint64 id = m_post.id;
    try {
        const CommunityPost fresh = co_await m_context.api.getCommunityPost(id);
        // Done before the check on the card, so the feed's lists get the edit even when this card
        // has gone or moved on to another post.
        CommunityFeedCache::instance().replacePost(fresh);
        if (!self || self->m_post.id != id)
            co_return;
        // Take the whole new copy, counts included.
        m_post = CommunityPost {};
        // With m_post emptied the ids differ, so setPost() goes down its new-post path. With the
        // old id in place it would keep the card's counts and reaction.
        setPost(fresh);
    } catch (...) {
        // The card keeps its copy; the next feed load brings the edit.
    }
}

void FeedPostCard::confirmDelete()
{
    QPointer<FeedPostCard> self(this);
    ui::OverlayDialog::ask(this,
        {QStringLiteral("Delete post?"),
            QStringLiteral("This will permanently remove the post and its comments."),
            QStringLiteral("Delete")},
        [self] {
            if (self)
                detached(self->deletePost());
        });
}

// The id and token are copied into locals before the wait, as the card may be destroyed while the
// request is under way.
QCoro::Task<void> FeedPostCard::deletePost()
{
    QPointer<FeedPostCard> self(this);
    const qint64 id = m_post.id;
    QString token;
    if (m_context.session && m_context.session->state().token)
        token = m_context.session->state().token->accessToken;
    bool ok = true;
    // Set before the request goes out, so isBusy() covers the whole wait.
    m_deleting = true;
    try {
        co_await m_context.api.deleteCommunityPost(id, token);
    } catch (...) {
        // Only noted here: the toast needs the card, and whether it still exists is checked first,
        // below.
        ok = false;
    }
    if (!self)
        co_return;
    m_deleting = false;
    if (!ok) {
        ui::showErrorToast(this, QStringLiteral("Failed to delete"));
        co_return;
    }
    // The toast is shown before m_onDeleted runs, because that callback may take this card out of
    // the feed.
    ui::showSuccessToast(this, QStringLiteral("Post removed"), QStringLiteral("Deleted"));
    if (m_onDeleted)
        m_onDeleted(id);
}

// Reached by a click on the avatar or name and by keyboard from the name. Does nothing when no
// profile route is set.
void FeedPostCard::openProfile()
{
    if (m_context.routes.userProfile)
        pushTitleRoute(this,
            m_context.routes.userProfile(
                m_post.userId, m_post.displayName(), m_post.username.value_or(QString())));
}

int FeedPostCard::heightForWidth(int width) const
{
    return layout() ? layout()->heightForWidth(width) : 0;
}

// The height of the parts that differ from post to post; the header, gaps and action bar are left
// out. At a width of 352 the inner width is 352 - 32 = 320, and a picture adds 8 + 180 = 188. The
// fonts, line limits and margins must stay those build() uses.
int FeedPostCard::contentHeight(const CommunityPost &post, int width)
{
    const int inner = qMax(1, width - 2 * textIndent);
    int height = ClampedTextLabel::heightFor(post.title, titleFont(), 0, titleLineHeight, inner)
        + ClampedTextLabel::heightFor(
            post.description, excerptFont(), excerptLines, excerptLineHeight, inner);
    if (!postImageUrl(post).isEmpty())
        height += imageGap + inner * 9 / 16;
    return height;
}

int FeedPostCard::estimatedContentHeight(const CommunityPost &post, int width)
{
    // Lines at the fonts' average character widths (measured once), the excerpt cut at its limit.
    static const double titleChar = QFontMetricsF(titleFont()).averageCharWidth();
    static const double excerptChar = QFontMetricsF(excerptFont()).averageCharWidth();
    static const int titleStep
        = ClampedTextLabel::heightFor(QStringLiteral("x"), titleFont(), 1, titleLineHeight, 1000);
    // One short line in a wide space gives the height of a single line, by the same measure the
    // labels use.
    static const int excerptStep = ClampedTextLabel::heightFor(
        QStringLiteral("x"), excerptFont(), 1, excerptLineHeight, 1000);
    const int inner = qMax(1, width - 2 * textIndent);
    const auto lines = [inner](const QString &text, double charWidth) {
        // An empty text takes no line, any other at least one.
        return text.isEmpty() ? 0 : qMax(1, int(std::ceil(text.size() * charWidth / inner)));
    };
    int height = lines(post.title, titleChar) * titleStep
        + qMin(excerptLines, lines(post.description, excerptChar)) * excerptStep;
    if (!postImageUrl(post).isEmpty())
        height += imageGap + inner * 9 / 16;
    return height;
}

// The handle is not shortened here: its label may get its new width later than the card does, so
// eventFilter() waits for the label's own resize.
void FeedPostCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

// Runs when the texts change and whenever the label is resized. With 200 pixels of room and a tail
// of 60, the handle gets 140 and the age stays whole.
void FeedPostCard::elideHandle()
{
    // A narrow card shortens the handle and keeps the age whole (the card's only date); only
    // when the age alone does not fit is it cut too.
    const QFontMetrics metrics = m_handle->fontMetrics();
    const int room = m_handle->width();
    // Without a handle the separating dot is left out as well.
    if (m_handleText.isEmpty()) {
        m_handle->setText(metrics.elidedText(m_ageText, Qt::ElideRight, room));
        return;
    }
    const QString tail = QStringLiteral("  \u2022  ") + m_ageText;
    const int tailWidth = metrics.horizontalAdvance(tail);
    if (tailWidth >= room) {
        m_handle->setText(metrics.elidedText(m_handleText + tail, Qt::ElideRight, room));
        return;
    }
    m_handle->setText(metrics.elidedText(m_handleText, Qt::ElideRight, room - tailWidth) + tail);
}

// Watches the avatar slot, the name column and the handle label, and tells them apart by the event
// and the object.
bool FeedPostCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handle && event->type() == QEvent::Resize) {
        elideHandle();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openProfile();
        // Ends the click here; passed on, it would reach mouseReleaseEvent() and open the post as
        // well.
        return true;
    }
    // Paints the author's colour as a disc behind the avatar, which is a child of the slot and so
    // is drawn over it. Returning false lets the slot's own painting go on.
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("avatarSlot")) {
        auto *slot = static_cast<QWidget *>(watched);
        QPainter painter(slot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(authorColor(m_post));
        painter.drawEllipse(QRectF(slot->rect()));
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void FeedPostCard::paintEvent(QPaintEvent *)
{
    // One panel picture for every card, sliced to each card's size.
    static CardPanelPainter panel(ui::panelDecoration(cs::cardRadius, cs::cardFill));
    QPainter painter(this);
    panel.paint(painter, rect());
}

// Letting go outside the card cancels the tap. The callback comes last, since it may lead to the
// card being replaced.
void FeedPostCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

} // namespace navro::community
