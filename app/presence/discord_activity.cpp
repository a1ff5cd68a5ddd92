/*
 * Turns a presence activity into the JSON object sent to Discord and into a short readable text.
 * Texts go through the shared truncation rule on the way out, so the struct itself keeps them
 * whole.
 */
#include "app/presence/discord_activity.h"

#include "app/presence/presence_rules.h"

#include <QJsonArray>

namespace navro::presence {

QString toString(DiscordActivityKind kind)
{
    return QStringLiteral("DiscordActivityKind.")
        + (kind == DiscordActivityKind::watching ? QStringLiteral("watching")
                                                 : QStringLiteral("playing"));
}

QJsonObject DiscordActivity::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), static_cast<int>(kind));
    // Both texts are written even when empty, unlike the optional members below.
    json.insert(QStringLiteral("details"), truncateActivityText(details, maxActivityText));
    json.insert(QStringLiteral("state"), truncateActivityText(state, maxActivityText));
    // Assets and timestamps are collected first and inserted only when they hold something, so no
    // empty object is sent.
    QJsonObject assets;
    if (!largeImage.isEmpty())
        assets.insert(QStringLiteral("large_image"), largeImage);
    if (!largeText.isEmpty())
        assets.insert(
            QStringLiteral("large_text"), truncateActivityText(largeText, maxActivityText));
    if (smallImage && !smallImage->isEmpty())
        assets.insert(QStringLiteral("small_image"), *smallImage);
    if (smallText && !smallText->isEmpty())
        assets.insert(
            QStringLiteral("small_text"), truncateActivityText(*smallText, maxActivityText));
    if (!assets.isEmpty())
        json.insert(QStringLiteral("assets"), assets);
    QJsonObject timestamps;
    // Each end stands alone: a start without an end is written as it is.
    if (startMs)
        timestamps.insert(QStringLiteral("start"), *startMs);
    if (endMs)
        timestamps.insert(QStringLiteral("end"), *endMs);
    if (!timestamps.isEmpty())
        json.insert(QStringLiteral("timestamps"), timestamps);
    if (!buttons.isEmpty()) {
        QJsonArray list;
        // Trimming comes before the cut, so surrounding blanks do not use up the label's length.
        for (const DiscordButton &button : buttons)
            list.append(
                QJsonObject {{QStringLiteral("label"),
                                 truncateActivityText(button.label.trimmed(), maxButtonLabel)},
                    {QStringLiteral("url"), button.url}});
        json.insert(QStringLiteral("buttons"), list);
    }
    return json;
}

QString DiscordActivity::toString() const
{
    return QStringLiteral("DiscordActivity(") + details + QStringLiteral(" / ") + state + u')';
}

} // namespace navro::presence
