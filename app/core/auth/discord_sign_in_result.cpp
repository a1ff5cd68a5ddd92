/*
 * Turns the body of a sign-in answer into a token and a user in three steps: decodeSignInObject
 * parses the bytes, readServiceSignInAnswer takes out the data object, and readServiceSignIn
 * checks its fields and builds the result. A step that finds the wrong shape throws FormatError,
 * so no half-filled result is returned.
 */
#include "app/core/auth/discord_sign_in_result.h"

#include "app/core/records/format_error.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace navro::auth {

namespace {

constexpr qint64 kDefaultLifetimeSeconds = 86'400;

} // namespace

SignInResult readServiceSignIn(const QJsonObject &data)
{
    const QJsonValue token = data.value(QStringLiteral("token"));
    if (!token.isString())
        throw FormatError(QStringLiteral("The sign-in answer's data.token is not a text"));

    qint64 lifetime = kDefaultLifetimeSeconds;
    const QJsonValue expiresIn = data.value(QStringLiteral("expires_in"));
    // A missing field and an explicit null both keep the default lifetime.
    if (!expiresIn.isUndefined() && !expiresIn.isNull()) {
        const double number = expiresIn.toDouble();
        if (!expiresIn.isDouble() || std::trunc(number) != number)
            throw FormatError(
                QStringLiteral("The sign-in answer's data.expires_in is not a whole number"));
        lifetime = expiresIn.toInteger();
    }

    const QJsonValue user = data.value(QStringLiteral("user"));
    if (!user.isObject())
        throw FormatError(QStringLiteral("The sign-in answer's data.user is not an object"));

    SignInResult result;
    result.token.accessToken = token.toString();
    result.token.refreshToken = result.token.accessToken;
    result.token.tokenType = QStringLiteral("Bearer");
    result.token.expiresIn = lifetime;
    // The lifetime is counted from the local clock at the time of reading, not from a time in the
    // answer.
    result.token.issuedAt = QDateTime::currentDateTime();
    result.token.scope = {QStringLiteral("read"), QStringLiteral("write")};
    result.user = User::fromJson(user.toObject());
    return result;
}

QJsonObject decodeSignInObject(const QByteArray &body, const QString &what)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A JSON array parses without error, so the kind is checked besides the parse result.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw FormatError(what + QStringLiteral(" is not a JSON object"));
    return document.object();
}

SignInResult readServiceSignInAnswer(const QJsonObject &answer)
{
    const QJsonValue data = answer.value(QStringLiteral("data"));
    if (!data.isObject())
        throw FormatError(QStringLiteral("The sign-in answer has no data object"));
    return readServiceSignIn(data.toObject());
}

} // namespace navro::auth
