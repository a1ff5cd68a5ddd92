/*
 * Reads a user from JSON, writes it back and makes small variations of it. Reading mixes two
 * policies: identity, texts, dates and flags read with optBool raise FormatError on a wrong kind,
 * while level and most experience figures take numbers or numeric texts and become absent when
 * unreadable. Writing gives every optional field a key, with null for an absent value, which the
 * reader takes as absent again. The hash rests on identity fields alone, so changed counters do
 * not affect it.
 */
#include "app/core/records/user.h"

#include "app/core/records/record_fields.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace navro {

using namespace records;

namespace {

// A number (truncated); or a text that parses as a whole number; anything else absent.
std::optional<qint64> looseInt(const QJsonValue &v)
{
    if (v.isDouble())
        return jsonToInt(v);
    if (v.isString())
        return parseWholeNumber(v.toString());
    return std::nullopt;
}

// Keeps "not told" apart from "no": absent or null gives nothing, true or 1 gives true, and any
// other present value gives false, the text "1" included.
std::optional<bool> trueOrOneOrAbsent(const QJsonValue &v)
{
    if (!isPresent(v))
        return std::nullopt;
    return isTrueOrOne(v);
}

} // namespace

User User::fromJson(const QJsonObject &json)
{
    User u;
    u.id = requiredInteger(json, QStringLiteral("id"));
    u.username = requiredText(json, QStringLiteral("username"));
    u.email = requiredText(json, QStringLiteral("email"));
    u.avatar = optText(json, QStringLiteral("avatar"));
    // The choice rests on presence alone: a "created" that is present but malformed raises an
    // error and does not fall back to "created_at".
    u.createdAt = isPresent(json.value(QStringLiteral("created")))
        ? optIsoDate(json, QStringLiteral("created"))
        : optIsoDate(json, QStringLiteral("created_at"));
    u.displayName = optText(json, QStringLiteral("display_name"));
    // Only an absent or null display_name falls back to name; an empty text counts as given.
    if (!u.displayName)
        u.displayName = optText(json, QStringLiteral("name"));
    u.gender = optText(json, QStringLiteral("gender"));
    u.accountType = optText(json, QStringLiteral("account_type"));
    u.about = optText(json, QStringLiteral("about"));
    // Both fields are filled from "about"; the "bio" key that toJson writes is not read here.
    u.bio = u.about;
    u.rank = optText(json, QStringLiteral("rank"));
    // A text such as "12" gives 12; "high" leaves the level absent without an error.
    u.level = looseInt(json.value(QStringLiteral("level")));

    // The order is a numeric xp, then a numeric points, then xp as text. With xp "250" and points
    // 300 the result is 300; with points absent or null it is 250. Points of another kind raises
    // an error, but only when xp is not a number, since otherwise points is not looked at.
    const QJsonValue xp = json.value(QStringLiteral("xp"));
    if (xp.isDouble()) {
        u.xp = jsonToInt(xp);
    } else {
        const QJsonValue points = json.value(QStringLiteral("points"));
        if (points.isDouble())
            u.xp = jsonToInt(points);
        else if (isPresent(points))
            wrongKind(QStringLiteral("points"), "a number", points);
        else if (xp.isString())
            u.xp = parseWholeNumber(xp.toString());
    }

    u.xpForNextLevel = looseInt(json.value(QStringLiteral("xp_for_next_level")));
    u.isMaxLevel = optBool(json, QStringLiteral("is_max_level"));
    u.isOnline = optBool(json, QStringLiteral("is_online"));
    u.color = optText(json, QStringLiteral("color"));
    u.lastSeen = optIsoDate(json, QStringLiteral("last_seen"));
    u.currentLevelBaseXp = looseInt(json.value(QStringLiteral("current_level_base_xp")));
    u.nextLevelXp = looseInt(json.value(QStringLiteral("next_level_xp")));
    u.xpInCurrentLevel = looseInt(json.value(QStringLiteral("xp_in_current_level")));
    u.xpNeededForCurrentLevel = looseInt(json.value(QStringLiteral("xp_needed_for_current_level")));

    const QJsonValue progress = json.value(QStringLiteral("xp_progress"));
    // Uses the fractional readers, because the whole-number ones would truncate 0.75 to 0 and
    // leave the text "0.75" absent.
    if (progress.isDouble())
        u.xpProgress = jsonToDouble(progress);
    else if (progress.isString())
        u.xpProgress = parseNumber(progress.toString());

    u.leaderboardPosition = looseInt(json.value(QStringLiteral("leaderboard_position")));

    const QJsonValue activity = json.value(QStringLiteral("current_activity"));
    // Absent or null leaves the activity empty; any other kind than an object is an error.
    if (activity.isObject())
        u.currentActivity = activity.toObject();
    else if (isPresent(activity))
        wrongKind(QStringLiteral("current_activity"), "an object", activity);

    // Stricter than looseInt: 12.7 is truncated to 12, but the text "12" raises FormatError.
    u.followersCount = optNumberAsInt(json, QStringLiteral("followers_count"));
    u.followingCount = optNumberAsInt(json, QStringLiteral("following_count"));
    u.isFollowing = trueOrOneOrAbsent(json.value(QStringLiteral("is_following")));
    // This count is not optional, so a missing value is stored as 0 and toJson writes it as a
    // plain number.
    u.mutualCount = optNumberAsInt(json, QStringLiteral("mutual_count")).value_or(0);

    const QJsonValue mutuals = json.value(QStringLiteral("mutuals"));
    if (mutuals.isArray()) {
        const QJsonArray list = mutuals.toArray();
        u.mutuals.reserve(list.size());
        for (const QJsonValue &entry : list) {
            // One entry of a wrong kind fails the whole user; entries are not skipped, so a list
            // that was read is complete and in its original order.
            if (!entry.isObject())
                wrongKind(QStringLiteral("mutuals"), "a list of objects", entry);
            u.mutuals.append(FollowSummary::fromJson(entry.toObject()));
        }
    } else if (isPresent(mutuals)) {
        wrongKind(QStringLiteral("mutuals"), "a list", mutuals);
    }
    u.isVerified = trueOrOneOrAbsent(json.value(QStringLiteral("is_verified")));
    return u;
}

