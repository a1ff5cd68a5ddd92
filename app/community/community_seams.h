#pragma once

#include "app/core/records/community_post.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace navro::community {

// What the community views take from other areas (and from the post editors) without including
// them. The composition root fills what it has; a hook that is not set falls back as noted.
struct CommunitySeams
{
    // The follow control of a card: for a user id with the starting flag, in the "text" look
    // with a prefix, or the "compact" look at a height. onChanged gets the new flag and the
    // author's followers and following counts. Not set: no follow control.
    struct FollowArgs
    {
        QString key;
        qint64 userId = 0;
        bool isFollowing = false;
        bool compact = false;
        QString prefix;
        int height = 0;
        std::function<void(bool, std::optional<qint64>, std::optional<qint64>)> onChanged;
    };
    std::function<QWidget *(const FollowArgs &, QWidget *parent)> followButton;

    // A person's name on one line with an ellipsis, followed by the verified badge when the flag
    // is set. Not set: a plain label with a small violet check.
    struct NameArgs
    {
        QString name;
        bool verified = false;
        QFont font;
        QColor colour;
        int badgeSize = 14;
    };
    std::function<QWidget *(const NameArgs &, QWidget *parent)> verifiedNameLabel;

    // The leaderboard view showing the first `limit` entries. Not set: an empty panel.
    std::function<QWidget *(int limit, QWidget *parent)> leaderboard;

    // The create-post dialog over `from`; onCreated runs after a post was saved. Not set: nothing.
    std::function<void(QWidget *from, std::function<void()> onCreated)> createPost;
    // The edit dialog for a post; onUpdated runs after it was saved. Not set: nothing.
    std::function<void(QWidget *from, const CommunityPost &, std::function<void()> onUpdated)>
        editPost;
};

// The process's seams (filled by the composition root before the pages are made).
CommunitySeams &communitySeams();

} // namespace navro::community
