#include "app/community/comment.h"

#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

#include <QJsonArray>
#include <QTimeZone>
#include <initializer_list>

namespace navro::community {

namespace {

bool hasValue(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// The first key of the author object, then of the top level, that holds a value.
QJsonValue firstOf(const QJsonObject &author, std::initializer_list<const char *> authorKeys,
    const QJsonObject &json, std::initializer_list<const char *> keys)
{
    for (const char *key : authorKeys) {
        const QJsonValue value = author.value(QLatin1String(key));
        if (hasValue(value))
            return value;
    }
    for (const char *key : keys) {
        const QJsonValue value = json.value(QLatin1String(key));
        if (hasValue(value))
            return value;
    }
    return {};
}

std::optional<QString> textOf(const QJsonValue &value)
{
    if (!hasValue(value))
        return std::nullopt;
    return jsonTextForm(value);
}

// A whole number in the value's text form (the number 12.5 is not one).
std::optional<qint64> wholeOf(const QJsonValue &value)
{
    if (!hasValue(value))
        return std::nullopt;
    if (isJsonInteger(value))
        return value.toInteger();
    return parseWholeNumber(jsonTextForm(value));
}

qint64 wholeOr(const QJsonValue &value, qint64 fallback)
{
    return wholeOf(value).value_or(fallback);
}

bool isTrueOrOne(const QJsonValue &value)
{
    return value == QJsonValue(true) || (value.isDouble() && value.toDouble() == 1.0);
}

// An ISO-8601 date with an optional time and, only after a time, an optional zone. Nothing when
// the text does not have that form or names no real date or time.
std::optional<QDateTime> parseIso(const QString &text)
{
    const std::optional<IsoDateTimeFields> f = splitIsoDateTime(text);
    if (!f)
        return std::nullopt;
    const QDate date(f->year, f->month, f->day);
    const QTime time(f->hour, f->minute, f->second, f->millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (!f->zoned)
        return QDateTime(date, time, Qt::LocalTime);
    QDateTime utc(date, time, Qt::UTC);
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
    const bool explicitZone = text->contains(QLatin1Char('Z')) || text->contains(QLatin1Char('+'))
        || text->indexOf(QLatin1Char('-'), 10) >= 0;
    if (explicitZone)
        return *parsed;
    const std::optional<QDateTime> utc = parseIso(*text + QLatin1Char('Z'));
    return utc ? utc->toLocalTime() : QDateTime::currentDateTime();
}

Comment Comment::fromJson(const QJsonObject &json)
{
    QJsonObject author;
    if (json.value(QLatin1String("author")).isObject())
        author = json.value(QLatin1String("author")).toObject();
    else if (json.value(QLatin1String("user")).isObject())
        author = json.value(QLatin1String("user")).toObject();

    Comment c;
    c.id = wholeOr(json.value(QLatin1String("id")), 0);
    c.postId = wholeOr(firstOf({}, {}, json, {"post_id", "postId"}), 0);
    c.userId = wholeOr(firstOf(author, {"id"}, json, {"user_id", "userId"}), 0);
    c.comment
        = textOf(firstOf({}, {}, json, {"comment", "content", "message"})).value_or(QString());
    c.username = textOf(firstOf(
        author, {"username", "name", "display_name"}, json, {"username", "user_name", "name"}));
    c.avatar = textOf(firstOf(
        author, {"avatar", "user_avatar", "profile_image"}, json, {"avatar", "user_avatar"}));
    c.firstname = textOf(firstOf(
        author, {"firstname", "first_name"}, json, {"firstname", "first_name", "user_firstname"}));
    c.lastname = textOf(firstOf(
        author, {"lastname", "last_name"}, json, {"lastname", "last_name", "user_lastname"}));
    c.color = textOf(firstOf(author, {"color"}, json, {"color", "user_color"}));
    c.accountType
        = textOf(firstOf(author, {"account_type"}, json, {"account_type", "user_account_type"}));

    // The parent: 0 without either key; none when the value present is not a whole number.
    if (json.contains(QLatin1String("parent_id")))
        c.parentId = wholeOf(json.value(QLatin1String("parent_id")));
    else if (json.contains(QLatin1String("parentId")))
        c.parentId = wholeOf(json.value(QLatin1String("parentId")));
    else
        c.parentId = 0;

    const QJsonValue replyCount = json.value(QLatin1String("reply_count"));
    const QJsonValue replies = json.value(QLatin1String("replies"));
    if (replies.isArray()) {
        for (const QJsonValue &reply : replies.toArray()) {
            if (!reply.isObject())
                throw FormatError(
                    QStringLiteral("a reply is not an object but ") + jsonKindName(reply));
            c.replies.append(fromJson(reply.toObject()));
        }
    }
    if (hasValue(replyCount))
        c.replyCount = wholeOr(replyCount, 0);
    else if (replies.isArray())
        c.replyCount = c.replies.size();
    else if (isJsonInteger(replies))
        c.replyCount = replies.toInteger();

    c.likes = wholeOr(json.value(QLatin1String("likes")), 0);
    c.dislikes = wholeOr(json.value(QLatin1String("dislikes")), 0);
    c.voted = textOf(json.value(QLatin1String("voted")));
    const QJsonValue edit = json.value(QLatin1String("edit"));
    c.edit = edit == QJsonValue(true)
        || (hasValue(edit) && jsonTextForm(edit) == QLatin1String("true"));
    c.spoiler = wholeOr(json.value(QLatin1String("spoiler")), 0);
    c.status = wholeOr(json.value(QLatin1String("status")), 1);
    c.created = parseCreated(textOf(json.value(QLatin1String("created"))));
    const QJsonValue online = firstOf(author, {"is_online"}, json, {"is_online"});
    if (hasValue(online))
        c.isOnline = isTrueOrOne(online);
    return c;
}

QJsonObject Comment::toJson() const
{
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