// Writes the creation date under "created_at", which fromJson reads when "created" is absent.
// Dates go through formatIsoDateTime, so zoned times come out in UTC and local ones without a
// suffix.
QJsonObject User::toJson() const
{
    QJsonArray mutualList;
    for (const FollowSummary &m : mutuals)
        mutualList.append(m.toJson());
    return QJsonObject {
        {QStringLiteral("id"), id},
        {QStringLiteral("username"), username},
        {QStringLiteral("email"), email},
        {QStringLiteral("avatar"), optionalToJson(avatar)},
        {QStringLiteral("created_at"), optionalToJson(createdAt)},
        {QStringLiteral("display_name"), optionalToJson(displayName)},
        {QStringLiteral("gender"), optionalToJson(gender)},
        {QStringLiteral("account_type"), optionalToJson(accountType)},
        {QStringLiteral("bio"), optionalToJson(bio)},
        {QStringLiteral("about"), optionalToJson(about)},
        {QStringLiteral("rank"), optionalToJson(rank)},
        {QStringLiteral("level"), optionalToJson(level)},
        {QStringLiteral("xp"), optionalToJson(xp)},
        {QStringLiteral("xp_for_next_level"), optionalToJson(xpForNextLevel)},
        {QStringLiteral("is_max_level"), optionalToJson(isMaxLevel)},
        {QStringLiteral("is_online"), optionalToJson(isOnline)},
        {QStringLiteral("color"), optionalToJson(color)},
        {QStringLiteral("last_seen"), optionalToJson(lastSeen)},
        {QStringLiteral("current_level_base_xp"), optionalToJson(currentLevelBaseXp)},
        {QStringLiteral("next_level_xp"), optionalToJson(nextLevelXp)},
        {QStringLiteral("xp_in_current_level"), optionalToJson(xpInCurrentLevel)},
        {QStringLiteral("xp_needed_for_current_level"), optionalToJson(xpNeededForCurrentLevel)},
        {QStringLiteral("xp_progress"), optionalToJson(xpProgress)},
        {QStringLiteral("leaderboard_position"), optionalToJson(leaderboardPosition)},
        {QStringLiteral("current_activity"),
            currentActivity ? QJsonValue(*currentActivity) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("followers_count"), optionalToJson(followersCount)},
        {QStringLiteral("following_count"), optionalToJson(followingCount)},
        {QStringLiteral("is_following"), optionalToJson(isFollowing)},
        {QStringLiteral("mutual_count"), mutualCount},
        {QStringLiteral("mutuals"), mutualList},
        {QStringLiteral("is_verified"), optionalToJson(isVerified)},
    };
}

// An absent argument means "keep the current value", so this can set a count or the follow flag, 0
// and false included, but cannot make one absent again. The original user is left untouched.
User User::copyWith(std::optional<qint64> newFollowersCount,
    std::optional<qint64> newFollowingCount, std::optional<bool> newIsFollowing) const
{
    User copy = *this;
    if (newFollowersCount)
        copy.followersCount = newFollowersCount;
    if (newFollowingCount)
        copy.followingCount = newFollowingCount;
    if (newIsFollowing)
        copy.isFollowing = newIsFollowing;
    return copy;
}

QString User::toString() const
{
    return QStringLiteral("User(id: ") + QString::number(id) + QStringLiteral(", username: ")
        + username + QStringLiteral(", email: ") + email + QLatin1Char(')');
}

User User::placeholder()
{
    User u;
    u.id = 0;
    u.username = QStringLiteral("User");
    return u;
}

// Hash containers need equal users to give equal hashes, so users that compare equal must agree on
// these three fields. The fields that copyWith replaces are left out, so its copies hash like the
// original under the same seed.
size_t qHash(const User &user, size_t seed)
{
    return qHashMulti(seed, user.id, user.username, user.email);
}

} // namespace navro
