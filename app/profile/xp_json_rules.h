#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace navro::profile {

// The reading rules shared by the experience records: the answer's `data` object when there is
// one; texts that must be texts or missing; lists of objects.
struct XpJsonRules
{
    static QJsonObject dataOrSelf(const QJsonObject &json);
    // The text, or `fallback` when missing or null; FormatError for any other kind.
    static QString text(const QJsonObject &json, const QString &key, const QString &fallback);
    // True only for the JSON value true.
    static bool flag(const QJsonObject &json, const QString &key);
    // The objects of a list member (empty when missing or null); FormatError when the member is
    // not a list or an entry is not an object.
    static QList<QJsonObject> objects(const QJsonObject &json, const QString &key);
};

} // namespace navro::profile
