/*
 * Answers the application's static configuration calls by passing each one to a single shared
 * AppEnvResolver, built on the first call from the table compiled into the program. The fallbacks,
 * required keys and errors are decided in the resolver, so a ConfigurationError thrown there
 * reaches the caller unchanged. Only the server root is kept here as a finished value.
 */
#include "app/core/config/app_env.h"

#include "app/core/config/app_env_resolver.h"

namespace navro {

namespace {

const AppEnvResolver &resolver()
{
    // The resolver takes the table by value and so owns its own copy, and every accessor shares
    // this one instance, including the environment name it remembers.
    static const AppEnvResolver compiledResolver(compiledAppEnvTable());
    return compiledResolver;
}

} // namespace

QString AppEnv::compiled(const QString &key)
{
    return resolver().compiled(key);
}

bool AppEnv::isConfigured()
{
    return resolver().isConfigured();
}

QString AppEnv::require(const QString &key)
{
    return resolver().require(key);
}

QString AppEnv::optional(const QString &key)
{
    return resolver().optional(key);
}

void AppEnv::validate()
{
    resolver().validate();
}

QString AppEnv::baseUrl()
{
    return resolver().baseUrl();
}

// If the resolver throws, the static stays uninitialised and the next call works it out again;
// only a successful result is kept.
QString AppEnv::serverRootUrl()
{
    // The compiled table never changes, so the root is worked out once (record decoding asks for
    // it for every picture path).
    static const QString root = resolver().serverRootUrl();
    return root;
}

QString AppEnv::streamingApiBaseUrl()
{
    return resolver().streamingApiBaseUrl();
}

QString AppEnv::streamingFallbackUrl()
{
    return resolver().streamingFallbackUrl();
}

QString AppEnv::environment()
{
    return resolver().environment();
}

QString AppEnv::oauthBaseUrl()
{
    return resolver().oauthBaseUrl();
}

QString AppEnv::oauthTokenUrl()
{
    return resolver().oauthTokenUrl();
}

QString AppEnv::oauthRevokeUrl()
{
    return resolver().oauthRevokeUrl();
}

QString AppEnv::oauthClientId()
{
    return resolver().oauthClientId();
}

QString AppEnv::discordClientId()
{
    return resolver().discordClientId();
}

QString AppEnv::discordClientSecret()
{
    return resolver().discordClientSecret();
}

QString AppEnv::discordRedirectUri()
{
    return resolver().discordRedirectUri();
}

QString AppEnv::discordRedirectUriWindows()
{
    return resolver().discordRedirectUriWindows();
}

QString AppEnv::googleServerClientId()
{
    return resolver().googleServerClientId();
}

QString AppEnv::googleClientSecret()
{
    return resolver().googleClientSecret();
}

QMap<QString, QUrl> AppEnv::buildHostMap()
{
    return resolver().buildHostMap();
}

} // namespace navro
