#pragma once

#include "app/core/records/content_item.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace navro {

// One of the user's named collections of catalog titles, as the service keeps it.
struct Collection
{
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    // The colour as the service stores it; nothing here reads it.
    std::optional<QString> color;
    qint64 itemsCount = 0;
    // The titles, when the answer carries them.
    QList<ContentItem> items;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Reads a collection object: `id` a whole number, `name` a text, `created_at` and
    // `updated_at` ISO-8601 texts (a space may stand for the "T"; without a zone the time is
    // local), `description` and `color` texts or absent; the titles of an `items` list; the
    // count from `items_count` (a whole number, else its text read as one, else 0), else the
    // length of the `items` list, else `total` (read the same way), else 0. Raises FormatError
    // for a missing or ill-typed required value or an unreadable title.
    static Collection fromJson(const QJsonObject &json);
    // id, name, description, color, items_count, items, created_at, updated_at.
    QJsonObject toJson() const;

    bool operator==(const Collection &) const = default;
};

} // namespace navro
