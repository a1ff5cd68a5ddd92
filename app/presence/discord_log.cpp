/*
 * Formats diagnostic lines of the presence code and passes them to the application log if their
 * level is enabled. With the level fixed at off, the first test in discordLog ends every call.
 */
#include "app/presence/discord_log.h"

#include "app/core/common/log.h"

namespace navro::presence {

namespace {

// The level at which lines are written; fixed.
constexpr DiscordLogLevel loggerLevel = DiscordLogLevel::off;

} // namespace

QString toString(DiscordLogLevel level)
{
    switch (level) {
    case DiscordLogLevel::off:
        return QStringLiteral("OFF");
    case DiscordLogLevel::error:
        return QStringLiteral("ERROR");
    case DiscordLogLevel::warning:
        return QStringLiteral("WARNING");
    case DiscordLogLevel::info:
        return QStringLiteral("INFO");
    case DiscordLogLevel::debug:
        return QStringLiteral("DEBUG");
    }
    return QString();
}

QString discordLogLine(DiscordLogLevel level, const QString &text, const QString &error)
{
    // Padding lines the texts up: "ERROR" gets two blanks, "WARNING" fills the seven characters.
    QString line
        = QStringLiteral("[discord-rpc] ") + toString(level).leftJustified(7, u' ') + u' ' + text;
    if (!error.isEmpty())
        line += QStringLiteral(" | ") + error;
    return line;
}

void discordLog(DiscordLogLevel level, const QString &text, const QString &error)
{
    // Levels rise with detail: at a threshold of warning (2), error (1) would pass and info (3)
    // would not.
    if (loggerLevel == DiscordLogLevel::off || level == DiscordLogLevel::off
        || static_cast<int>(level) > static_cast<int>(loggerLevel))
        return;
    navro::log("", discordLogLine(level, text, error));
}

} // namespace navro::presence
