#pragma once

// What the Google sign-in reads about the account before it asks the service for a session: the
// claims of the ID token (decoded only, never trusted: the service verifies the token) and the
// user information of an access token.

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace navro::auth {

// Google's OpenID user-information endpoint.
extern const QUrl googleUserInfoEndpoint;

// The claims of a JWT (its middle part, base64url, padded as needed, strict UTF-8 JSON object), or
// an empty object when it cannot be decoded. Neither the signature nor the expiry is checked.
QJsonObject decodeJwtPayload(const QString &jwt);

// GET of the user information with the access token as bearer, within 10 s. The decoded object on
// HTTP 200, an empty object on any failure. Never throws.
QCoro::Task<QJsonObject> fetchGoogleUserInfo(QString accessToken);

} // namespace navro::auth
