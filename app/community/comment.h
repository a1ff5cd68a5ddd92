#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace navro::community {

// One comment or reply of a thread (a post's, or a catalog item's). Read leniently: every field
// has a chain of keys (the author object's first, then the top level) and a default.
struct Comment
{
    qint64 id = 0;
    qint64 postId = 0;
    qint64 userId = 0;
    QString comment;
    std::optional<QString> username;
    std::optional<QString> avatar;
    std::optional<QString> firstname;
    std::optional<QString> lastname;
    std::optional<QString> color;
    std::optional<QString> accountType;
    // 0 when no parent key is present; none when the value present is not a whole number.
    std::optional<qint64> parentId = 0;
    qint64 replyCount = 0;
    qint64 likes = 0;
    qint64 dislikes = 0;
    std::optional<QString> voted;
    bool edit = false;
    qint64 spoiler = 0;
    qint64 status = 1;
    QDateTime created;
    QList<Comment> replies;
    std::optional<bool> isOnline;

    // Raises FormatError when a `replies` element is not an object; nothing else fails.
    static Comment fromJson(const QJsonObject &json);
    // `replyCount` and `isOnline` are not written; reading the result back counts the replies.
    QJsonObject toJson() const;
    // The creation time of a `created` text: a text without a zone is UTC (shown in local time),
    // one with "Z", "+" or a "-" from index 10 on keeps its zone; none, empty or unreadable: now.
    static QDateTime parseCreated(const std::optional<QString> &text);
    // The first name (with the last name), else the username, skipping the word "User"; else
    // whichever is not empty; else "User".
    QString displayName() const;
    // The upper-cased first letter of the display name, or "U".
    QString initial() const;
};

} // namespace navro::community

// Nothing in a comment points into itself: a long thread's list grows without moving its comments
// one by one.
Q_DECLARE_TYPEINFO(navro::community::Comment, Q_RELOCATABLE_TYPE);
