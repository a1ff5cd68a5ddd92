#pragma once

// Sign-in with a Google account: the browser part runs in GoogleSignInComponent; this exchanges
// Google's token for the service's own session token, stores it and returns it with the account.

#include "app/core/auth/discord_sign_in_result.h"
#include "app/core/auth/google_sign_in_component.h"
#include "app/core/auth/token_store.h"

#include <QCoro/QCoroTask>
#include <memory>

namespace navro::auth {

class GoogleAuthService
{
public:
    // The process's instance, created on first use with the build's Google configuration.
    static GoogleAuthService &instance();
    // The component configuration of this build: client id and secret, the profile and e-mail
    // scopes, the loopback redirect on port 8000, 60 s, the success page.
    static GoogleSignInConfig defaultConfig();

    GoogleAuthService(std::unique_ptr<GoogleSignInComponent> component, TokenStore tokenStore);

    GoogleSignInComponent &component() { return *m_component; }
    TokenStore &tokenStore() { return m_tokenStore; }

    // The whole flow; the token is stored before the result is returned. Failures: MessageError
    // with the texts of each step, net::HttpError for time-outs and transport failures, the
    // component's and the token store's errors.
    QCoro::Task<SignInResult> signIn();

private:
    std::unique_ptr<GoogleSignInComponent> m_component;
    TokenStore m_tokenStore;
};

} // namespace navro::auth
