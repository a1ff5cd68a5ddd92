#pragma once

#include "app/core/config/configuration_error.h"
#include "app/core/config/https_url.h"

#include <QMap>
#include <QString>
#include <QUrl>

namespace navro {

// The build-time configuration: the values compiled into this build from env/<NAVRO_ENV>.json
// (nothing is read at run time) and the service addresses and client data derived from them.
// Configuration errors are ConfigurationError.
class AppEnv
{
public:
    AppEnv() = delete;

    // The value supplied for a known key, or the empty text. An unknown key is a
    // ConfigurationError.
    static QString compiled(const QString &key);
    // True when at least one known key has a value.
    static bool isConfigured();
    // The value of the key; a ConfigurationError when it is empty.
    static QString require(const QString &key);
    // The value of the key, possibly empty.
    static QString optional(const QString &key);
    // Start-up's check: one ConfigurationError listing every missing required key.
    static void validate();

    static QString baseUrl();
    // baseUrl() without any "/api": the root under which uploaded files are served.
    static QString serverRootUrl();
    static QString streamingApiBaseUrl();
    static QString streamingFallbackUrl();
    static QString environment();
    // Always ends with "/".
    static QString oauthBaseUrl();
    static QString oauthTokenUrl();
    static QString oauthRevokeUrl();
    static QString oauthClientId();
    static QString discordClientId();
    // Empty means "not sent".
    static QString discordClientSecret();
    static QString discordRedirectUri();
    static QString discordRedirectUriWindows();
    static QString googleServerClientId();
    // Empty means "not sent".
    static QString googleClientSecret();

    // Where this build sends requests for fixed outside hosts (the sign-in providers): host →
    // target origin with an optional path prefix. Development, demo and test builds point them at
    // the local stand-in service; production builds map nothing (the configure step refuses a
    // map there). Start-up installs it into the network layer's host map.
    static QMap<QString, QUrl> buildHostMap();
};

} // namespace navro
