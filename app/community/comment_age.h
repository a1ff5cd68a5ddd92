#pragma once

#include <QDateTime>
#include <QString>

namespace navro::community {

// The age label of a comment: "Just now" (under a minute, or a time in the future), then "5m ago",
// "3h ago", "2d ago", "1w ago" (7 to 29 days), "4mo ago" (30 to 364 days) and "1y ago".
QString formatCommentAge(
    const QDateTime &created, const QDateTime &now = QDateTime::currentDateTime());

} // namespace navro::community
