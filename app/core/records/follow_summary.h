#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// The short user entry of follow lists, suggested users and a user's mutual followers.
struct FollowSummary
{
    qint64 id = 0;
    QString username;
    std::optional<QString> name;
    std::optional<QString> avatar;
    bool isFollowing = false;
    // Why the user is suggested.
    std::optional<QString> reason;

    // Raises FormatError for a value of a kind the rules do not accept.
    static FollowSummary fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // `name` when present and not empty, else `username`.
    QString displayName() const;

    bool operator==(const FollowSummary &) const = default;
};

} // namespace navro
