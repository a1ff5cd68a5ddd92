#pragma once

#include "app/core/records/community_post.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

namespace navro {
struct User;
}

namespace navro::community {

// The feed card's age text: "now" under a minute (and for a time in the future), "Nm", "Nh",
// "Nd" for 1 to 7 whole days, else M/D/YYYY of the time as held.
QString formatCardAge(const QDateTime &created, const QDateTime &now);
// The home card's age text: "Just now" under a minute (and for a time in the future), "Nm ago",
// "Nh ago", "Nd ago" under 8 days, else D/M.
QString formatHomeCardAge(const QDateTime &created, const QDateTime &now);

// The author's colour from the post's `color`: "#RRGGBB" opaque; a decimal or "0x" hexadecimal
// integer as 32-bit ARGB; anything else the accent violet.
QColor authorColor(const CommunityPost &post);

// The verified badge beside the author's name: the post's account type is "admin", or the
// signed-in user wrote it and is an admin, or the post says the author is verified.
bool showsVerifiedBadge(const CommunityPost &post, const std::optional<User> &viewer);
// The signed-in user wrote the post (never when signed out).
bool isOwnPost(const CommunityPost &post, const std::optional<User> &viewer);

} // namespace navro::community
