/*
 * Maps an OAuth error code to the text a user sees and the recovery step to take, and wipes the
 * stored sign-in data where the code calls for it. describe() is the plain table: it compares
 * codes, touches no storage and reports through an out-flag whether to clear. map() runs that
 * table first and, if the flag is set, awaits the token store before it hands the result back.
 * networkError() stands apart: it builds its info straight from a transport exception, without the
 * table or the store.
 */
#include "app/core/auth/oauth_error_mapper.h"

#include "app/core/net/http_error.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

namespace navro {

QString toString(OAuthRecoveryAction action)
{
    // There is no default label, so a compiler can warn when an action is added. contactSupport
    // leaves the switch for the final return, which also gives a value outside the enum a text.
    switch (action) {
    case OAuthRecoveryAction::retry:
        return QStringLiteral("OAuthRecoveryAction.retry");
    case OAuthRecoveryAction::waitAndRetry:
        return QStringLiteral("OAuthRecoveryAction.waitAndRetry");
    case OAuthRecoveryAction::restartFlow:
        return QStringLiteral("OAuthRecoveryAction.restartFlow");
    case OAuthRecoveryAction::signOut:
        return QStringLiteral("OAuthRecoveryAction.signOut");
    case OAuthRecoveryAction::contactSupport:
        break;
    }
    return QStringLiteral("OAuthRecoveryAction.contactSupport");
}

OAuthErrorInfo OAuthErrorMapper::describe(const QString &code, const QString &message,
    const std::optional<QJsonObject> &details, bool *clears)
{
    using A = OAuthRecoveryAction;
    // Written before the first branch, so the caller's flag is defined on each path, even when the
    // too_many_requests branch throws. A null pointer means the caller does not want the answer.
    if (clears)
        *clears = false;
    const auto info = [&code](const QString &text, A action) {
        return OAuthErrorInfo {code, text, action};
    };
    const QString configuration
        = QStringLiteral("App configuration error. Please contact support.");

    if (code == QLatin1String("access_denied"))
        return info(
            QStringLiteral("Authorization was denied. You can try again or continue as a guest."),
            A::restartFlow);
    if (code == QLatin1String("invalid_request"))
        return info(
            QStringLiteral("Invalid request. Please try signing in again."), A::restartFlow);
    if (code == QLatin1String("unauthorized_client")
        || code == QLatin1String("unsupported_response_type"))
        return info(configuration, A::contactSupport);
    if (code == QLatin1String("invalid_scope"))
        return info(QStringLiteral("Invalid permissions requested. Please contact support."),
            A::contactSupport);
    if (code == QLatin1String("server_error"))
        return info(QStringLiteral("Server error occurred. Please try again later."), A::retry);
    if (code == QLatin1String("temporarily_unavailable"))
        return info(
            QStringLiteral("Service temporarily unavailable. Please try again later."), A::retry);
    if (code == QLatin1String("invalid_client"))
        return info(QStringLiteral("App authentication failed. Please contact support."),
            A::contactSupport);
    if (code == QLatin1String("invalid_grant")) {
        if (clears)
            *clears = true;
        // The message picks the text alone; the clear flag is already set whatever it says. The
        // match is case-sensitive and "expired" is tried first, so "expired or already used" gives
        // the expired text.
        if (message.contains(QLatin1String("expired")))
            return info(QStringLiteral("Authorization code expired. Please try signing in again."),
                A::restartFlow);
        if (message.contains(QLatin1String("used")))
            return info(
                QStringLiteral("Authorization code already used. Please try signing in again."),
                A::restartFlow);
        return info(
            QStringLiteral("Authorization expired. Please try signing in again."), A::restartFlow);
    }
    if (code == QLatin1String("unsupported_grant_type"))
        return info(configuration, A::contactSupport);
    // Unlike token_revoked, this leaves the clear flag false, so map() keeps the stored data and
    // the sign-out is up to whoever acts on the result.
    if (code == QLatin1String("token_expired"))
        return info(QStringLiteral("Your session has expired. Please sign in again."), A::signOut);
    if (code == QLatin1String("token_revoked")) {
        if (clears)
            *clears = true;
        return info(
            QStringLiteral("Your access has been revoked. Please sign in again."), A::signOut);
    }
    if (code == QLatin1String("insufficient_scope"))
        return info(
            QStringLiteral("Insufficient permissions. Please sign in again."), A::restartFlow);
    if (code == QLatin1String("too_many_requests")) {
        // Sixty stands when the details, the key or its value is missing, and JSON null counts as
        // missing. A retry_after of 15 makes the text say 15 seconds, while a value such as "soon"
        // raises FormatError.
        qint64 seconds = 60;
        if (details) {
            const QJsonValue retryAfter = details->value(QStringLiteral("retry_after"));
            if (isJsonInteger(retryAfter))
                seconds = retryAfter.toInteger();
            else if (!retryAfter.isUndefined() && !retryAfter.isNull())
                throw FormatError(QStringLiteral("retry_after is not a whole number: ")
                    + jsonTextForm(retryAfter));
        }
        return info(QStringLiteral("Too many requests. Please wait ") + QString::number(seconds)
                + QStringLiteral(" seconds and try again."),
            A::waitAndRetry);
    }
    // The message goes out as it came, so it must already be fit for a user, as the one built by
    // networkError() is.
    if (code == QLatin1String("network_error"))
        return info(message, A::retry);
    if (code == QLatin1String("invalid_state")) {
        if (clears)
            *clears = true;
        return info(QStringLiteral("Security validation failed. Please try signing in again."),
            A::restartFlow);
    }
    // An unknown code is not an error here: its own message is shown and the flow starts again.
    return info(message, A::restartFlow);
}

QCoro::Task<OAuthErrorInfo> OAuthErrorMapper::map(
    QString code, QString message, std::optional<QJsonObject> details) const
{
    // Everything the coroutine needs is copied before the first suspension.
    const TokenStore store = m_tokenStore;
    bool clears = false;
    // The table runs before storage is touched, so a FormatError from it leaves the stored data as
    // it was.
    const OAuthErrorInfo info = describe(code, message, details, &clears);
    if (clears)
        co_await store.clearOAuthData();
    co_return info;
}

OAuthErrorInfo OAuthErrorMapper::networkError(const std::exception &failure)
{
    // This text stays for a failure that is no HttpError and for Kind::Other.
    QString text = QStringLiteral("Connection failed. Please check your internet connection.");
    // The pointer form of the cast gives null for another exception type instead of throwing.
    if (const auto *http = dynamic_cast<const net::HttpError *>(&failure)) {
        switch (http->kind()) {
        case net::HttpError::Kind::Socket:
            text = QStringLiteral("No internet connection. Please check your network settings.");
            break;
        case net::HttpError::Kind::Timeout:
            text = QStringLiteral("Request timed out. Please try again.");
            break;
        case net::HttpError::Kind::Protocol:
            text = QStringLiteral("Server error. Please try again later.");
            break;
        case net::HttpError::Kind::Other:
            break;
        }
    }
    return OAuthErrorInfo {QStringLiteral("network_error"), text, OAuthRecoveryAction::retry};
}

} // namespace navro
