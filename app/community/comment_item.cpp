/*
 * Builds the row of one comment and answers the clicks on it. The constructor lays out the avatar,
 * head line, text and action line, and keeps its own copy of the comment, which votes update.
 * Reply, edit and the replies toggle are passed on through callbacks, while the viewer is asked
 * for again through m_viewer whenever ownership or a token matters. Deleting goes from openMenu()
 * through confirmDelete() to the coroutine deleteComment(), whose success callback may destroy the
 * row, so guarded pointers are checked after the wait. Text sizes come from a cache that rows
 * share.
 */
#include "app/community/comment_item.h"

#include "app/community/comment_age.h"
#include "app/community/comment_api.h"
#include "app/community/comment_avatar.h"
#include "app/community/comment_vote_bar.h"
#include "app/community/community_labels.h"
#include "app/community/discussion_links.h"
#include "app/community/discussion_style.h"
#include "app/community/replies_toggle.h"
#include "app/core/common/detached.h"
#include "app/core/records/message_error.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/route.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"

#include <QCache>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace navro::community {

namespace {

// A plain label that takes no part in mouse or keyboard handling, so the row gets the clicks.
QLabel *inertLabel(const QString &text, int pixelSize, const QColor &colour, QWidget *parent,
    int weight = QFont::Normal)
{
    QLabel *label = plainLabel(text, pixelSize, colour, parent, weight);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A comment's wrapped, selectable text. The label lays the whole text out in a document each
// time it is asked for a size (the hints, the height at a width), and a list asks often: once
// per row built, again whenever the list measures its rows. The answers depend only on the text,
// the font, the margins and the width, so they are kept, for this label and for every label
// showing the same text later (a row made again when it comes back into view).
class CommentTextLabel : public QLabel
{
public:
    CommentTextLabel(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    { }

    QSize sizeHint() const override
    {
        return cached(hintSize, [this] { return QLabel::sizeHint(); });
    }
    QSize minimumSizeHint() const override
    {
        return cached(minimumSize, [this] { return QLabel::minimumSizeHint(); });
    }
    int heightForWidth(int width) const override
    {
        // The cache holds QSize values, so a height is stored as a size of width 0 and taken out
        // again here.
        return cached(width, [this, width] {
            return QSize(0, QLabel::heightForWidth(width));
        }).height();
    }

private:
    // Keys beside a width for the two hints.
    static constexpr int hintSize = -2;
    static constexpr int minimumSize = -3;

    // Two labels share an entry only when all of this is equal. Anything else that comes to
    // influence the size of the text must be added here, or a label could get the size of a
    // differently set one; qHash() should then mix it in too.
    struct Key
    {
        QString text;
        QFont font;
        QMargins margins;
        int indent;
        bool wrap;
        int width;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.font, key.margins.left(), key.margins.top(),
            key.margins.right(), key.margins.bottom(), key.indent, key.wrap, key.width);
    }

    // Answers from the cache, or runs compute and stores its result. The static exists once per
    // instantiation, and each of the three callers passes a lambda of its own type, so each
    // question has its own 4096 entries. There is no lock: this relies on widgets being used in
    // the GUI thread only.
    template<typename Compute> QSize cached(int width, Compute compute) const
    {
        // A thousand comments' sizes at a width.
        static QCache<Key, QSize> sizes(4096);
        // Frame width and label margin also take room from the text, so they are folded into the
        // key's margins: a frame of 1 and a margin of 2 add 3 on each side.
        const int frame = frameWidth() + margin();
        Key key {text(), font(), contentsMargins() + QMargins(frame, frame, frame, frame), indent(),
            wordWrap(), width};
        if (const QSize *known = sizes.object(key))
            return *known;
        const QSize size = compute();
        // The cache owns the new QSize and may drop older entries to make room, so a pointer from
        // object() must not be kept across an insert. The caller gets the local copy.
        sizes.insert(std::move(key), new QSize(size));
        return size;
    }
};

// Does nothing when no profile link is set. The route is made before the navigator is looked up,
// so it has to be deleted here when there is no navigator to take it. For a null route the lookup
// is skipped and the delete has no effect.
void openProfile(QWidget *from, const Comment &comment)
{
    const auto &links = discussionLinks();
    if (!links.userProfile)
        return;
    ui::Route *route = links.userProfile(
        comment.userId, comment.displayName(), comment.username.value_or(QString()));
    ui::Navigator *navigator = route ? ui::Navigator::of(from) : nullptr;
    if (!navigator) {
        delete route;
        return;
    }
    detached(navigator->push(route));
}

// Sends a click on the widget to `action`.
class ClickFilter : public QObject
{
public:
    // The filter becomes a child of the widget it watches and is destroyed with it, so callers
    // need not keep the pointer.
    ClickFilter(QWidget *target, std::function<void()> action)
        : QObject(target)
        , m_action(std::move(action))
    {
        target->installEventFilter(this);
        target->setCursor(Qt::PointingHandCursor);
    }

protected:
    // Reacts to the release of whichever mouse button and swallows that event, so the target does
    // not handle it as well. Other events pass through untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_action();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

CommentItem::CommentItem(const Comment &comment, CommentSectionController::ViewerSource viewer,
    Callbacks callbacks, bool hasReplies, QWidget *parent)
    : QWidget(parent)
    , m_comment(comment)
    , m_viewer(std::move(viewer))
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("commentItem"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 2);
    row->setSpacing(10);
    auto *avatar = new CommentAvatar(
        comment.avatar, comment.initial(), comment.userId, discussion::rowAvatar, this);
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *head = new QHBoxLayout;
    head->setSpacing(5);
    auto *name = inertLabel(
        comment.displayName(), ui::style::textBody, ui::style::primaryText, this, QFont::DemiBold);
    name->setObjectName(QStringLiteral("commentAuthor"));
    head->addWidget(name);
    if (comment.accountType == QStringLiteral("admin")) {
        auto *mark = new QLabel(this);
        mark->setObjectName(QStringLiteral("verifiedMark"));
        mark->setPixmap(ui::IconSet::pixmap(
            QStringLiteral("verified"), 13, discussion::verified, devicePixelRatioF()));
        head->addWidget(mark);
    }
    auto *age = inertLabel(
        formatCommentAge(comment.created), ui::style::textCaption, discussion::whiteF(0.45), this);
    age->setObjectName(QStringLiteral("commentAge"));
    head->addWidget(age);
    head->addStretch(1);
    column->addLayout(head);

    auto *text = new CommentTextLabel(comment.comment, this);
    stylePlainLabel(text, ui::style::textBody, discussion::whiteF(0.88));
    text->setObjectName(QStringLiteral("commentText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    m_votes = new CommentVoteBar(
        comment.id, comment.likes, comment.dislikes, comment.voted, m_viewer, this);
    actions->addWidget(m_votes);
    connect(m_votes, &CommentVoteBar::votesChanged, this,
        [this](qint64 likes, qint64 dislikes, const std::optional<QString> &vote) {
            // The row's own copy follows the vote, so comment() gives the current counts and not
            // those the row was built with.
            m_comment.likes = likes;
            m_comment.dislikes = dislikes;
            m_comment.voted = vote;
            if (m_callbacks.voted)
                m_callbacks.voted(m_comment);
        });
    auto *reply = new QPushButton(QStringLiteral("Reply"), this);
    reply->setObjectName(QStringLiteral("replyButton"));
    reply->setFlat(true);
    reply->setCursor(Qt::PointingHandCursor);
    reply->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none;"
                                        " font-size: %2px; font-weight: 600; padding: 2px 6px; }"
                                        "QPushButton:hover { color: white; }")
                             .arg(ui::style::css(ui::style::white(150)))
                             .arg(ui::style::textSmall));
    connect(reply, &QPushButton::clicked, this, [this] {
        if (m_callbacks.reply)
            m_callbacks.reply();
    });
    actions->addWidget(reply);
    if (hasReplies) {
        m_toggle = new RepliesToggle(this);
        // The row starts with its replies folded; setRepliesState() changes this later. Rows built
        // without replies keep a null m_toggle, which that method checks.
        m_toggle->setState(comment.replyCount, false);
        connect(m_toggle, &RepliesToggle::clicked, this, [this] {
            if (m_callbacks.toggle)
                m_callbacks.toggle();
        });
        actions->addWidget(m_toggle);
    }
    actions->addStretch(1);
    // Whether there is a menu button is decided once, for the viewer at construction; a later
    // change of viewer does not add or remove it. isOwner() can be called here because m_comment
    // and m_viewer are already set in the initializer list.
    if (isOwner() || comment.edit) {
        m_menu = new QToolButton(this);
        m_menu->setObjectName(QStringLiteral("commentMenu"));
        m_menu->setAutoRaise(true);
        m_menu->setCursor(Qt::PointingHandCursor);
        m_menu->setIcon(ui::IconSet::pixmap(
            QStringLiteral("more_horiz"), 16, discussion::whiteF(0.55), devicePixelRatioF()));
        connect(m_menu, &QToolButton::clicked, this, &CommentItem::openMenu);
        actions->addWidget(m_menu);
    }
    column->addLayout(actions);
    row->addLayout(column, 1);

    // Reads m_comment when the click comes. Capturing this is fine because the avatar and the
    // name, which hold the copies, are children of the row.
    const auto profile = [this] { openProfile(this, m_comment); };
    new ClickFilter(avatar, profile);
    new ClickFilter(name, profile);
    // The name also by keyboard (the avatar beside it leads to the same profile).
    ui::KeyActivation::install(name, ui::style::radiusBadge, profile);
}

bool CommentItem::isBusy() const
{
    return m_deleting || m_votes->isVoting();
}

// Asks the source each time, so the answer follows a sign-in or sign-out. The token must be
// non-empty as well: a matching user id alone does not make the viewer the owner. Without a source
// a default Viewer is used.
bool CommentItem::isOwner() const
{
    const CommentSectionController::Viewer viewer
        = m_viewer ? m_viewer() : CommentSectionController::Viewer();
    return !viewer.token.isEmpty() && viewer.userId == m_comment.userId;
}

// Mirrors the conditions in openMenu(), so the two must change together. For a comment marked
// editable that belongs to someone else, the result is just "Delete".
QStringList CommentItem::menuEntries() const
{
    if (!m_menu)
        return {};
    QStringList entries;
    if (isOwner())
        entries << QStringLiteral("Edit");
    entries << QStringLiteral("Delete");
    return entries;
}

void CommentItem::setRepliesState(qint64 replyCount, bool shown)
{
    if (m_toggle)
        m_toggle->setState(replyCount, shown);
}

void CommentItem::openMenu()
{
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes; otherwise one menu
    // per click would pile up under the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (isOwner()) {
        menu->addAction(QStringLiteral("Edit"), this, [this] {
            if (m_callbacks.edit)
                m_callbacks.edit();
        });
    }
    menu->addAction(QStringLiteral("Delete"), this, &CommentItem::confirmDelete);
    // Opens at the button's lower left corner: for a button 20 high at global (300, 400) the
    // requested point is (300, 420).
    menu->popup(m_menu->mapToGlobal(QPoint(0, m_menu->height())));
}

