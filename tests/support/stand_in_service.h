#pragma once

// The local stand-in of the online service for tests: one per test process, started on a free
// loopback port on first use and stopped at exit. Starting it also trusts its CA in
// QSslConfiguration::defaultConfiguration() and maps the configured service and provider hosts
// (api.navro.test, auth.navro.test, stream.navro.test, ..., discord.com, googleapis hosts) onto it
// with navro::net::HostMap, so the application's own HTTP client reaches it unchanged.
// Linking navro_test_support also gives NAVRO_DEVSERVICE_EXE, NAVRO_DEVSERVICE_TLS_DIR and
// NAVRO_DEVSERVICE_MEDIA_DIR as compile definitions (libmpv's "tls-ca-file" = caFile()).
//
// Faults: besides setFault(), a request may carry the header "X-Navro-Fault" with the same
// syntax ("delay=2000", "status=503", "status=429,retry_after=7", "error=invalid_grant",
// "html", "empty", "fail", "nodata", "truncate", "drop"; items joined with ","; see
// devservice/README.md). A planned "drop" also drops the client's
// immediate resends of the same request (Qt makes up to three), so the caller sees the failure.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <sys/types.h>

namespace navro::test {

class StandInService
{
public:
    // Seeded users (ids are stable): alice is a verified creator with many followers and
    // notifications, bob a regular user, carol a new user without avatar or experience, dario the
    // user the Discord stand-in signs in, elif the user the Google stand-in signs in.
    enum SeededUser : qint64 { Alice = 1, Bob = 2, Carol = 3, Dario = 4, Elif = 5 };

    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;
    ~StandInService();

    QUrl origin() const { return m_origin; } // https://127.0.0.1:PORT
    quint16 port() const { return m_port; }
    QString caFile() const;
    QString mediaDir() const;
    // origin() + path, for example url("/api/content/featured").
    QUrl url(const QString &path) const;

    // Back to the seed data; planned faults are cleared and the host mapping applied again.
    void reset();
    // The next `count` requests (0 = until cleared) of `path` (exact, or a prefix ending in "*")
    // get `fault`; `method` empty = any method.
    void setFault(
        const QString &path, const QString &fault, int count = 1, const QString &method = {});
    void clearFaults();
    // The next `count` requests of `path` get exactly this answer instead of the route's own
    // (JSON body; a string value is sent as raw text). For shapes and types the seed never has.
    void setAnswer(const QString &path, int status, const QJsonValue &body, int count = 1,
        const QString &method = {});
    // The same with any (UTF-8) body and content type, for example an HTML page or a truncated
    // JSON text.
    void setRawAnswer(const QString &path, int status, const QString &body,
        const QString &contentType, int count = 1, const QString &method = {});
    // setAnswer with the body given as its JSON text, for a large answer the caller keeps as text
    // rather than as a decoded document.
    void setAnswerText(const QString &path, int status, const QByteArray &jsonText, int count = 1,
        const QString &method = {});

    // A bearer access token for a seeded user. A negative lifetime gives an already expired one.
    QString issueToken(qint64 userId, qint64 expiresInSeconds = 3600);
    // The whole token answer as the token endpoint gives it: access_token, refresh_token,
    // token_type, expires_in, issued_at, scope. `provider` = the form the Discord and Google
    // exchanges issue (the access token doubles as the refresh token).
    QJsonObject issueSession(qint64 userId, qint64 expiresInSeconds = 3600, bool provider = false);
    // Revokes a token (access or refresh) as an administrator would.
    void revokeToken(const QString &token);

    // Maps the configured hosts onto the stand-in (done at start and by reset()).
    void mapHosts() const;

    // A blocking request to the stand-in itself (for test set-up and checks), with the CA trusted.
    // Returns the status code and fills `body` with the decoded JSON (when it is JSON).
    int call(const QByteArray &method, const QString &path, const QJsonObject &json = {},
        QJsonValue *body = nullptr) const;

private:
    friend StandInService &standIn();
    StandInService();
    void start();
    QJsonObject admin(const QString &path, const QJsonObject &json) const;
    // The same with the request's JSON text as it is.
    QJsonObject admin(const QString &path, const QByteArray &jsonText) const;
    int send(const QByteArray &method, const QString &path, const QByteArray &payload,
        QJsonValue *body) const;

    pid_t m_pid = -1;
    int m_stdout = -1;
    quint16 m_port = 0;
    QUrl m_origin;
};

// The process's stand-in, started on first call (fails the test process when it cannot start).
StandInService &standIn();

} // namespace navro::test
