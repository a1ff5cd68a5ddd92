#pragma once

#include "app/community/comment_section_controller.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QToolButton;

namespace navro::community {

// Up and down votes of one comment with their counts. The counts change only through the
// service's answers; taps are ignored while a vote runs and on a comment not yet stored.
class CommentVoteBar : public QWidget
{
    Q_OBJECT
public:
    CommentVoteBar(qint64 commentId, qint64 likes, qint64 dislikes,
        const std::optional<QString> &voted, CommentSectionController::ViewerSource viewer,
        QWidget *parent = nullptr);

    qint64 likes() const { return m_likes; }
    qint64 dislikes() const { return m_dislikes; }
    std::optional<QString> userVote() const { return m_userVote; }
    bool isVoting() const { return m_isVoting; }
    // Whether the up button shows as active for the vote word (the service answers "like").
    static bool isUpVote(const std::optional<QString> &vote);

    QCoro::Task<void> vote(QString reaction);

signals:
    // A vote answer changed what the bar shows.
    void votesChanged(qint64 likes, qint64 dislikes, const std::optional<QString> &userVote);

private:
    void refresh();

    qint64 m_commentId;
    qint64 m_likes;
    qint64 m_dislikes;
    std::optional<QString> m_userVote;
    bool m_isVoting = false;
    CommentSectionController::ViewerSource m_viewer;
    QToolButton *m_up;
    QToolButton *m_down;
};

} // namespace navro::community
