#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro::presence {

// The Discord user named by the READY event.
struct DiscordIdentity
{
    QString id;
    QString username;
    std::optional<QString> discriminator;
    // Discord's avatar hash.
    std::optional<QString> avatar;

    // Read from READY's "data" → "user" object: id and username as text (empty when absent;
    // numbers in decimal), discriminator and avatar when they are text.
    static DiscordIdentity fromUser(const QJsonObject &user);
    // "DiscordIdentity(" + username + "#" + discriminator + ")".
    QString toString() const;
};

} // namespace navro::presence
