#pragma once

#include "devservice/fault_plan.h"
#include "devservice/store.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace navro::devservice {

// What every route sees: the store, the fault plan, the stand-in's own address and settings, and
// the helpers that write the service's answers and check its bearer tokens.
class ServiceContext
{
public:
    struct Settings
    {
        QString origin; // https://127.0.0.1:PORT
        QString mediaDir; // generated images and videos
        QString oauthClientId; // the client id the token endpoints accept
        QString discordClientId;
        QString discordClientSecret; // empty = not checked
        QString googleClientId;
        QString googleClientSecret; // empty = not checked
        qint64 accessTokenLifetime = 3600;
        qint64 providerTokenLifetime = 86400;
    };

    ServiceContext(Store &store, FaultPlan &faults, Settings settings);

    Store &store() { return m_store; }
    FaultPlan &faults() { return m_faults; }
    const Settings &settings() const { return m_settings; }
    void setOrigin(const QString &origin) { m_settings.origin = origin; }

    // Answers.
    static void sendJson(httplib::Response &res, const QJsonValue &body, int status = 200);
    // {"success": true, "data": data} plus `extra` keys at the top level.
    static void sendData(
        httplib::Response &res, const QJsonValue &data, const QJsonObject &extra = {});
    // {"success": false, "error": code, "message": message} with the given status.
    static void sendError(
        httplib::Response &res, int status, const QString &code, const QString &message);

    // Request input.
    static QString param(const httplib::Request &req, const char *name);
    static std::optional<qint64> intParam(const httplib::Request &req, const char *name);
    static qint64 pathId(const httplib::Request &req, int index = 1);
    // The body as a JSON object; answers 400 and returns nullopt when it is not one or lacks one
    // of the required keys.
    static std::optional<QJsonObject> jsonBody(
        const httplib::Request &req, httplib::Response &res, const QStringList &required = {});

    // Bearer tokens. `requireUser` answers 401 (token_expired / token_revoked / invalid_token /
    // unauthorized) and returns nullopt when the request has no valid token.
    std::optional<qint64> requireUser(const httplib::Request &req, httplib::Response &res);
    // The user of a valid token, or nullopt (never answers).
    std::optional<qint64> optionalUser(const httplib::Request &req);

    // Sessions. `refreshEqualsAccess` gives the provider sign-in form where the access token is
    // also the refresh token. A negative lifetime issues an already expired token.
    QJsonObject issueSession(qint64 userId, qint64 lifetimeSeconds, bool refreshEqualsAccess);
    static QString randomToken(const char *prefix);

    // Records.
    std::optional<QJsonObject> user(qint64 id, std::optional<qint64> viewer = std::nullopt);
    QJsonObject userSummary(qint64 id, std::optional<qint64> viewer = std::nullopt);
    QString absoluteUrl(const QString &path) const;

    static QString nowIso();
    static QString nowSql();

private:
    Store &m_store;
    FaultPlan &m_faults;
    Settings m_settings;
};

} // namespace navro::devservice
