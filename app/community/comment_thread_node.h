#pragma once

#include "app/community/comment.h"
#include "app/community/comment_section_controller.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace navro::community {

class CommentItem;

// One top-level comment with its replies under it. It keeps its open state and fetched replies
// while it lives; the replies are fetched when they are shown and the comment carries none.
class CommentThreadNode : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(const Comment &replied, qint64 topLevelId)> reply;
        std::function<void(const Comment &)> edit;
        std::function<void(qint64)> deleted;
        std::function<void(qint64, bool)> expansionChanged;
        std::function<void()> replyDeleted;
    };

    CommentThreadNode(const Comment &comment, bool initiallyExpanded,
        CommentSectionController::ViewerSource viewer, Callbacks callbacks,
        QWidget *parent = nullptr);

    const Comment &comment() const { return m_comment; }
    bool showReplies() const { return m_showReplies; }
    bool isLoadingReplies() const { return m_isLoadingReplies; }
    const QList<Comment> &replies() const { return m_replies; }
    // The count the replies toggle shows.
    qint64 shownReplyCount() const { return m_replyCount; }
    CommentItem *item() const { return m_item; }
    QList<CommentItem *> replyItems() const { return m_replyItems; }

    // The list was loaded again: the comment's own fields and count are taken over. The replies
    // are fetched only when the thread opens, after one of them was deleted, and when the
    // viewer's own reply to it was stored (refreshRepliesIfShown), never on a reload.
    void setComment(const Comment &comment);
    // The viewer's reply to this thread was stored: an open thread shows it.
    void refreshRepliesIfShown();
    void toggleReplies();
    QCoro::Task<void> loadReplies();

signals:
    void repliesLoaded();

private:
    void buildItem();
    void buildReplies();

    Comment m_comment;
    CommentSectionController::ViewerSource m_viewer;
    Callbacks m_callbacks;
    bool m_showReplies = false;
    bool m_isLoadingReplies = false;
    QList<Comment> m_replies;
    qint64 m_replyCount = 0;
    QVBoxLayout *m_layout;
    QWidget *m_repliesBox;
    QVBoxLayout *m_repliesLayout;
    QWidget *m_spinner;
    CommentItem *m_item = nullptr;
    QList<CommentItem *> m_replyItems;
};

} // namespace navro::community
