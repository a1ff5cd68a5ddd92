/*
 * Turns a table of build values into settings, with the fallback rules applied on the way. Lookups
 * go through compiled(), which refuses unknown keys; require() adds an error for an empty value,
 * and optionalOr() puts a default in its place. Several getters first ask isConfigured(): a build
 * with no values at all runs on the table's defaults, while a build with some values must supply
 * the required ones itself. The OAuth addresses are then chosen by the environment name.
 */
#include "app/core/config/app_env_resolver.h"

#include "app/core/config/configuration_error.h"

namespace navro {

namespace {

// Has no closing full stop because require() continues the sentence with a comma, while validate()
// adds the stop itself.
const QString buildInstruction = QStringLiteral(
    "Configure the build with -DNAVRO_ENV=dev (reads env/dev.json) for debug builds or "
    "-DNAVRO_ENV=prod (reads env/prod.json) for release builds");

QString quoted(const QString &key)
{
    return QLatin1Char('"') + key + QLatin1Char('"');
}

QString withTrailingSlash(const QString &url)
{
    return url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}

} // namespace

const QStringList &appEnvKnownKeys()
{
    static const QStringList keys {
        QStringLiteral("BASE_URL"),
        QStringLiteral("STREAMING_API_BASE_URL"),
        QStringLiteral("STREAMING_GOLANG_FALLBACK_URL"),
        QStringLiteral("OTA_UPDATE_BASE_URL"),
        QStringLiteral("ENVIRONMENT"),
        QStringLiteral("OAUTH_BASE_URL"),
        QStringLiteral("OAUTH_BASE_URL_DEV"),
        QStringLiteral("OAUTH_CLIENT_ID"),
        QStringLiteral("DISCORD_CLIENT_ID"),
        QStringLiteral("DISCORD_CLIENT_SECRET"),
        QStringLiteral("DISCORD_REDIRECT_URI"),
        QStringLiteral("DISCORD_REDIRECT_URI_WINDOWS"),
        QStringLiteral("GOOGLE_SERVER_CLIENT_ID"),
        QStringLiteral("GOOGLE_CLIENT_SECRET"),
        QStringLiteral("USE_LOCAL_API"),
    };
    return keys;
}

const QStringList &appEnvRequiredKeys()
{
    static const QStringList keys {
        QStringLiteral("BASE_URL"),
        QStringLiteral("STREAMING_API_BASE_URL"),
        QStringLiteral("OTA_UPDATE_BASE_URL"),
        QStringLiteral("ENVIRONMENT"),
        QStringLiteral("OAUTH_BASE_URL"),
        QStringLiteral("OAUTH_CLIENT_ID"),
        QStringLiteral("DISCORD_CLIENT_ID"),
    };
    return keys;
}

AppEnvResolver::AppEnvResolver(AppEnvTable table)
    : m_table(std::move(table))
{ }

QString AppEnvResolver::compiled(const QString &key) const
{
    // Checked before the lookup, so a mistyped key throws instead of looking like a value left
    // empty. For a known key, missing and supplied-but-empty both come back as the empty text.
    if (!appEnvKnownKeys().contains(key))
        throw ConfigurationError(QStringLiteral("AppEnv: ") + quoted(key)
            + QStringLiteral(" is not a known configuration key. Add it to "
                             "AppEnv.knownKeys, to AppEnv.compiled(), and to "
                             "env/*.example.json, or it will never resolve."));
    return m_table.values.value(key);
}

// One value is enough, even an optional one: a table holding only USE_LOCAL_API counts as
// configured, and baseUrl() then throws for the missing BASE_URL instead of using the development
// default.
bool AppEnvResolver::isConfigured() const
{
    for (const QString &key : appEnvKnownKeys()) {
        if (!compiled(key).isEmpty())
            return true;
    }
    return false;
}

QString AppEnvResolver::require(const QString &key) const
{
    const QString value = compiled(key);
    if (!value.isEmpty())
        return value;
    throw ConfigurationError(QStringLiteral("AppEnv: required configuration ") + quoted(key)
        + QStringLiteral(" was not supplied at build time.\n") + buildInstruction
        + QStringLiteral(", or pass the one key as -DNAVRO_ENV_") + key
        + QStringLiteral("=<value>.\n"
                         "This is deliberately fatal. Guessing a value here previously sent debug "
                         "builds to the production backend with no error."));
}

QString AppEnvResolver::optional(const QString &key) const
{
    return compiled(key);
}

// Does not ask isConfigured(), so a build without any values fails here too, with all the required
// keys listed. Missing keys are collected before throwing, so one run reports them together.
void AppEnvResolver::validate() const
{
    QStringList missing;
    for (const QString &key : appEnvRequiredKeys()) {
        if (compiled(key).isEmpty())
            missing.append(key);
    }
    if (missing.isEmpty())
        return;
    throw ConfigurationError(QStringLiteral("AppEnv: missing required configuration: ")
        + missing.join(QStringLiteral(", ")) + QLatin1Char('\n') + buildInstruction
        + QLatin1Char('.'));
}

// An empty value counts as not supplied, so a build cannot switch a default off by setting its key
// to the empty text.
QString AppEnvResolver::optionalOr(const QString &key, const QString &fallback) const
{
    const QString value = optional(key);
    return value.isEmpty() ? fallback : value;
}

QString AppEnvResolver::baseUrl() const
{
    return isConfigured() ? require(QStringLiteral("BASE_URL"))
                          : m_table.defaults.developmentApiBaseUrl;
}

QString AppEnvResolver::serverRootUrl() const
{
    // Every "/api" path segment goes; the scheme and host stay as they are, so a host such as
    // "api.example.com" keeps its name.
    const QString base = baseUrl();
    const qsizetype schemeEnd = base.indexOf(QStringLiteral("://"));
    const qsizetype pathStart = schemeEnd < 0 ? 0 : base.indexOf(QLatin1Char('/'), schemeEnd + 3);
    // No slash after the host means there is no path to strip.
    if (pathStart < 0)
        return base;
    // A plain scan: this runs on the start path, where compiling a regular expression costs more
    // than everything else here. Removing a segment never makes a new one (what follows it is
    // '/', '?', '#' or the end).
    QString path = base.mid(pathStart);
    const QLatin1String segment("/api");
    // The match must end at a segment border: "/api/v1" becomes "/v1", but in "/apiary/api" the
    // first match is followed by "a", so the scan moves on to 4 and removes only the last segment,
    // leaving "/apiary". After a removal the position stays, because the following text has moved
    // up to it; "/api/api" is thus emptied in two rounds.
    for (qsizetype at = path.indexOf(segment); at >= 0; at = path.indexOf(segment, at)) {
        const qsizetype after = at + segment.size();
        if (after == path.size() || QStringView(u"/?#").contains(path.at(after)))
            path.remove(at, segment.size());
        else
            at = after;
    }
    return base.left(pathStart) + path;
}

QString AppEnvResolver::streamingApiBaseUrl() const
{
    return isConfigured() ? require(QStringLiteral("STREAMING_API_BASE_URL"))
                          : m_table.defaults.localStreamingApiBaseUrl;
}

QString AppEnvResolver::streamingFallbackUrl() const
{
    return optionalOr(
        QStringLiteral("STREAMING_GOLANG_FALLBACK_URL"), m_table.defaults.streamingFallbackBaseUrl);
}

QString AppEnvResolver::environment() const
{
    // Stored only once require() has returned, so a throw leaves it unset and the next call checks
    // again.
    if (!m_environment) {
        m_environment = isConfigured() ? require(QStringLiteral("ENVIRONMENT"))
                                       : QStringLiteral("development");
    }
    return *m_environment;
}

QString AppEnvResolver::developmentOauthBaseUrl() const
{
    return withTrailingSlash(
        optionalOr(QStringLiteral("OAUTH_BASE_URL_DEV"), m_table.defaults.developmentOauthBaseUrl));
}

// Names are matched exactly, and any name other than these two takes the development address.
// Staging reads the table's default and ignores a supplied OAUTH_BASE_URL.
QString AppEnvResolver::oauthBaseUrl() const
{
    const QString name = environment();
    if (name == QLatin1String("staging"))
        return withTrailingSlash(m_table.defaults.stagingOauthBaseUrl);
    if (name == QLatin1String("production")) {
        return withTrailingSlash(isConfigured() ? require(QStringLiteral("OAUTH_BASE_URL"))
                                                : m_table.defaults.stagingOauthBaseUrl);
    }
    return developmentOauthBaseUrl();
}

QString AppEnvResolver::oauthTokenUrl() const
{
    return oauthBaseUrl() + QStringLiteral("api/oauth/token");
}

QString AppEnvResolver::oauthRevokeUrl() const
{
    return oauthBaseUrl() + QStringLiteral("api/oauth/revoke");
}

QString AppEnvResolver::oauthClientId() const
{
    return isConfigured() ? require(QStringLiteral("OAUTH_CLIENT_ID"))
                          : m_table.defaults.oauthClientId;
}

// Has no fallback, unlike oauthClientId(): an unconfigured build throws here.
QString AppEnvResolver::discordClientId() const
{
    return require(QStringLiteral("DISCORD_CLIENT_ID"));
}

QString AppEnvResolver::discordClientSecret() const
{
    return optionalOr(
        QStringLiteral("DISCORD_CLIENT_SECRET"), m_table.defaults.discordClientSecret);
}

QString AppEnvResolver::discordRedirectUri() const
{
    return optionalOr(QStringLiteral("DISCORD_REDIRECT_URI"), m_table.defaults.discordRedirectUri);
}

QString AppEnvResolver::discordRedirectUriWindows() const
{
    return optionalOr(
        QStringLiteral("DISCORD_REDIRECT_URI_WINDOWS"), QStringLiteral("http://localhost:8080"));
}

QString AppEnvResolver::googleServerClientId() const
{
    return optionalOr(
        QStringLiteral("GOOGLE_SERVER_CLIENT_ID"), m_table.defaults.googleServerClientId);
}

QString AppEnvResolver::googleClientSecret() const
{
    return optionalOr(QStringLiteral("GOOGLE_CLIENT_SECRET"), m_table.defaults.googleClientSecret);
}

QMap<QString, QUrl> AppEnvResolver::buildHostMap() const
{
    QMap<QString, QUrl> result;
    // Strict parsing leaves a malformed target as an invalid QUrl instead of repairing it.
    for (auto it = m_table.hostMap.constBegin(); it != m_table.hostMap.constEnd(); ++it)
        result.insert(it.key(), QUrl(it.value(), QUrl::StrictMode));
    return result;
}

} // namespace navro
