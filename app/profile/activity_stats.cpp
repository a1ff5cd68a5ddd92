/*
 * Reads a user's activity figures from JSON strictly: absent values count as zero, wrongly typed
 * ones raise an error that names the key.
 */
#include "app/profile/activity_stats.h"

#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

namespace navro::profile {

namespace {

qint64 figure(const QJsonObject &data, const char *key)
{
    const QJsonValue value = data.value(QLatin1String(key));
    // An explicit null counts as missing, so neither case raises the error.
    if (value.isUndefined() || value.isNull())
        return 0;
    if (!isJsonInteger(value))
        throw FormatError(QLatin1String(key) + QStringLiteral(" is not a whole number but ")
            + jsonKindName(value));
    return value.toInteger();
}

} // namespace

ActivityStats ActivityStats::fromJson(const QJsonObject &data)
{
    return {figure(data, "watched"), figure(data, "liked"), figure(data, "collections")};
}

} // namespace navro::profile
