#pragma once

// Small helpers shared by the catalog tests: the stand-in's request log of the content routes.

#include "tests/support/stand_in_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace navro::test {

// The content routes' requests since the last clear (method, path, query, authorization).
inline QJsonArray contentLog()
{
    QJsonValue body;
    standIn().call("GET", QStringLiteral("/__admin/content-log"), {}, &body);
    return body.toObject().value(QLatin1String("data")).toArray();
}

inline void clearContentLog()
{
    standIn().call("DELETE", QStringLiteral("/__admin/content-log"));
}

// The paths of the logged requests, in order.
inline QStringList loggedPaths()
{
    QStringList paths;
    for (const QJsonValue &entry : contentLog())
        paths.append(entry.toObject().value(QLatin1String("path")).toString());
    return paths;
}

// The query of the last logged request of a path.
inline QJsonObject lastQuery(const QString &path)
{
    const QJsonArray log = contentLog();
    for (qsizetype i = log.size() - 1; i >= 0; --i) {
        const QJsonObject entry = log[i].toObject();
        if (entry.value(QLatin1String("path")).toString() == path)
            return entry.value(QLatin1String("query")).toObject();
    }
    return {};
}

} // namespace navro::test
