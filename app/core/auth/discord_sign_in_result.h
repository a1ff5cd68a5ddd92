#pragma once

// What a completed provider sign-in hands to the session, and the failure of a sign-in that
// carries one user text.

#include "app/core/auth/oauth_token.h"
#include "app/core/records/user.h"

#include <QJsonObject>
#include <QString>
#include <stdexcept>

namespace navro::auth {

// The service's token and account of a completed Discord or Google sign-in.
struct SignInResult
{
    OAuthToken token;
    User user;
};

// A sign-in that ended without an authorization code. Its text form is the user text alone.
class SignInException : public std::runtime_error
{
public:
    explicit SignInException(const QString &userText)
        : std::runtime_error(userText.toStdString())
        , m_userText(userText)
    { }

    QString userText() const { return m_userText; }

private:
    QString m_userText;
};

// Reads the `data` object of the service's answer to a provider sign-in: the service token
// (required text), its lifetime (whole seconds, 86,400 when absent) and the account. The token's
// refresh token is the same text, its type "Bearer", its scope "read" and "write", issued now.
// A value of the wrong kind raises FormatError.
SignInResult readServiceSignIn(const QJsonObject &data);

// The JSON object in body; FormatError "<what> is not a JSON object" otherwise.
QJsonObject decodeSignInObject(const QByteArray &body, const QString &what);

// The sign-in read from the `data` object of the service's (successful) answer; FormatError
// when there is none.
SignInResult readServiceSignInAnswer(const QJsonObject &answer);

} // namespace navro::auth
