#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace navro {

// The service's bearer token as the client keeps it. The access and refresh tokens never appear
// in its text form.
struct OAuthToken
{
    QString accessToken;
    QString refreshToken;
    QString tokenType = QStringLiteral("Bearer");
    // Lifetime in seconds, counted from issuedAt.
    qint64 expiresIn = 0;
    QDateTime issuedAt;
    QStringList scope;

    // Raises FormatError when access_token, refresh_token or expires_in is missing or of another
    // kind, or issued_at is a text that does not parse. A missing issued_at is the current time.
    static OAuthToken fromJson(const QJsonObject &json);
    // access_token, refresh_token, token_type, expires_in, issued_at (ISO-8601, "Z" only for
    // UTC), scope.
    QJsonObject toJson() const;

    QDateTime expiresAt() const { return issuedAt.addSecs(expiresIn); }
    // True when the current time is strictly after expiresAt.
    bool isExpired() const { return isExpiredAt(QDateTime::currentDateTime()); }
    bool isExpiredAt(const QDateTime &now) const { return now > expiresAt(); }

    // "OAuthToken(tokenType: Bearer, expiresIn: 3600, isExpired: false, scope: a, b)".
    QString toString() const;

    // Equal when the tokens, type, lifetime and issue instant (and whether it is UTC) are equal;
    // the scope does not take part.
    bool operator==(const OAuthToken &other) const;
};

size_t qHash(const OAuthToken &token, size_t seed = 0);

} // namespace navro
