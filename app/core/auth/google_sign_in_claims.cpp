/*
 * Reads account details out of what Google returned: the claims inside an ID token, decoded
 * locally, and the user information fetched with an access token. Both functions report failure as
 * an empty object. A caller therefore looks for the member it wants instead of handling errors,
 * and cannot tell a failed read from an empty answer.
 */
#include "app/core/auth/google_sign_in_claims.h"

#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"

#include <QJsonDocument>
#include <QStringDecoder>

namespace navro::auth {

namespace {

constexpr std::chrono::milliseconds kUserInfoLimit {10'000};

} // namespace

const QUrl googleUserInfoEndpoint(QStringLiteral("https://www.googleapis.com/oauth2/v3/userinfo"));

QJsonObject decodeJwtPayload(const QString &jwt)
{
    const QStringList parts = jwt.split(u'.');
    if (parts.size() < 2)
        return {};
    QByteArray payload = parts.at(1).toLatin1();
    // JWTs leave out the base64 padding, which is put back to a multiple of four: 22 characters
    // get two '=', 43 get one.
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    // Strict UTF-8: a malformed sequence makes the whole payload unreadable.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return {};
    QJsonParseError error;
    // The text goes back to UTF-8 because the JSON parser takes bytes; an array is refused like
    // broken JSON.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

QCoro::Task<QJsonObject> fetchGoogleUserInfo(QString accessToken)
{
    try {
        net::HttpRequest request = net::HttpRequest::get(googleUserInfoEndpoint);
        request.setBearerToken(accessToken);
        request.setHeader("Accept", "application/json");
        const net::HttpResponse response = co_await net::send(request, kUserInfoLimit);
        if (response.statusCode != 200)
            co_return QJsonObject();
        // A body that is not JSON gives a null document, which fails isObject() and ends as an
        // empty object too.
        const QJsonDocument document = QJsonDocument::fromJson(response.body);
        co_return document.isObject() ? document.object() : QJsonObject();
    } catch (const std::exception &) {
        co_return QJsonObject();
    }
}

} // namespace navro::auth
