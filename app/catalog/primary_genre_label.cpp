/*
 * Turns a title's genre entries, which may be texts, objects or other JSON values, into display
 * text, either as one label or as a list of names.
 */
#include "app/catalog/primary_genre_label.h"

#include "app/core/records/json_readers.h"

#include <QJsonObject>

namespace navro {

QString primaryGenreLabel(const ContentItem &item)
{
    const QString fallback = QStringLiteral("Zuzad");
    if (!item.genres || item.genres->isEmpty())
        return fallback;
    // Later entries are not tried: a first object without a name gives the fallback even when the
    // second entry has one.
    const QJsonValue first = item.genres->first();
    if (first.isString())
        return first.toString().trimmed();
    if (first.isObject()) {
        const QJsonValue name = first.toObject().value(QLatin1String("name"));
        if (name.isUndefined() || name.isNull())
            return fallback;
        return jsonTextForm(name).trimmed();
    }
    return jsonTextForm(first);
}

QStringList genreNames(const ContentItem &item)
{
    QStringList names;
    if (!item.genres)
        return names;
    for (const QJsonValue &entry : *item.genres) {
        if (entry.isObject()) {
            const QJsonValue name = entry.toObject().value(QLatin1String("name"));
            // An object without a name adds nothing, so the list can be shorter than the item's
            // genres.
            if (!name.isUndefined() && !name.isNull())
                names.append(jsonTextForm(name));
        } else if (entry.isString()) {
            // Taken as it stands, outer spaces included, while the label above trims its text.
            names.append(entry.toString());
        } else {
            names.append(jsonTextForm(entry));
        }
    }
    return names;
}

} // namespace navro
