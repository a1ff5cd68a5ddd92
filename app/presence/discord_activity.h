#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace navro::presence {

// The activity's "type" on the wire, as Discord numbers activity types.
enum class DiscordActivityKind { playing = 0, watching = 3 };

QString toString(DiscordActivityKind kind);

struct DiscordButton
{
    QString label;
    QString url;

    bool operator==(const DiscordButton &) const = default;
};

// One presence as the service builds it. Times are milliseconds since the Unix epoch.
struct DiscordActivity
{
    QString details;
    QString state;
    DiscordActivityKind kind = DiscordActivityKind::playing;
    // An https address or the name of an image registered with the Discord application.
    QString largeImage;
    QString largeText;
    std::optional<QString> smallImage;
    std::optional<QString> smallText;
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;
    // Already filtered by keepValidButtons.
    QList<DiscordButton> buttons;

    // The "activity" object of SET_ACTIVITY: texts cut to 128 code points, labels trimmed and
    // cut to 32, empty members left out.
    QJsonObject toJson() const;
    // "DiscordActivity(" + details + " / " + state + ")".
    QString toString() const;
};

} // namespace navro::presence
