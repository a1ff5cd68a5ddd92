#pragma once

#include "app/presence/discord_activity.h"
#include "app/presence/discord_identity.h"
#include "app/presence/presence_content.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace navro::presence {

// The pure rules of rich presence.

inline constexpr int maxActivityText = 128;
inline constexpr int maxButtonLabel = 32;
inline constexpr int maxButtonUrl = 512;
inline constexpr int maxButtons = 2;
// The name of the logo image registered with the Discord application.
inline const QString appLogoImage = QStringLiteral("app_logo");

// The text cut to its first n Unicode code points.
QString truncateActivityText(const QString &text, int n);
// Objects with their members sorted by key ("{k:v,...}"), lists in order ("[a,b]"), other
// values as plain text without quotes.
QString canonicalActivityText(const QJsonValue &value);
// Whether both would be sent as the same object.
bool sameActivity(const DiscordActivity &a, const DiscordActivity &b);

// A label that is not blank, and an http(s) URL of at most 512 code points.
bool isValidButton(const DiscordButton &button);
// The valid ones among the first two buttons.
QList<DiscordButton> keepValidButtons(const QList<DiscordButton> &buttons);

// An https address whose host is not loopback, private (10/8, 172.16/12, 192.168/16), 0.0.0.0 or
// "localhost".
bool isPublicHttpsImageUrl(const std::optional<QString> &address);
// Whether the address may be probed with a HEAD request: public https, and on one of the hosts
// the application's images come from.
bool isProbeableImageUrl(const QString &address, const QStringList &imageHosts);
// The trimmed poster address when it is public https, else the registered logo.
QString largeImageFor(const std::optional<QString> &image);

// The subtitle when it is not empty, else the title.
QString presenceDetails(const PresenceContent &content);
// "Reading …", "Watching a movie", "Watching a series", "S01E05 Name", "Episode 5", ...
QString presenceStateLine(const PresenceContent &content);
// "content:" + id, or "episode:" + id + ":" + episode id.
QString activityKey(const PresenceContent &content);
QString contentPageUrl(const QString &webSite, qint64 contentId);
QString episodePageUrl(const QString &webSite, qint64 contentId, qint64 episodeId);
// "Watch on Navro" (episode page, else content page), then "More info" (content page) when the
// two differ.
QList<DiscordButton> watchButtons(const QString &webSite, const PresenceContent &content);
// Discord's avatar image of the identity, or none when it has no avatar hash.
std::optional<QString> discordAvatarUrl(
    const QString &avatarOrigin, const DiscordIdentity &identity);

} // namespace navro::presence
