#pragma once

#include "app/account/sign_in_flows.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <optional>

class QKeyEvent;

namespace navro {
class AuthSession;
}

namespace navro::ui {
class LoadingSpinner;
class Navigator;
class PageBackButton;
class Route;
} // namespace navro::ui

namespace navro::auth {

class DiscordSignInButton;
class GoogleSignInButton;
class SignInBanner;
class SignInFeatureRow;

// The page on which a guest signs in with Google or Discord. It runs one provider flow at a time,
// hands the result to the session, greets the user and closes itself shortly after. Failures show
// in an error banner as one of a fixed set of messages. Escape and the back button close it.
//
// A sign-in that finishes after the page was closed still completes the session; only the page's
// own updates are skipped.
class SignInScreen : public QWidget
{
    Q_OBJECT
public:
    // From the greeting to the page closing, on the kit's animation clock.
    static constexpr int closeDelayMs = 400;
    static constexpr int maxCardWidth = 460;

    // `flows` default: the real Google and Discord sign-ins.
    explicit SignInScreen(AuthSession &session, SignInFlows flows = SignInFlows::providers(),
        QWidget *parent = nullptr);
    ~SignInScreen() override;

    // The page route (WindowsPageRoute) that shows a new sign-in screen.
    static ui::Route *route(AuthSession &session, SignInFlows flows = SignInFlows::providers());
    // Pushes the sign-in screen onto the navigator; completes when the page has closed.
    static QCoro::Task<QVariant> open(ui::Navigator &navigator, AuthSession &session,
        SignInFlows flows = SignInFlows::providers());

    // The button actions. While a flow runs, both do nothing (and complete at once). The task
    // completes when the attempt has ended (after the page closed, for a successful one); it never
    // fails.
    QCoro::Task<void> signInWithGoogle();
    QCoro::Task<void> signInWithDiscord();

    // The page's key handler: Escape closes the page. True when the key was handled.
    bool onKeyEvent(QKeyEvent *event);

    // The view's state.
    const std::optional<QString> &errorText() const { return m_errorText; }
    const std::optional<QString> &successText() const { return m_successText; }
    bool googleBusy() const { return m_googleBusy; }
    bool discordBusy() const { return m_discordBusy; }
    bool completed() const { return m_completed; }
    // False once the page's route has been popped (or the page is gone).
    bool isOpen() const;

    GoogleSignInButton *googleButton() const { return m_googleButton; }
    DiscordSignInButton *discordButton() const { return m_discordButton; }
    SignInBanner *errorBanner() const { return m_errorBanner; }
    SignInBanner *successBanner() const { return m_successBanner; }
    ui::LoadingSpinner *completedSpinner() const { return m_completedSpinner; }
    ui::PageBackButton *backButton() const { return m_backButton; }
    QWidget *card() const { return m_card; }
    QList<SignInFeatureRow *> featureRows() const { return m_featureRows; }

    static const QString titleText;
    static const QString subtitleText;
    static const QString footerText;

signals:
    // Any field of the view's state changed.
    void stateChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Provider { Google, Discord };

    QCoro::Task<void> start(Provider provider);
    static QCoro::Task<void> run(QPointer<SignInScreen> self, Provider provider,
        SignInFlows::Flow flow, QPointer<AuthSession> session);
    void setBusy(Provider provider, bool busy);
    void showFailure(Provider provider, const QString &message);
    void showGreeting(Provider provider, const QString &name);
    // Pops this page when it is the navigator's top route.
    void closePage();
    ui::Route *ownRoute();
    void updateView();

    QPointer<AuthSession> m_session;
    SignInFlows m_flows;

    std::optional<QString> m_errorText;
    std::optional<QString> m_successText;
    bool m_googleBusy = false;
    bool m_discordBusy = false;
    bool m_completed = false;

    QPointer<ui::Route> m_route;
    bool m_routed = false;

    ui::PageBackButton *m_backButton = nullptr;
    QWidget *m_card = nullptr;
    QList<SignInFeatureRow *> m_featureRows;
    SignInBanner *m_errorBanner = nullptr;
    SignInBanner *m_successBanner = nullptr;
    QWidget *m_bannerArea = nullptr;
    GoogleSignInButton *m_googleButton = nullptr;
    DiscordSignInButton *m_discordButton = nullptr;
    QWidget *m_buttons = nullptr;
    ui::LoadingSpinner *m_completedSpinner = nullptr;
};

} // namespace navro::auth
