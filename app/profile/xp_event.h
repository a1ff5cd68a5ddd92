#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro::profile {

// One award (or loss) of experience points.
struct XpEvent
{
    // The service's event id, when it sent one (paging de-duplicates by it).
    std::optional<qint64> id;
    qint64 xp = 0;
    QString action = QStringLiteral("unknown");
    std::optional<QDateTime> createdAt;

    // FormatError when `action` is not a text; an unreadable date gives none.
    static XpEvent fromJson(const QJsonObject &json);
};

} // namespace navro::profile
