/*
 * Turns a JSON object of the feed into a post and back. fromJson takes each key through the shared
 * field readers, puts a default where a plain member has no value, and hands the creation time to
 * readCreated, which falls back to the current time where the other readers may throw. toJson
 * writes under the keys that fromJson tries first, so the two must change together. displayName
 * and copyWith work on a finished post and do not alter it.
 */
#include "app/core/records/community_post.h"

#include "app/core/records/record_fields.h"

namespace navro {

using namespace records;

// Tries a text first, then whole seconds since the epoch. A value that fits neither gives the
// current time, so its result depends on when it is read.
QDateTime CommunityPost::readCreated(const QJsonValue &value)
{
    try {
        if (value.isString()) {
            QString text = value.toString();
            // A space between date and time means that no zone is given: the space becomes T and a
            // Z is appended, which makes the text UTC. A text that already has a T is parsed as it
            // stands.
            if (text.contains(QLatin1Char(' '))) {
                text.replace(QLatin1Char(' '), QLatin1Char('T'));
                text += QLatin1Char('Z');
                return parseIsoDateTime(text).value_or(QDateTime::currentDateTime());
            }
            if (text.contains(QLatin1Char('T')))
                return parseIsoDateTime(text).value_or(QDateTime::currentDateTime());
            return parseDateOrNull(value).value_or(QDateTime::currentDateTime());
        }
        if (isJsonInteger(value)) {
            const qint64 seconds = value.toInteger();
            // Beyond the range of dates the readers handle.
            if (seconds > 8'000'000'000'000LL || seconds < -8'000'000'000'000LL)
                return QDateTime::currentDateTime();
            // Within the limit above, the count times 1000 is at most 8e15 milliseconds, which
            // fits a qint64 with room to spare.
            const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
            return local.isValid() ? local : QDateTime::currentDateTime();
        }
    } catch (const std::exception &) { }
    // Reached for an absent or null value, for a kind not handled above and after an exception
    // from one of the parsers.
    return QDateTime::currentDateTime();
}

CommunityPost CommunityPost::fromJson(const QJsonObject &json)
{
    CommunityPost p;
    p.id = optInteger(json, QStringLiteral("id")).value_or(0);
    p.title = textOr(json, QStringLiteral("title"), QString());
    p.description = textOr(json, QStringLiteral("description"), QString());
    p.image = optText(json, QStringLiteral("image"));
    p.self = optText(json, QStringLiteral("self"));
    p.userId = optInteger(json, QStringLiteral("user_id")).value_or(0);
    p.username = optText(json, QStringLiteral("username"));
    p.avatar = optText(json, QStringLiteral("avatar"));
    p.firstname = optText(json, QStringLiteral("firstname"));
    p.color = optText(json, QStringLiteral("color"));
    p.accountType = optText(json, QStringLiteral("account_type"));
    // The second key is tried only when the first gives nothing; toJson writes the result under
    // account_type in both cases.
    if (!p.accountType)
        p.accountType = optText(json, QStringLiteral("user_account_type"));
    p.reply = optInteger(json, QStringLiteral("reply")).value_or(0);
    // A missing status counts as 1, the same default as in the struct, while the ids and reaction
    // counts fall back to 0.
    p.status = optInteger(json, QStringLiteral("status")).value_or(1);
    p.created = readCreated(json.value(QStringLiteral("created")));
    p.likeCount = optInteger(json, QStringLiteral("like_count")).value_or(0);
    p.dislikeCount = optInteger(json, QStringLiteral("dislike_count")).value_or(0);
    p.userReaction = optText(json, QStringLiteral("user_reaction"));
    p.followersCount = jsonToIntOrNull(json.value(QStringLiteral("followers_count")));
    p.followingCount = jsonToIntOrNull(json.value(QStringLiteral("following_count")));
    p.isFollowing = isTrueOrOne(json.value(QStringLiteral("is_following")));
    p.isVerified = isTrueOrOne(json.value(QStringLiteral("is_verified")));
    // Left empty when the answer does not say, so that unknown stays apart from offline.
    // is_following and is_verified have no such third state.
    const QJsonValue online = json.value(QStringLiteral("is_online"));
    if (isPresent(online))
        p.isOnline = isTrueOrOne(online);
    return p;
}

QJsonObject CommunityPost::toJson() const
{
    return QJsonObject {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), description},
        {QStringLiteral("image"), optionalToJson(image)},
        {QStringLiteral("self"), optionalToJson(self)},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("username"), optionalToJson(username)},
        {QStringLiteral("avatar"), optionalToJson(avatar)},
        {QStringLiteral("firstname"), optionalToJson(firstname)},
        {QStringLiteral("color"), optionalToJson(color)},
        {QStringLiteral("account_type"), optionalToJson(accountType)},
        {QStringLiteral("reply"), reply},
        {QStringLiteral("status"), status},
        {QStringLiteral("created"), formatIsoDateTime(created)},
        {QStringLiteral("like_count"), likeCount},
        {QStringLiteral("dislike_count"), dislikeCount},
        {QStringLiteral("user_reaction"), optionalToJson(userReaction)},
        {QStringLiteral("followers_count"), optionalToJson(followersCount)},
        {QStringLiteral("following_count"), optionalToJson(followingCount)},
        {QStringLiteral("is_following"), isFollowing},
        {QStringLiteral("is_verified"), isVerified},
        {QStringLiteral("is_online"), optionalToJson(isOnline)},
    };
}

QString CommunityPost::displayName() const
{
    if (firstname && !firstname->isEmpty())
        return *firstname;
    if (username)
        return *username;
    return QStringLiteral("Anonymous");
}

CommunityPost CommunityPost::copyWith(std::optional<bool> newIsFollowing,
    std::optional<qint64> newFollowersCount, std::optional<qint64> newFollowingCount) const
{
    CommunityPost copy = *this;
    // An empty argument means "keep", so a count can be replaced here but not cleared. For a post
    // with 10 followers, copyWith(true, 11) sets the flag and the 11 and leaves followingCount as
    // it was.
    if (newIsFollowing)
        copy.isFollowing = *newIsFollowing;
    if (newFollowersCount)
        copy.followersCount = newFollowersCount;
    if (newFollowingCount)
        copy.followingCount = newFollowingCount;
    return copy;
}

} // namespace navro
