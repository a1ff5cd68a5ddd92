#pragma once

#include "app/core/records/format_error.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <initializer_list>
#include <optional>

namespace navro::test {

// The general reading of a list of records: the whole document decoded, the list found under the
// object members of `path`, then Record::fromJson for each element. Nothing where any of it fails
// (the document, the path, an element that is not an object, a record that cannot be read): the
// baseline the readers that work on the bytes are checked against.
template<typename Record>
std::optional<QList<Record>> generalListRead(
    const QByteArray &document, std::initializer_list<const char *> path)
{
    QJsonParseError error;
    const QJsonDocument decoded = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !decoded.isObject())
        return std::nullopt;
    QJsonValue list = decoded.object();
    for (const char *key : path)
        list = list.toObject().value(QLatin1String(key));
    if (!list.isArray())
        return std::nullopt;
    QList<Record> records;
    try {
        for (const QJsonValue &value : list.toArray()) {
            if (!value.isObject())
                return std::nullopt;
            records.append(Record::fromJson(value.toObject()));
        }
    } catch (const FormatError &) {
        return std::nullopt;
    }
    return records;
}

} // namespace navro::test
