#pragma once

#include "app/core/records/community_post.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace navro::community {

// The address of a stored upload value: empty when there is none; "http://" and "https://"
// values unchanged; "public/upload/..." (one leading "/" dropped) joined to the server root with
// "/"; any other value under "/public/upload/<folder>/".
QString postUploadUrl(
    const std::optional<QString> &value, const QString &folder, const QString &serverRoot);
QString postUploadUrl(const std::optional<QString> &value, const QString &folder);

// The address of the post's picture (upload folder "post").
QString postImageUrl(const CommunityPost &post);
QString postImageUrl(const CommunityPost &post, const QString &serverRoot);
// The address of the author's avatar (upload folder "avatar").
QString postAvatarUrl(const CommunityPost &post);
QString postAvatarUrl(const CommunityPost &post, const QString &serverRoot);

// The post view's age text: "N minutes ago" under an hour, "N hours ago" under a day, "N days
// ago" for 1 to 7 whole days, else D/M/YYYY of the time as held. A time in the future reads
// "0 minutes ago" (never a negative age).
QString formatPostAge(const QDateTime &created, const QDateTime &now);
QString formatPostAge(const QDateTime &created);

} // namespace navro::community
