#pragma once

#include "app/community/post_api.h"
#include "app/core/records/community_post.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace navro {
class AuthSession;
class PageHeaderBar;
} // namespace navro

namespace navro::ui {
class Route;
}

namespace navro::community {

class CommentSection;

// The page of one post: the header "Post Discussion" with the options (edit and delete for the
// author, report for everyone else), the author row with the follow button, title, body, image
// and the reaction bar with "SHARE" on the left, the post's comment thread in a 450 px column on
// the right. It shows the opener's copy at once and refreshes it (or takes the cached copy of the
// last 5 minutes). It closes with "deleted" after a deletion and "updated" when the post changed
// while it was open.
class PostDetailView : public QWidget
{
    Q_OBJECT
public:
    PostDetailView(const CommunityPost &post, AuthSession *session, PostApi api = PostApi(),
        QWidget *parent = nullptr);

    const CommunityPost &post() const { return m_post; }
    bool isChanged() const { return m_changed; }
    bool isBusy() const { return m_busy; }
    bool isDeleted() const { return m_deleted; }
    bool isOwner() const;
    // The options for the current viewer: "Edit Post" and "Delete Post", or "Report Post".
    QStringList optionTexts() const;
    // What the page completes with: "deleted", "updated" or nothing.
    QVariant result() const;
    CommentSection *commentSection() const { return m_comments; }
    QWidget *followButton() const { return m_follow; }
    PageHeaderBar *header() const { return m_header; }

    // Shows the post from the page cache, or reads it (and the viewer's reaction) again. After a
    // saved edit the copy read also replaces the feed's copies.
    QCoro::Task<void> loadPost(bool afterEdit = false);
    QCoro::Task<void> deletePost();
    void copyToClipboard();
    void editPost();
    void confirmDelete();
    void reportPost();
    // Pops the page with its result.
    void closeView();
    // The counts the page shows now (reactions, the viewer's reaction, the comment count) go to
    // the feed's lists and cards; run as the page closes, unless the post was deleted.
    void publishCounts();

    // The route that shows the page (a WindowsPageRoute that always pops with the page's result).
    static ui::Route *route(const CommunityPost &post, AuthSession *session);

    // The age text of the post (the community's one age rule).
    static QString formatAge(
        const QDateTime &created, const QDateTime &now = QDateTime::currentDateTime());

signals:
    void postChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    // The signed-in user's id, none when signed out.
    std::optional<qint64> viewerId() const;
    void setPost(const CommunityPost &post);
    QToolButton *makeOptionsButton(QWidget *parent);
    void openOptions(QToolButton *anchor);
    void onReactionChanged(qint64 likes, qint64 dislikes, std::optional<QString> reaction);
    // The viewer added or removed comments in the thread beside the post.
    void onCommentCountChanged(int delta);

    CommunityPost m_post;
    QPointer<AuthSession> m_session;
    PostApi m_api;
    bool m_changed = false;
    bool m_busy = false;
    bool m_deleted = false;
    bool m_loadStarted = false;
    PageHeaderBar *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_busyCover = nullptr;
    QWidget *m_follow = nullptr;
    // The reaction bar, and the post and viewer it was made for.
    QPointer<QWidget> m_reactionBar;
    qint64 m_reactionBarPost = 0;
    std::optional<qint64> m_reactionBarViewer;
    CommentSection *m_comments = nullptr;
};

} // namespace navro::community
