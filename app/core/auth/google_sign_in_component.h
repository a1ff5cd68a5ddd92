#pragma once

// Google sign-in for the desktop: authorisation in the user's browser with a loopback redirect,
// PKCE, and the exchange of the code for Google's tokens. It keeps the last credentials in memory
// only; nothing is written anywhere.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

namespace navro::platform {
class UrlLauncher;
}

namespace navro::auth {

struct GoogleSignInConfig
{
    QString clientId;
    QString clientSecret; // empty: not sent
    QStringList scopes;
    quint16 loopbackPort = 8000;
    std::chrono::milliseconds timeLimit {60'000}; // the whole browser round trip
    QString successPage; // complete HTML document shown after a successful redirect
};

struct GoogleCredentials
{
    QString accessToken; // may be empty
    std::optional<QString> idToken;
};

// The page shown in the browser after a successful Google redirect; it closes its tab after 3 s.
QString googleSignInSuccessPage();

class GoogleSignInComponent
{
public:
    // Google's authorisation and token endpoints.
    static const QUrl authorizationEndpoint;
    static const QUrl tokenEndpoint;

    // `launcher` null: the registry's URL launcher.
    explicit GoogleSignInComponent(
        GoogleSignInConfig config, platform::UrlLauncher *launcher = nullptr);
    virtual ~GoogleSignInComponent();

    const GoogleSignInConfig &config() const { return m_config; }
    QString redirectUri() const;

    // Forgets the credentials of the last sign-in. Never fails.
    virtual QCoro::Task<void> signOut();
    // Runs the browser flow. Nothing when the user cancels or the time limit passes; MessageError
    // for the other failures (browser not opened, port in use, a refused code exchange, ...).
    virtual QCoro::Task<std::optional<GoogleCredentials>> signIn();

    // The authorisation URL of one attempt.
    QUrl buildAuthorizeUrl(const QString &state, const QString &challenge) const;

private:
    QCoro::Task<GoogleCredentials> exchangeCode(QString code, QString verifier);

    GoogleSignInConfig m_config;
    platform::UrlLauncher *m_launcher;
    std::optional<GoogleCredentials> m_current;
};

} // namespace navro::auth
