#pragma once

#include "app/core/records/follow_summary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace navro {

// The account and profile record of a user as the service returns it from the profile and
// sign-in endpoints. Equality (and the hash) covers id, username and email only.
struct User
{
    qint64 id = 0;
    QString username;
    QString email;
    std::optional<QString> avatar;
    std::optional<QDateTime> createdAt;
    std::optional<QString> displayName;
    std::optional<QString> gender;
    std::optional<QString> accountType;
    std::optional<QString> bio;
    std::optional<QString> about;
    std::optional<QString> rank;
    std::optional<qint64> level;
    std::optional<qint64> xp;
    std::optional<qint64> xpForNextLevel;
    std::optional<bool> isMaxLevel;
    std::optional<bool> isOnline;
    std::optional<QString> color;
    std::optional<QDateTime> lastSeen;
    std::optional<qint64> currentLevelBaseXp;
    std::optional<qint64> nextLevelXp;
    std::optional<qint64> xpInCurrentLevel;
    std::optional<qint64> xpNeededForCurrentLevel;
    std::optional<double> xpProgress;
    std::optional<qint64> leaderboardPosition;
    std::optional<QJsonObject> currentActivity;
    std::optional<qint64> followersCount;
    std::optional<qint64> followingCount;
    std::optional<bool> isFollowing;
    qint64 mutualCount = 0;
    QList<FollowSummary> mutuals;
    std::optional<bool> isVerified;

    // Raises FormatError when a required field is absent or a value has a kind its rule does not
    // accept (callers treat that as a failed load).
    static User fromJson(const QJsonObject &json);
    // All 31 keys; absent values as null, dates as ISO-8601 texts.
    QJsonObject toJson() const;

    // A copy with the given follow figures replaced; everything else carried over.
    User copyWith(std::optional<qint64> followersCount = std::nullopt,
        std::optional<qint64> followingCount = std::nullopt,
        std::optional<bool> isFollowing = std::nullopt) const;

    // "User(id: 1, username: x, email: y)".
    QString toString() const;

    // The user of a session whose profile could not be read: id 0, username "User", empty email.
    static User placeholder();

    bool operator==(const User &other) const
    {
        return id == other.id && username == other.username && email == other.email;
    }
};

size_t qHash(const User &user, size_t seed = 0);

} // namespace navro
