#pragma once

#include "app/community/post_action_bar.h"
#include "app/community/reaction_state.h"
#include "app/core/records/community_post.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace navro::ui {
class UserAvatar;
class ResolvedImage;
} // namespace navro::ui

namespace navro::community {

class ClampedTextLabel;

struct CommunityContext;

// The card of the community feed grid: the author header (avatar in the author's colour, name
// with the verified badge, handle and age, follow control, options), the title, a four-line
// excerpt, the 16:9 image and the action bar. It keeps its own copy of the post and of the
// reaction counts; a tap anywhere else opens the post.
class FeedPostCard : public QWidget
{
    Q_OBJECT
public:
    FeedPostCard(CommunityContext &context, const CommunityPost &post, std::function<void()> onTap,
        std::function<void(qint64)> onDeleted, QWidget *parent = nullptr);

    // The feed rebuilt the card: another post replaces everything; the same post brings its
    // title, text and picture (an edit) and its follow fields, while the card keeps its counts
    // and the viewer's reaction.
    void setPost(const CommunityPost &post);
    const CommunityPost &shownPost() const { return m_post; }
    const ReactionState &reaction() const { return m_reaction; }
    // The card's copy of the post with the reaction it shows now: what a card made again for the
    // post later has to show.
    CommunityPost currentPost() const;
    // A reaction or a deletion of the card is being sent: the card has to stay until it is done.
    bool isBusy() const;
    PostActionBar *actionBar() const { return m_actionBar; }
    // The entries of the options menu for the current viewer: "edit", "delete" or "report".
    QStringList optionValues() const;
    // Runs one option ("edit", "delete", "report") as the menu would.
    void runOption(const QString &value);
    // The post was saved in the editor: reads it again and puts the new copy in place of the
    // card's and of every cached feed list's.
    QCoro::Task<void> postUpdated();
    // The counts a post page showed last (reactions, the viewer's reaction, the comment count).
    void takeCounts(const CommunityPost &post);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The part of a card's height at the width that depends on its post (title, excerpt and
    // picture); the rest is the same for every card.
    static int contentHeight(const CommunityPost &post, int width);
    // A quick guess of contentHeight() from the length of the texts, for posts far from the view.
    static int estimatedContentHeight(const CommunityPost &post, int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void rebuildHeader();
    void rebuildFollow();
    void openProfile();
    void elideHandle();
    void showMenu();
    // What the action bar shows and does for the current post.
    PostActionBar::Inputs actionBarInputs();
    void confirmDelete();
    QCoro::Task<void> deletePost();
    void followChanged(
        bool following, std::optional<qint64> followers, std::optional<qint64> followingCount);

    CommunityContext &m_context;
    CommunityPost m_post;
    ReactionState m_reaction;
    std::function<void()> m_onTap;
    std::function<void(qint64)> m_onDeleted;
    ui::UserAvatar *m_avatar = nullptr;
    QWidget *m_nameColumn = nullptr;
    QWidget *m_name = nullptr;
    QLabel *m_handle = nullptr;
    // "@user" (empty without a username) and the age after it.
    QString m_handleText;
    QString m_ageText;
    QWidget *m_followSlot = nullptr;
    QWidget *m_follow = nullptr;
    QToolButton *m_options = nullptr;
    ClampedTextLabel *m_title = nullptr;
    ClampedTextLabel *m_excerpt = nullptr;
    QWidget *m_imageBlock = nullptr;
    ui::ResolvedImage *m_image = nullptr;
    PostActionBar *m_actionBar = nullptr;
    qint64 m_viewerId = -1;
    bool m_deleting = false;
};

} // namespace navro::community
