#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro::community {

// The reaction state of one item as a bar holds it, and the rules that change it.
struct ReactionState
{
    qint64 likes = 0;
    qint64 dislikes = 0;
    std::optional<QString> reaction; // "like", "down" or none

    // The optimistic step for a tap on `kind` ("like" or "down"): the tapped reaction is set, or
    // taken back when it was the current one; the counts follow, never below 0.
    ReactionState toggled(const QString &kind) const;
    // The service's answer applied: counts when present, the reaction always (none when absent or
    // null). Raises FormatError for a count that is not a whole number or a reaction that is not
    // a text.
    ReactionState applied(const QJsonObject &answer) const;

    bool operator==(const ReactionState &) const = default;
};

} // namespace navro::community
