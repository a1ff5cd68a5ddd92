#pragma once

#include "app/core/records/content_item.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro::library {

// One row of the watch history, read from the service's entry: its own id, the watched title
// (`content`), the last position and the title's length in milliseconds (absent: 0), and what the
// row shows of them. An entry whose `content` cannot be read, or whose position or length is no
// whole number, is not readable: its row says so and can only be removed.
struct HistoryEntry
{
    std::optional<qint64> id;
    std::optional<ContentItem> title;
    qint64 positionMs = 0;
    qint64 durationMs = 0;

    static HistoryEntry fromJson(const QJsonObject &entry);

    bool isReadable() const { return title.has_value(); }
    // Position over length in whole seconds (0 when the length is under 1 s); not clamped.
    double fraction() const;
    // The whole part of fraction × 100, followed by "%".
    QString percentText() const;
    // "Last watched: " + position + " of " + length.
    QString lastWatchedText() const;
    // The title's type in capitals, " • " and its release year ("MOVIE • 2021").
    QString kindText() const;
    // The history entry's key in the list: its id, else its title's id.
    static std::optional<qint64> keyOf(const QJsonObject &entry);
};

// m:ss below an hour, h:mm:ss from an hour on, from a whole number of microseconds (truncating).
QString formatPlaybackTime(qint64 microseconds);
// "N/A" for none or an empty text; a text of fewer than four characters unchanged; else its first
// four characters.
QString releaseYear(const std::optional<QString> &date);

} // namespace navro::library
