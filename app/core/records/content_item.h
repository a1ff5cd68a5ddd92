#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// The card of a movie, series, episode or manga in lists and rows.
struct ContentItem
{
    qint64 id = 0;
    std::optional<qint64> mangaId;
    QString title;
    std::optional<QString> titleSub;
    QString self;
    // Absolute URL of the picture (the poster, else the cover), or the empty text.
    QString image;
    std::optional<QString> poster;
    std::optional<QString> cover;
    // "movie", "series", "episode", "manga" ...
    QString type;
    std::optional<QString> releaseDate;
    double voteAverage = 0;
    QString overview;
    std::optional<qint64> runtime;
    std::optional<QJsonArray> genres;
    qint64 viewCount = 0;
    // Derived from the views: 15 %, truncated.
    qint64 likeCount = 0;
    bool featured = false;
    std::optional<QString> createdAt;

    // Raises FormatError "Failed to parse Content from JSON: <reason>. JSON: <input>".
    static ContentItem fromJson(const QJsonObject &json);
    // The record's keys; the view count is also written under "views", the key the reader takes
    // it from, so an item written and read back keeps its view and like counts.
    QJsonObject toJson() const;

    static qint64 likesForViews(qint64 views);

    bool operator==(const ContentItem &) const = default;
};

} // namespace navro

// Its members can be moved in memory as they are, so a long list grows in place instead of
// holding its old and new storage at once.
Q_DECLARE_TYPEINFO(navro::ContentItem, Q_RELOCATABLE_TYPE);
