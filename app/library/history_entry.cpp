/*
 * Turns one JSON entry of the watch history into a record and formats what its row shows.
 * fromJson() checks the numbers and the title together, so an entry is either filled completely or
 * left without title and times. The text methods work from the stored milliseconds, and playback
 * times go through formatPlaybackTime(), which takes microseconds.
 */
#include "app/library/history_entry.h"

#include "app/core/records/json_readers.h"

namespace navro::library {

namespace {

// A whole number of milliseconds: absent or null is 0; anything but a whole number is none.
std::optional<qint64> millisecondsOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return 0;
    if (isJsonInteger(value))
        return value.toInteger();
    return std::nullopt;
}

} // namespace

// Each unit has the larger ones subtracted: 3,725 seconds give 1 hour, 62 - 60 = 2 minutes and
// 3,725 - 3,720 = 5 seconds, shown as "1:02:05".
QString formatPlaybackTime(qint64 t)
{
    const qint64 hours = t / 3'600'000'000LL;
    const qint64 minutes = t / 60'000'000LL - hours * 60;
    const qint64 seconds = t / 1'000'000LL - (t / 60'000'000LL) * 60;
    const QString ss = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours < 1)
        return QString::number(minutes) + QLatin1Char(':') + ss;
    return QString::number(hours) + QLatin1Char(':')
        + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + QLatin1Char(':') + ss;
}

QString releaseYear(const std::optional<QString> &date)
{
    if (!date || date->isEmpty())
        return QStringLiteral("N/A");
    if (date->size() < 4)
        return *date;
    return date->left(4);
}

std::optional<qint64> HistoryEntry::keyOf(const QJsonObject &entry)
{
    // An id that is present and not null decides alone, even if it does not convert; the title's
    // id is used only when there is none.
    const QJsonValue id = entry.value(QLatin1String("id"));
    if (!id.isUndefined() && !id.isNull())
        return jsonToIntOrNull(id);
    const QJsonValue titleId
        = entry.value(QLatin1String("content")).toObject().value(QLatin1String("id"));
    if (!titleId.isUndefined() && !titleId.isNull())
        return jsonToIntOrNull(titleId);
    return std::nullopt;
}

HistoryEntry HistoryEntry::fromJson(const QJsonObject &json)
{
    HistoryEntry entry;
    // The id is read before the early returns, so an unreadable entry still carries it.
    const QJsonValue id = json.value(QLatin1String("id"));
    if (isJsonInteger(id))
        entry.id = id.toInteger();
    const std::optional<qint64> position = millisecondsOf(json.value(QLatin1String("position")));
    const std::optional<qint64> duration = millisecondsOf(json.value(QLatin1String("duration")));
    const QJsonValue content = json.value(QLatin1String("content"));
    if (!position || !duration || !content.isObject())
        return entry;
    try {
        entry.title = ContentItem::fromJson(content.toObject());
    } catch (const std::exception &) {
        entry.title.reset();
        return entry;
    }
    entry.positionMs = *position;
    entry.durationMs = *duration;
    return entry;
}

double HistoryEntry::fraction() const
{
    // Both are cut to whole seconds before dividing: 90,500 ms of 120,000 ms is 90 / 120 = 0.75.
    const qint64 p = positionMs / 1000;
    const qint64 d = durationMs / 1000;
    return d < 1 ? 0.0 : double(p) / double(d);
}

QString HistoryEntry::percentText() const
{
    // The cast truncates: 59 of 60 seconds is 98.3, shown as "98%". A position past the end gives
    // more than 100.
    return QString::number(qint64(fraction() * 100.0)) + QLatin1Char('%');
}

QString HistoryEntry::lastWatchedText() const
{
    // Milliseconds times 1000 are the microseconds the formatter expects: 754,000 ms becomes
    // "12:34".
    return QStringLiteral("Last watched: ") + formatPlaybackTime(positionMs * 1000)
        + QStringLiteral(" of ") + formatPlaybackTime(durationMs * 1000);
}

QString HistoryEntry::kindText() const
{
    if (!title)
        return {};
    return title->type.toUpper() + QStringLiteral(" • ") + releaseYear(title->releaseDate);
}

} // namespace navro::library
