#pragma once

// What other areas show of the community, made through the composition root's seams (the
// community uses the catalog, so the catalog cannot link it directly). Valid once
// registerCommunityFeature has run.

#include "app/core/records/community_post.h"

#include <functional>

class QWidget;

namespace navro::community {

// The compact card of one post for the home page's Trending Discussions row.
QWidget *createHomePostCard(
    const CommunityPost &post, std::function<void()> onTap, QWidget *parent = nullptr);

// The like and dislike bar of any item (post, movie, series, manga): it loads its counts and the
// viewer's reaction itself. `display` is the callers' display flag; `iconSize` 20 on the details
// pages, 22 under a post.
QWidget *createReactionBar(qint64 itemId, bool display, double iconSize, QWidget *parent = nullptr);

} // namespace navro::community
