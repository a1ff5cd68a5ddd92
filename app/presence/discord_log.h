#pragma once

#include <QString>

namespace navro::presence {

enum class DiscordLogLevel { off, error, warning, info, debug };

// "OFF", "ERROR", ... : the level's name in capitals.
QString toString(DiscordLogLevel level);

// The one diagnostic line of the rich-presence code: "[discord-rpc] " + the level name padded to
// 7 characters + " " + the text (+ " | " + the error when one is given).
QString discordLogLine(DiscordLogLevel level, const QString &text, const QString &error = {});

// Writes the line through the application's log when the level is enabled. The rich-presence
// logger is fixed at `off`, so nothing is ever written; the lines document what happened.
void discordLog(DiscordLogLevel level, const QString &text, const QString &error = {});

} // namespace navro::presence
