#pragma once

// Google sign-in for the desktop: authorisation in the user's browser with a loopback redirect,
// PKCE, and the exchange of the code for Google's tokens. It keeps the last credentials in memory
// only; nothing is written anywhere.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

namespace navro::platform {
class UrlLauncher;
}

namespace navro::auth {

class LoopbackBrowserAnswer;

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
    // The browser's page, held until the caller knows how the sign-in ended (the success page
    // only once it has the session; dropped unanswered, the "not signed in" page).
    std::shared_ptr<LoopbackBrowserAnswer> browserAnswer;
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
    // Runs the browser flow. Nothing when the user cancels (or a newer attempt takes over);
    // MessageError for the other failures: timedOutText when the time limit passes, the browser
    // not opened, port in use, a refused code exchange, ...
    static const QString timedOutText;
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
