/*
 * Derives each new reaction state from a copy of the current one, first by guessing the effect of
 * a tap and later by laying the service's answer over it. Because the copy is returned only at the
 * end, an exception in applied() leaves the caller's state whole.
 */
#include "app/community/reaction_state.h"

#include "app/core/records/format_error.h"

#include <QJsonValue>
#include <cmath>

namespace navro::community {

namespace {

qint64 lowerByOne(qint64 count)
{
    return count < 1 ? 0 : count - 1;
}

std::optional<qint64> wholeNumber(const QJsonObject &answer, const QString &key)
{
    const QJsonValue value = answer.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // Anything but a number becomes NaN, which also fails the floor comparison. So 3.0 passes as
    // 3, while 3.5 or a text throws.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::floor(number) != number)
        throw FormatError(key + QStringLiteral(" is not a whole number"));
    return qint64(number);
}

} // namespace

ReactionState ReactionState::toggled(const QString &kind) const
{
    ReactionState next = *this;
    const bool like = kind == QLatin1String("like");
    if (reaction == kind) {
        next.reaction.reset();
        if (like)
            next.likes = lowerByOne(likes);
        else
            next.dislikes = lowerByOne(dislikes);
        return next;
    }
    // Switching sides moves both counts: with 4 likes, 1 dislike and "down" set, a tap on "like"
    // gives 5 and 0. With no reaction set, only the tapped side grows.
    if (like) {
        next.likes = likes + 1;
        if (reaction == QLatin1String("down"))
            next.dislikes = lowerByOne(dislikes);
    } else {
        next.dislikes = dislikes + 1;
        if (reaction == QLatin1String("like"))
            next.likes = lowerByOne(likes);
    }
    next.reaction = kind;
    return next;
}

ReactionState ReactionState::applied(const QJsonObject &answer) const
{
    ReactionState next = *this;
    if (const auto likesValue = wholeNumber(answer, QStringLiteral("like_count")))
        next.likes = *likesValue;
    if (const auto dislikesValue = wholeNumber(answer, QStringLiteral("dislike_count")))
        next.dislikes = *dislikesValue;
    const QJsonValue mine = answer.value(QLatin1String("user_reaction"));
    if (mine.isUndefined() || mine.isNull())
        next.reaction.reset();
    else if (!mine.isString())
        throw FormatError(QStringLiteral("user_reaction is not a text"));
    else
        next.reaction = mine.toString();
    return next;
}

} // namespace navro::community
