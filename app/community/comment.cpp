/*
 * Turns JSON into a comment with its nested replies and back, and derives its creation time and
 * display name. fromJson() wraps the object in DecodedObject, and rules::commentOf() reads the
 * fields through that wrapper. Replies go through fromJson() again and toJson() calls itself for
 * them, so a thread is handled to whatever depth it has. A malformed reply therefore fails the
 * whole comment above it, while an unreadable date falls back to the current time.
 */
#include "app/community/comment.h"

#include "app/community/comment_rules.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

#include <QJsonArray>
#include <QTimeZone>

namespace navro::community {

namespace {

// A missing key and an explicit null are the same here; contains() below tells them apart.
bool hasValue(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// A decoded value for the reading rules.
struct DecodedValue
{
    QJsonValue json;

    bool present() const { return hasValue(json); }
    QString text() const { return jsonTextForm(json); }
    // A whole number in the value's text form (the number 12.5 is not one).
    std::optional<qint64> whole() const
    {
        if (!present())
            return std::nullopt;
        // Integers are taken directly; other values, such as numbers sent as strings, are tried
        // through their text form.
        if (isJsonInteger(json))
            return json.toInteger();
        return parseWholeNumber(jsonTextForm(json));
    }
    bool isInteger() const { return isJsonInteger(json); }
    qint64 integer() const { return json.toInteger(); }
    // Strict checks: isTrue() accepts only the JSON value true, and isOne() only the number 1, so
    // neither takes the other's value or a string.
    bool isTrue() const { return json == QJsonValue(true); }
    bool isOne() const { return json.isDouble() && json.toDouble() == 1.0; }
};

// A decoded object for the reading rules.
struct DecodedObject
{
    QJsonObject json;

    DecodedValue value(QByteArrayView key) const
    {
        return {json.value(QLatin1StringView(key.data(), key.size()))};
    }
    bool contains(QByteArrayView key) const
    {
        return json.contains(QLatin1StringView(key.data(), key.size()));
    }
    DecodedObject author() const
    {
        // An `author` that is not an object, such as a bare name, is passed over in favour of
        // `user`. With neither, the empty object makes later lookups find nothing, so callers need
        // no special case.
        const QJsonValue author = json.value(QLatin1String("author"));
        if (author.isObject())
            return {author.toObject()};
        const QJsonValue user = json.value(QLatin1String("user"));
        if (user.isObject())
            return {user.toObject()};
        return {};
    }
    std::optional<QList<Comment>> replies() const
    {
        const QJsonValue replies = json.value(QLatin1String("replies"));
        // No list at all is kept apart from an empty list, so the caller can tell whether replies
        // were sent.
        if (!replies.isArray())
            return std::nullopt;
        QList<Comment> list;
        for (const QJsonValue &reply : replies.toArray()) {
            if (!reply.isObject())
                throw FormatError(
                    QStringLiteral("a reply is not an object but ") + jsonKindName(reply));
            list.append(Comment::fromJson(reply.toObject()));
        }
        return list;
    }
};

// An ISO-8601 date with an optional time and, only after a time, an optional zone. Nothing when
// the text does not have that form or names no real date or time.
std::optional<QDateTime> parseIso(const QString &text)
{
    const std::optional<IsoDateTimeFields> f = splitIsoDateTime(text);
    if (!f)
        return std::nullopt;
    const QDate date(f->year, f->month, f->day);
    const QTime time(f->hour, f->minute, f->second, f->millisecond);
    // Rejects fields that are well formed but impossible, such as February 30.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (!f->zoned)
        return QDateTime(date, time, Qt::LocalTime);
    QDateTime utc(date, time, Qt::UTC);
    // UTC is the local reading minus the offset: 10:00 with an offset of 7200 seconds becomes
    // 08:00.
    utc = utc.addSecs(-f->offsetSeconds);
    if (!utc.isValid())
        return std::nullopt;
    return utc;
}

} // namespace

QDateTime Comment::parseCreated(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QDateTime::currentDateTime();
    const std::optional<QDateTime> parsed = parseIso(*text);
    if (!parsed)
        return QDateTime::currentDateTime();
    // The search for "-" starts at 10 to skip the dashes of the date at 4 and 7.
    // "2024-05-01T10:00:00-03:00" has one at 19 and so names its zone; "2024-05-01T10:00:00" has
    // none.
    const bool explicitZone = text->contains(QLatin1Char('Z')) || text->contains(QLatin1Char('+'))
        || text->indexOf(QLatin1Char('-'), 10) >= 0;
    if (explicitZone)
        return *parsed;
    // The first parse took the text as local time, so it is read again as UTC and converted; 10:00
    // is then shown as 12:00 on a machine two hours ahead.
    const std::optional<QDateTime> utc = parseIso(*text + QLatin1Char('Z'));
    return utc ? utc->toLocalTime() : QDateTime::currentDateTime();
}

Comment Comment::fromJson(const QJsonObject &json)
{
    return rules::commentOf(DecodedObject {json});
}

QJsonObject Comment::toJson() const
{
    // An unset text is written as null, so the key is present either way.
    const auto opt = [](const std::optional<QString> &value) {
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    };
    QJsonArray replyList;
    for (const Comment &reply : replies)
        replyList.append(reply.toJson());
    return QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("post_id"), postId},
        {QStringLiteral("user_id"), userId}, {QStringLiteral("comment"), comment},
        {QStringLiteral("author"),
            QJsonObject {{QStringLiteral("name"), opt(username)},
                {QStringLiteral("avatar"), opt(avatar)},
                {QStringLiteral("firstname"), opt(firstname)},
                {QStringLiteral("lastname"), opt(lastname)}, {QStringLiteral("color"), opt(color)},
                {QStringLiteral("account_type"), opt(accountType)}}},
        {QStringLiteral("parent_id"), parentId ? QJsonValue(*parentId) : QJsonValue()},
        {QStringLiteral("likes"), likes}, {QStringLiteral("dislikes"), dislikes},
        {QStringLiteral("voted"), opt(voted)}, {QStringLiteral("edit"), edit},
        {QStringLiteral("spoiler"), spoiler}, {QStringLiteral("status"), status},
        {QStringLiteral("replies"), replyList},
        {QStringLiteral("created"), formatIsoDateTime(created)}};
}

QString Comment::displayName() const
{
    const QString first = firstname.value_or(QString()).trimmed();
    const QString last = lastname.value_or(QString()).trimmed();
    const QString user = username.value_or(QString()).trimmed();
    // "User" counts as a placeholder, compared exactly and after trimming. First name "User" with
    // username "lee42" shows "lee42"; first name "Sam" with no last name shows "Sam". A last name
    // is used only behind a first name.
    if (!first.isEmpty() && first != QLatin1String("User"))
        return last.isEmpty() ? first : first + QLatin1Char(' ') + last;
    if (!user.isEmpty() && user != QLatin1String("User"))
        return user;
    if (!first.isEmpty())
        return first;
    if (!user.isEmpty())
        return user;
    return QStringLiteral("User");
}

QString Comment::initial() const
{
    const QString name = displayName();
    return name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper();
}

} // namespace navro::community
