#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace navro {

// The deployment's built-in values that AppEnv falls back on (unconfigured builds, optional keys
// left empty). They come from the "defaults" object of env/<name>.json like every other value.
struct AppEnvDefaults
{
    QString developmentApiBaseUrl;
    QString localStreamingApiBaseUrl;
    QString streamingFallbackBaseUrl;
    QString developmentOauthBaseUrl;
    QString stagingOauthBaseUrl;
    QString oauthClientId;
    QString discordClientSecret;
    QString discordRedirectUri;
    QString googleServerClientId;
    QString googleClientSecret;
    // The application's Discord client id that rich presence falls back on.
    QString discordClientId;
};

// The values a build carries: key → value (missing = not supplied), the built-in defaults and the
// host map (host → target origin with an optional path prefix; empty in production builds).
struct AppEnvTable
{
    QHash<QString, QString> values;
    AppEnvDefaults defaults;
    QMap<QString, QString> hostMap;
};

// The fifteen known configuration keys, in their fixed order.
const QStringList &appEnvKnownKeys();
// The seven required keys, in the order validate() checks and lists them.
const QStringList &appEnvRequiredKeys();

// The table compiled into this build (generated from env/<NAVRO_ENV>.json at configure time).
const AppEnvTable &compiledAppEnvTable();

} // namespace navro
