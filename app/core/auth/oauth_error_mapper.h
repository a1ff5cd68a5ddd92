#pragma once

#include "app/core/auth/oauth_error_info.h"
#include "app/core/auth/token_store.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <exception>
#include <optional>

namespace navro {

// Turns OAuth error codes into user messages and recovery actions, and clears the stored sign-in
// data for the codes that make it useless (invalid_grant, token_revoked, invalid_state).
class OAuthErrorMapper
{
public:
    explicit OAuthErrorMapper(TokenStore tokenStore = TokenStore())
        : m_tokenStore(tokenStore)
    { }

    // The info of the code; clears the stored OAuth data first where the code calls for it (a
    // failure of that passes on). A `retry_after` detail that is present but not a whole number
    // fails "too_many_requests" with FormatError.
    QCoro::Task<OAuthErrorInfo> map(
        QString code, QString message, std::optional<QJsonObject> details = std::nullopt) const;

    // The table alone: the info, and whether the code clears the stored data.
    static OAuthErrorInfo describe(const QString &code, const QString &message,
        const std::optional<QJsonObject> &details, bool *clears = nullptr);

    // Code "network_error", action retry, and the user message of the transport failure
    // (navro::net::HttpError by kind; anything else "Connection failed. ...").
    static OAuthErrorInfo networkError(const std::exception &failure);

    const TokenStore &tokenStore() const { return m_tokenStore; }

private:
    TokenStore m_tokenStore;
};

} // namespace navro
