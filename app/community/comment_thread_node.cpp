/*
 * Builds one top-level comment row with its replies beneath it, using stored Comment values as the
 * source for throwaway row widgets. User actions and fetched answers first change the stored
 * state, then buildItem or buildReplies deletes the old rows and creates new ones from it. The
 * rows report back through callbacks that carry the thread's id, so the owner knows which thread
 * an action belongs to. Replies arrive asynchronously in loadReplies, which may finish after the
 * node is gone or closed again.
 */
#include "app/community/comment_thread_node.h"

#include "app/community/comment_api.h"
#include "app/community/comment_item.h"
#include "app/community/discussion_style.h"
#include "app/core/common/detached.h"
#include "app/ui/loading_spinner.h"

#include <QPointer>
#include <QVBoxLayout>

namespace navro::community {

namespace {

// What a row shows of a comment; a reload that changes none of it keeps the row as it is.
bool sameShown(const Comment &a, const Comment &b)
{
    // The carried replies are left out of the comparison because the top row does not draw them;
    // only their count matters here. A like count going from 3 to 4 is enough to make the row
    // count as changed.
    return a.id == b.id && a.comment == b.comment && a.replyCount == b.replyCount
        && a.likes == b.likes && a.dislikes == b.dislikes && a.voted == b.voted && a.edit == b.edit
        && a.displayName() == b.displayName() && a.avatar == b.avatar;
}

} // namespace

CommentThreadNode::CommentThreadNode(const Comment &comment, bool initiallyExpanded,
    CommentSectionController::ViewerSource viewer, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_comment(comment)
    , m_viewer(std::move(viewer))
    , m_callbacks(std::move(callbacks))
    , m_showReplies(initiallyExpanded)
    , m_replyCount(comment.replyCount)
{
    setObjectName(QStringLiteral("commentThread"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_repliesBox = new QWidget(this);
    m_repliesLayout = new QVBoxLayout(m_repliesBox);
    m_repliesLayout->setContentsMargins(discussion::replyIndent, 0, 0, 0);
    m_repliesLayout->setSpacing(0);
    m_spinner = new ui::LoadingSpinner(16, discussion::accent, 2.0, this);
    m_spinner->hide();
    // buildItem inserts its row at index 0, so the order stays row, replies, spinner even when the
    // row is rebuilt later.
    buildItem();
    m_layout->addWidget(m_repliesBox);
    m_layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    if (!m_showReplies || !comment.replies.isEmpty())
        m_replies = comment.replies;
    buildReplies();
    // Runs last because loadReplies touches the spinner at once and the row when it ends, so both
    // must exist by now.
    if (m_showReplies && comment.replies.isEmpty())
        detached(loadReplies());
}

void CommentThreadNode::buildItem()
{
    // On the first call m_item is null and the delete does nothing. Later calls must remove the
    // old row, or two rows for the same comment would stand in the layout.
    delete m_item;
    QPointer<CommentThreadNode> self(this);
    CommentItem::Callbacks callbacks;
    callbacks.reply = [self] {
        if (self && self->m_callbacks.reply)
            self->m_callbacks.reply(self->m_comment, self->m_comment.id);
    };
    callbacks.edit = [self] {
        if (self && self->m_callbacks.edit)
            self->m_callbacks.edit(self->m_comment);
    };
    callbacks.deleted = [self] {
        if (self && self->m_callbacks.deleted)
            self->m_callbacks.deleted(self->m_comment.id);
    };
    callbacks.toggle = [self] {
        if (self)
            self->toggleReplies();
    };
    m_item = new CommentItem(m_comment, m_viewer, callbacks, true, this);
    m_item->setRepliesState(m_replyCount, m_showReplies);
    m_layout->insertWidget(0, m_item);
}

void CommentThreadNode::buildReplies()
{
    // The rows are deleted even when the thread is closing. m_replies stays, so opening again
    // rebuilds them without a fetch.
    qDeleteAll(m_replyItems);
    m_replyItems.clear();
    m_repliesBox->setVisible(m_showReplies);
    m_spinner->setVisible(m_showReplies && m_isLoadingReplies);
    if (!m_showReplies)
        return;
    QPointer<CommentThreadNode> self(this);
    for (const Comment &reply : m_replies) {
        CommentItem::Callbacks callbacks;
        // The reply is captured by value because loadReplies replaces m_replies. The id passed on
        // is the top-level comment's, so an answer to a reply stays in this thread instead of
        // starting one under the reply.
        callbacks.reply = [self, reply] {
            if (self && self->m_callbacks.reply)
                self->m_callbacks.reply(reply, self->m_comment.id);
        };
        callbacks.edit = [self, reply] {
            if (self && self->m_callbacks.edit)
                self->m_callbacks.edit(reply);
        };
        callbacks.deleted = [self] {
            if (!self)
                return;
            if (self->m_callbacks.replyDeleted)
                self->m_callbacks.replyDeleted();
            detached(self->loadReplies());
        };
        auto *item = new CommentItem(reply, m_viewer, callbacks, false, m_repliesBox);
        m_repliesLayout->addWidget(item);
        m_replyItems.append(item);
    }
}

void CommentThreadNode::setComment(const Comment &comment)
{
    // Must be compared before m_comment is overwritten, or the two would always match and the row
    // would never be rebuilt.
    const bool same = sameShown(m_comment, comment);
    m_comment = comment;
    m_replyCount = comment.replyCount;
    if (!same)
        buildItem();
}

void CommentThreadNode::refreshRepliesIfShown()
{
    if (m_showReplies)
        detached(loadReplies());
}

void CommentThreadNode::toggleReplies()
{
    m_showReplies = !m_showReplies;
    if (m_callbacks.expansionChanged)
        m_callbacks.expansionChanged(m_comment.id, m_showReplies);
    m_item->setRepliesState(m_replyCount, m_showReplies);
    buildReplies();
    // Replies already held are shown again as they are. A thread without any asks the service at
    // each opening.
    if (m_showReplies && m_replies.isEmpty())
        detached(loadReplies());
}

QCoro::Task<void> CommentThreadNode::loadReplies()
{
    if (m_isLoadingReplies)
        co_return;
    m_isLoadingReplies = true;
    m_spinner->setVisible(m_showReplies);
    // The node can be destroyed while the request runs, so self is checked after the await, on the
    // failure path too, before a member is touched.
    QPointer<CommentThreadNode> self(this);
    try {
        const QList<QJsonObject> objects = co_await CommentApi::listCommentReplies(m_comment.id);
        if (!self)
            co_return;
        QList<Comment> replies;
        for (const QJsonObject &object : objects)
            replies.append(Comment::fromJson(object));
        // The list is replaced whole, not merged. For the count below, 12 replies set the toggle
        // to 12 even if it showed 15, while 50 replies under a count of 80 keep 80.
        m_replies = replies;
        // The toggle counts what the service holds now (a deleted reply is gone from it); a full
        // answer may stand for more replies than one answer carries.
        m_replyCount
            = replies.size() < 50 ? replies.size() : qMax(m_replyCount, qint64(replies.size()));
    } catch (const std::exception &) {
        // The replies stay as they were.
        if (!self)
            co_return;
    }
    // Cleared before buildReplies, which derives the spinner's visibility from this flag. A caught
    // failure comes through here as well, so repliesLoaded means that the load ended, not that it
    // succeeded.
    m_isLoadingReplies = false;
    m_item->setRepliesState(m_replyCount, m_showReplies);
    buildReplies();
    emit repliesLoaded();
}

} // namespace navro::community
