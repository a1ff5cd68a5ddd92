#pragma once

#include "app/community/comment.h"
#include "app/community/comment_section_controller.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace navro::community {

class CommentVoteBar;
class RepliesToggle;

// One comment row (top-level or reply): avatar, name, age, text, votes, "Reply", the replies
// toggle (top-level rows with replies) and, for the author or a comment marked editable, the
// menu with "Edit" (author only) and "Delete".
class CommentItem : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> reply;
        std::function<void()> edit;
        std::function<void()> deleted;
        std::function<void()> toggle;
    };

    CommentItem(const Comment &comment, CommentSectionController::ViewerSource viewer,
        Callbacks callbacks, bool hasReplies, QWidget *parent = nullptr);

    const Comment &comment() const { return m_comment; }
    bool isOwner() const;
    // The menu's entries for the current viewer ("Edit", "Delete"); empty without a menu.
    QStringList menuEntries() const;
    void setRepliesState(qint64 replyCount, bool shown);
    CommentVoteBar *voteBar() const { return m_votes; }
    RepliesToggle *repliesToggle() const { return m_toggle; }
    QToolButton *menuButton() const { return m_menu; }

    // The menu's "Delete": asks "Delete Comment?" in the kit's overlay dialog, then deletes.
    void confirmDelete();
    // After the user confirmed: asks the service to delete the comment.
    QCoro::Task<void> deleteComment();

private:
    void openMenu();

    Comment m_comment;
    CommentSectionController::ViewerSource m_viewer;
    Callbacks m_callbacks;
    CommentVoteBar *m_votes = nullptr;
    RepliesToggle *m_toggle = nullptr;
    QToolButton *m_menu = nullptr;
};

} // namespace navro::community
