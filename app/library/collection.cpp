/*
 * Converts a collection between the service's JSON and a Collection value. fromJson stops with a
 * FormatError at the first value it can't accept, so a caller gets a complete record or none; only
 * the count falls back instead of failing. The small helpers decide how strict each kind of field
 * is, and toJson writes the same keys that fromJson reads.
 */
#include "app/library/collection.h"

#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

#include <QJsonArray>

namespace navro {

namespace {

// A missing key reads as undefined and an explicit null as null; both count as absent here.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

[[noreturn]] void fail(const QString &what)
{
    throw FormatError(QStringLiteral("Collection: ") + what);
}

// A count: a whole number as it is, else its text form read as a whole number, else 0.
qint64 countOf(const QJsonValue &value)
{
    if (isJsonInteger(value))
        return value.toInteger();
    return parseWholeNumber(jsonTextForm(value)).value_or(0);
}

// Both dates are required: a missing key is undefined, which is not a string, so it fails like a
// wrong type does.
QDateTime dateOf(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString())
        fail(QStringLiteral("\"%1\" must be a date text, got %2")
                 .arg(QLatin1String(key), jsonKindName(value)));
    const std::optional<QDateTime> parsed = parseIsoDateTime(value.toString());
    if (!parsed)
        fail(QStringLiteral("\"%1\" is not a date: %2").arg(QLatin1String(key), value.toString()));
    return *parsed;
}

// Absent or null gives nullopt, but a present value of another kind still raises. An empty text
// stays a set, empty value.
std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!present(value))
        return std::nullopt;
    if (!value.isString())
        fail(QStringLiteral("\"%1\" must be a text, got %2")
                 .arg(QLatin1String(key), jsonKindName(value)));
    return value.toString();
}

} // namespace

Collection Collection::fromJson(const QJsonObject &json)
{
    Collection c;
    // A value that is not an array is passed over and leaves the list empty, while one bad element
    // inside an array rejects the whole collection.
    const QJsonValue items = json.value(QLatin1String("items"));
    if (items.isArray()) {
        for (const QJsonValue &element : items.toArray()) {
            if (!element.isObject())
                fail(QStringLiteral("an item must be an object, got ") + jsonKindName(element));
            c.items.append(ContentItem::fromJson(element.toObject()));
        }
    }
    // The first usable source wins: a null items_count with 3 items and a total of 40 gives 3.
    // When items_count is 40 and 3 items came along, the count is 40, so itemsCount need not equal
    // items.size(). A present but unreadable items_count gives 0 and does not fall through to the
    // list.
    const QJsonValue count = json.value(QLatin1String("items_count"));
    const QJsonValue total = json.value(QLatin1String("total"));
    if (present(count))
        c.itemsCount = countOf(count);
    else if (items.isArray())
        c.itemsCount = items.toArray().size();
    else if (present(total))
        c.itemsCount = countOf(total);

    // Raising here keeps the default id of 0 from standing in for a missing one.
    const QJsonValue id = json.value(QLatin1String("id"));
    if (!isJsonInteger(id))
        fail(QStringLiteral("\"id\" must be a whole number, got ") + jsonKindName(id));
    c.id = id.toInteger();
    const QJsonValue name = json.value(QLatin1String("name"));
    if (!name.isString())
        fail(QStringLiteral("\"name\" must be a text, got ") + jsonKindName(name));
    c.name = name.toString();
    c.description = optionalText(json, "description");
    c.color = optionalText(json, "color");
    c.createdAt = dateOf(json, "created_at");
    c.updatedAt = dateOf(json, "updated_at");
    return c;
}

QJsonObject Collection::toJson() const
{
    QJsonArray list;
    for (const ContentItem &item : items)
        list.append(item.toJson());
    // Unset texts are written as explicit nulls, which optionalText reads back as nullopt. The
    // stored count is written beside the list, so it survives a round trip even when the list is
    // shorter.
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("description"),
            description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("color"), color ? QJsonValue(*color) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("items_count"), itemsCount}, {QStringLiteral("items"), list},
        {QStringLiteral("created_at"), formatIsoDateTime(createdAt)},
        {QStringLiteral("updated_at"), formatIsoDateTime(updatedAt)}};
}

} // namespace navro
