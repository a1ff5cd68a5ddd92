/*
 * Small readers that give the experience records one shared view of JSON. A missing or null member
 * yields a default, while a member of the wrong kind throws a FormatError naming the key and the
 * kind found. The flag reader is the exception and never throws.
 */
#include "app/profile/xp_json_rules.h"

#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

#include <QJsonArray>

namespace navro::profile {

QJsonObject XpJsonRules::dataOrSelf(const QJsonObject &json)
{
    // A `data` member that is a list, text or null does not count as a wrapper, so the outer
    // object is read instead.
    const QJsonValue data = json.value(QLatin1String("data"));
    return data.isObject() ? data.toObject() : json;
}

QString XpJsonRules::text(const QJsonObject &json, const QString &key, const QString &fallback)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString())
        throw FormatError(key + QStringLiteral(" is not a text but ") + jsonKindName(value));
    return value.toString();
}

bool XpJsonRules::flag(const QJsonObject &json, const QString &key)
{
    return json.value(key) == QJsonValue(true);
}

QList<QJsonObject> XpJsonRules::objects(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    QList<QJsonObject> out;
    if (value.isUndefined() || value.isNull())
        return out;
    if (!value.isArray())
        throw FormatError(key + QStringLiteral(" is not a list but ") + jsonKindName(value));
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject())
            throw FormatError(key + QStringLiteral(" holds an entry that is not an object but ")
                + jsonKindName(entry));
        out.append(entry.toObject());
    }
    return out;
}

} // namespace navro::profile
