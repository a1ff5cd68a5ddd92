#pragma once

#include <QJsonObject>
#include <QString>

namespace navro::profile {

// One badge and the user's way towards it.
struct XpBadge
{
    QString title;
    QString description;
    bool earned = false;
    qint64 current = 0;
    qint64 target = 0;
    // current / target clamped to 0..1 when target is at least 1, else 1.
    double progress = 1.0;

    // FormatError when `id`, `title` or `description` is not a text.
    static XpBadge fromJson(const QJsonObject &json);
};

} // namespace navro::profile
