/*
 * Holds one manga entry as plain values that compare field by field; optional fields tell an
 * absent value from an empty one, the others take a default.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace navro {

// A manga title of the manga library and details.
struct Manga
{
    qint64 id = 0;
    std::optional<qint64> postId;
    QString title;
    std::optional<QString> subtitle;
    QString image;
    QString cover;
    QString overview;
    // fromJson puts "manga" here when the type is absent or null.
    QString type;
    std::optional<QString> status;
    std::optional<QString> author;
    std::optional<QString> artist;
    std::optional<QString> releaseDate;
    double rating = 0;
    qint64 views = 0;
    std::optional<QString> contentRating;
    QStringList tags;

    static Manga fromJson(const QJsonObject &json);

    bool operator==(const Manga &) const = default;
};

} // namespace navro
