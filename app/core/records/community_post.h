#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// A post of the community feed with the author's display fields, reaction counts, the viewer's
// own reaction and the author's follow figures.
struct CommunityPost
{
    qint64 id = 0;
    QString title;
    QString description;
    std::optional<QString> image;
    std::optional<QString> self;
    qint64 userId = 0;
    std::optional<QString> username;
    std::optional<QString> avatar;
    std::optional<QString> firstname;
    std::optional<QString> color;
    std::optional<QString> accountType;
    qint64 reply = 0;
    qint64 status = 1;
    QDateTime created;
    qint64 likeCount = 0;
    qint64 dislikeCount = 0;
    std::optional<QString> userReaction;
    std::optional<qint64> followersCount;
    std::optional<qint64> followingCount;
    bool isFollowing = false;
    bool isVerified = false;
    std::optional<bool> isOnline;

    // Raises FormatError for a value of a kind the rules do not accept; `created` never fails.
    static CommunityPost fromJson(const QJsonObject &json);
    // All 22 keys; `created` as ISO-8601 text. Reading the result back gives an equal post.
    QJsonObject toJson() const;
    // `firstname` when present and not empty, else `username` (even when empty), else "Anonymous".
    QString displayName() const;
    CommunityPost copyWith(std::optional<bool> isFollowing = std::nullopt,
        std::optional<qint64> followersCount = std::nullopt,
        std::optional<qint64> followingCount = std::nullopt) const;

    // The `created` rule on its own.
    static QDateTime readCreated(const QJsonValue &value);

    bool operator==(const CommunityPost &) const = default;
};

} // namespace navro
