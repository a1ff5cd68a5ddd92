#pragma once

#include "app/core/records/community_post.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace navro::ui {
class Route;
}

namespace navro::community {

// Where the post page's like and dislike bar starts and whom it tells of a change (like count,
// dislike count, the viewer's reaction).
struct ReactionBarSeed
{
    qint64 postId = 0;
    qint64 likeCount = 0;
    qint64 dislikeCount = 0;
    std::optional<QString> userReaction;
    int iconSize = 22;
    std::function<void(qint64, qint64, std::optional<QString>)> onChanged;
};

// What posts and comment threads use of other areas and of the feed's pieces: the sign-in page,
// a user's profile, the reaction bar and reaction read, and the report dialog. The composition
// root fills them in; until then the taps open nothing (and the post page shows plain counts).
struct DiscussionLinks
{
    std::function<QWidget *(const ReactionBarSeed &, QWidget *parent)> reactionBar;
    // The viewer's reaction to an item: like_count, dislike_count, user_reaction.
    std::function<QCoro::Task<QJsonObject>(qint64 itemId, QString token)> getReaction;
    std::function<void(QWidget *from, const CommunityPost &)> reportPost;
    std::function<ui::Route *()> signIn;
    // User id, display name, username.
    std::function<ui::Route *(qint64, const QString &, const QString &)> userProfile;
};

// The process's links.
DiscussionLinks &discussionLinks();

} // namespace navro::community
