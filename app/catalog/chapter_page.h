#pragma once

#include <QJsonObject>
#include <QString>

namespace navro {

// One page of a manga chapter. The image URL is used as the service gives it.
struct ChapterPage
{
    qint64 id = 0;
    qint64 chapterId = 0;
    qint64 pageIndex = 0;
    QString imageUrl;

    static ChapterPage fromJson(const QJsonObject &json);

    bool operator==(const ChapterPage &) const = default;
};

} // namespace navro