void CommentItem::confirmDelete()
{
    // The list may have dropped this row by the time the user answers, so the callback holds a
    // guarded pointer and then does nothing.
    QPointer<CommentItem> self(this);
    ui::OverlayDialog::ask(this,
        {QStringLiteral("Delete Comment?"),
            QStringLiteral("This comment and any replies under it will be removed. This cannot be "
                           "undone."),
            QStringLiteral("Delete")},
        [self] {
            if (self)
                detached(self->deleteComment());
        });
}

QCoro::Task<void> CommentItem::deleteComment()
{
    // Taken before the wait and kept in the coroutine's frame, so the request uses the token valid
    // at confirmation. Without a viewer source it is empty and no Authorization header is sent.
    const QString token = m_viewer ? m_viewer().token : QString();
    QPointer<CommentItem> self(this);
    // The toasts go to the window, which outlives the row the callback removes.
    QPointer<QWidget> window(this->window());
    // Raised before the first suspension, so isBusy() reports the deletion for the whole wait.
    // Each path that resumes with the row alive lowers it again.
    m_deleting = true;
    try {
        const bool deleted = co_await CommentApi::deleteComment(m_comment.id, token);
        // The coroutine can outlive the row. Until this check passes, only locals may be touched,
        // as members would be read through a dangling this.
        if (!self)
            co_return;
        m_deleting = false;
        if (deleted) {
            // Called through a copy, because the callback may destroy the row and with it
            // m_callbacks while the function is still running. After the call no member may be
            // used.
            const auto callback = m_callbacks.deleted;
            if (callback)
                callback();
            if (window)
                ui::showSuccessToast(window, QStringLiteral("Comment deleted successfully"));
        } else {
            ui::showErrorToast(this, QStringLiteral("Failed to delete comment. Please try again."));
        }
    } catch (const std::exception &e) {
        // The try block also covers the callback and the toasts, so an exception can arrive after
        // the row is gone; then it is dropped without a message.
        if (self) {
            m_deleting = false;
            ui::showErrorToast(this, QStringLiteral("Failed to delete comment: ") + errorText(e));
        }
    }
}

} // namespace navro::community
