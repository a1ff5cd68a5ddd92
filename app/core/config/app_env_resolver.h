#pragma once

#include "app/core/config/app_env_table.h"

#include <QMap>
#include <QUrl>
#include <optional>

namespace navro {

// The rules of the build-time configuration over one value table. AppEnv applies them to the
// table compiled into the build; tests apply them to tables of their own.
class AppEnvResolver
{
public:
    explicit AppEnvResolver(AppEnvTable table);

    QString compiled(const QString &key) const;
    bool isConfigured() const;
    QString require(const QString &key) const;
    QString optional(const QString &key) const;
    void validate() const;

    QString baseUrl() const;
    QString serverRootUrl() const;
    QString streamingApiBaseUrl() const;
    QString streamingFallbackUrl() const;
    // Computed on first use, then kept.
    QString environment() const;
    QString oauthBaseUrl() const;
    QString oauthTokenUrl() const;
    QString oauthRevokeUrl() const;
    QString oauthClientId() const;
    QString discordClientId() const;
    QString discordClientSecret() const;
    QString discordRedirectUri() const;
    QString discordRedirectUriWindows() const;
    QString googleServerClientId() const;
    QString googleClientSecret() const;
    // The build's host map: host → target origin with an optional path prefix.
    QMap<QString, QUrl> buildHostMap() const;

private:
    QString optionalOr(const QString &key, const QString &fallback) const;
    QString developmentOauthBaseUrl() const;

    AppEnvTable m_table;
    mutable std::optional<QString> m_environment;
};

} // namespace navro
