#pragma once

#include "app/community/reaction_state.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace navro::community {

class ReactionButton;
class ReactionController;
struct CommunityContext;

// The bar at the foot of a feed card: like with its count, the comment count, "Share", dislike
// with its count, separated by thin rules. One reaction call at a time (both reaction controls
// are disabled while it runs); the owner is told every change of the state.
class PostActionBar : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        qint64 postId = 0;
        ReactionState reaction;
        qint64 commentCount = 0;
        QString title;
        QString description;
        std::function<void(const ReactionState &)> onReactionChanged;
        std::function<void()> onCommentsTap; // none: the comments control is disabled
    };

    PostActionBar(CommunityContext &context, Inputs inputs, QWidget *parent = nullptr);

    // The owner rebuilt the bar: a new post id takes the new inputs' reaction; the same id keeps
    // the bar's own state.
    void setInputs(Inputs inputs);

    ReactionController *controller() const { return m_controller; }
    ReactionButton *likeButton() const { return m_like; }
    ReactionButton *commentsButton() const { return m_comments; }
    ReactionButton *shareButton() const { return m_share; }
    ReactionButton *dislikeButton() const { return m_dislike; }

    // The text shared: the title, then two line breaks and the description when it is not empty.
    static QString shareText(const QString &title, const QString &description);
    // Copies the share text to the clipboard with the toast "Post copied to clipboard" (a desktop
    // has no share sheet); a failed copy says "Sharing is not available right now.".
    void share();
    // The counts a post page showed last: the comment count, and the reaction unless one of this
    // bar's own calls is still running.
    void takeCounts(const ReactionState &reaction, qint64 commentCount);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void show(const ReactionState &state);

    CommunityContext &m_context;
    Inputs m_inputs;
    ReactionController *m_controller;
    ReactionButton *m_like;
    ReactionButton *m_comments;
    ReactionButton *m_share;
    ReactionButton *m_dislike;
};

} // namespace navro::community
