#pragma once

#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Field access shared by the record readers. Each raises FormatError naming the key when the
// value has a kind its rule does not accept.
namespace navro::records {

inline bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

[[noreturn]] inline void wrongKind(const QString &key, const char *expected, const QJsonValue &v)
{
    throw FormatError(QStringLiteral("\"") + key + QStringLiteral("\": expected ")
        + QLatin1String(expected) + QStringLiteral(", got ") + jsonKindName(v));
}

// A text, or nothing when absent or null.
inline std::optional<QString> optText(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!isPresent(v))
        return std::nullopt;
    if (!v.isString())
        wrongKind(key, "a text", v);
    return v.toString();
}

inline QString textOr(const QJsonObject &json, const QString &key, const QString &fallback)
{
    return optText(json, key).value_or(fallback);
}

inline QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!v.isString())
        wrongKind(key, "a text", v);
    return v.toString();
}

// A whole number, or nothing when absent or null.
inline std::optional<qint64> optInteger(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!isPresent(v))
        return std::nullopt;
    if (!isJsonInteger(v))
        wrongKind(key, "a whole number", v);
    return v.toInteger();
}

inline qint64 requiredInteger(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!isJsonInteger(v))
        wrongKind(key, "a whole number", v);
    return v.toInteger();
}

// A whole number, or a text that must parse as one.
inline qint64 requiredIntegerOrText(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (isJsonInteger(v))
        return v.toInteger();
    if (v.isString()) {
        if (const auto parsed = parseWholeNumber(v.toString()))
            return *parsed;
        throw FormatError(
            QStringLiteral("\"") + key + QStringLiteral("\": not a whole number: ") + v.toString());
    }
    wrongKind(key, "a whole number", v);
}

// A number (fractional numbers truncated), or nothing when absent or null.
inline std::optional<qint64> optNumberAsInt(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!isPresent(v))
        return std::nullopt;
    if (!v.isDouble())
        wrongKind(key, "a number", v);
    return jsonToInt(v);
}

inline std::optional<bool> optBool(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!isPresent(v))
        return std::nullopt;
    if (!v.isBool())
        wrongKind(key, "a truth value", v);
    return v.toBool();
}

// True for the JSON value true or the number 1.
inline bool isTrueOrOne(const QJsonValue &v)
{
    return (v.isBool() && v.toBool()) || (v.isDouble() && v.toDouble() == 1.0);
}

// An ISO-8601 date text, or nothing when absent or null; a text that does not parse is an error.
inline std::optional<QDateTime> optIsoDate(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!isPresent(v))
        return std::nullopt;
    if (!v.isString())
        wrongKind(key, "a date text", v);
    const auto parsed = parseIsoDateTime(v.toString());
    if (!parsed)
        throw FormatError(QStringLiteral("\"") + key + QStringLiteral("\": invalid date format: ")
            + v.toString());
    return parsed;
}

inline QJsonValue optionalToJson(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

inline QJsonValue optionalToJson(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

inline QJsonValue optionalToJson(const std::optional<bool> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

inline QJsonValue optionalToJson(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

inline QJsonValue optionalToJson(const std::optional<QDateTime> &value)
{
    return value ? QJsonValue(formatIsoDateTime(*value)) : QJsonValue(QJsonValue::Null);
}

} // namespace navro::records
