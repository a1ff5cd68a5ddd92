#pragma once

#include <QJsonObject>
#include <QString>

namespace navro::profile {

// A rank and the level from which it is held.
struct RankTier
{
    QString rank = QStringLiteral("Beginner");
    qint64 minLevel = 1;

    // FormatError when `rank` is not a text.
    static RankTier fromJson(const QJsonObject &json);
};

} // namespace navro::profile
