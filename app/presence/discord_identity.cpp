/*
 * Reads a Discord user from JSON, tolerating members that are missing or of another type.
 */
#include "app/presence/discord_identity.h"

#include <QJsonValue>
#include <cmath>

namespace navro::presence {

namespace {

QString textForm(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers print without exponent or fraction: 80351110.0 gives "80351110". The bound
        // keeps the cast below the qint64 limit of about 9.22e18.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9.0e18)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, missing, array and object values all end as empty text.
    return QString();
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

} // namespace

DiscordIdentity DiscordIdentity::fromUser(const QJsonObject &user)
{
    return DiscordIdentity {textForm(user.value(QLatin1String("id"))),
        textForm(user.value(QLatin1String("username"))),
        optionalText(user.value(QLatin1String("discriminator"))),
        optionalText(user.value(QLatin1String("avatar")))};
}

QString DiscordIdentity::toString() const
{
    // A missing discriminator shows as the word null: name#null.
    return QStringLiteral("DiscordIdentity(") + username + u'#'
        + discriminator.value_or(QStringLiteral("null")) + u')';
}

} // namespace navro::presence
