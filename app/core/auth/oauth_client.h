#pragma once

#include "app/core/auth/oauth_token.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <exception>

namespace navro::net {
struct HttpResponse;
}

namespace navro {

class OAuthException;

// The service's OAuth token and revocation endpoints (under AppEnv::oauthBaseUrl), form-encoded,
// 30 s per request. Every failure leaves as OAuthException. Holds no state.
class OAuthClient
{
public:
    static constexpr std::chrono::seconds requestTimeout {30};
    static constexpr int maxAttempts = 3;

    // A new token for the refresh token. Up to three requests: a time-out or a failure other than
    // a connection or protocol failure is retried after 1 s, then 1.5 s. The requests share the
    // one 30 s limit (the waits come on top), so a stalled service ends the refresh after 30 s
    // with the time-out. This is the only layer that repeats a refresh.
    static QCoro::Task<OAuthToken> refresh(QString refreshToken);
    // Revokes a token ("access_token" or "refresh_token" as the hint); one request, no retry.
    static QCoro::Task<void> revoke(QString token, QString tokenTypeHint);

    // The failure mapping shared by both calls (OAuthException passes unchanged).
    static OAuthException mapFailure(const std::exception_ptr &failure);
    // The token of a refresh answer, or the OAuthException its status and body call for.
    static OAuthToken readRefreshAnswer(const net::HttpResponse &response);
};

} // namespace navro
