/*
 * Converts a token between JSON and memory, and prints, compares and hashes it. toJson() writes
 * the form the token store saves and fromJson() reads it back, so the key names and the shape of
 * each value must stay matched between the two. Equality and hash use the same fields and have to
 * change together.
 */
#include "app/core/auth/oauth_token.h"

#include "app/core/records/format_error.h"
#include "app/core/records/record_fields.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace navro {

using namespace records;

OAuthToken OAuthToken::fromJson(const QJsonObject &json)
{
    OAuthToken token;
    token.accessToken = requiredText(json, QStringLiteral("access_token"));
    token.refreshToken = requiredText(json, QStringLiteral("refresh_token"));
    token.tokenType = textOr(json, QStringLiteral("token_type"), QStringLiteral("Bearer"));
    token.expiresIn = requiredInteger(json, QStringLiteral("expires_in"));
    const QJsonValue issued = json.value(QStringLiteral("issued_at"));
    if (issued.isString()) {
        const auto parsed = parseIsoDateTime(issued.toString());
        if (!parsed)
            throw FormatError(QStringLiteral("Invalid date format: ") + issued.toString());
        token.issuedAt = *parsed;
    } else {
        // A value that is not a text, null included, also ends up here, so the lifetime then
        // counts from the moment of reading.
        token.issuedAt = QDateTime::currentDateTime();
    }
    const QJsonValue scope = json.value(QStringLiteral("scope"));
    if (scope.isString()) {
        // A text is split at spaces and empty parts are dropped, so "read  write" with two spaces
        // gives two entries. The list form below is what toJson() writes; another kind leaves the
        // scope empty.
        token.scope = scope.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else if (scope.isArray()) {
        for (const QJsonValue &entry : scope.toArray()) {
            if (!entry.isString())
                wrongKind(QStringLiteral("scope"), "a list of texts", entry);
            token.scope.append(entry.toString());
        }
    }
    return token;
}

QJsonObject OAuthToken::toJson() const
{
    return QJsonObject {
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("token_type"), tokenType},
        {QStringLiteral("expires_in"), expiresIn},
        {QStringLiteral("issued_at"), formatIsoDateTime(issuedAt)},
        {QStringLiteral("scope"), QJsonArray::fromStringList(scope)},
    };
}

QString OAuthToken::toString() const
{
    return QStringLiteral("OAuthToken(tokenType: ") + tokenType + QStringLiteral(", expiresIn: ")
        + QString::number(expiresIn) + QStringLiteral(", isExpired: ")
        + (isExpired() ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", scope: ") + scope.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool OAuthToken::operator==(const OAuthToken &other) const
{
    // QDateTime compares instants, so 12:00Z equals 14:00 at +02:00; the extra test on UTC keeps
    // such a pair apart.
    return accessToken == other.accessToken && refreshToken == other.refreshToken
        && tokenType == other.tokenType && expiresIn == other.expiresIn
        && issuedAt == other.issuedAt
        && (issuedAt.timeSpec() == Qt::UTC) == (other.issuedAt.timeSpec() == Qt::UTC);
}

size_t qHash(const OAuthToken &token, size_t seed)
{
    // Hashes the fields that operator== compares, with the instant in milliseconds, so equal
    // tokens get equal hashes. The scope must stay out as long as equality ignores it.
    return qHashMulti(seed, token.accessToken, token.refreshToken, token.tokenType, token.expiresIn,
        token.issuedAt.toMSecsSinceEpoch(), token.issuedAt.timeSpec() == Qt::UTC);
}

} // namespace navro
