#pragma once

#include "app/core/auth/auth_session.h"
#include "app/shell/desktop_shell.h"
#include "app/shell_bindings.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace navro {
class AppProviders;
class AuthSession;
} // namespace navro

namespace navro::platform {
class Preferences;
class ScreenGeometry;
class WindowManager;
} // namespace navro::platform

namespace navro::ui {
class Navigator;
class NavigatorKey;
} // namespace navro::ui

namespace navro::shell {

class DesktopShell;

// The process-wide key of the root navigator (created on first use); the update manager keeps it
// to open its dialog from outside any screen.
std::shared_ptr<ui::NavigatorKey> rootNavigatorKey();

// The application's root view, inside the composition root: the dark theme, the root navigator
// whose first screen is the agreement gate (which hands over to the desktop shell; once the
// agreement is accepted the shell comes first), the window
// set-up at start, rich presence (started at once, told of every sign-in and sign-out, shut
// down with the view), and the reactions to signing in and out (the unread count and its poll,
// queued toasts). Returning to the window refreshes the unread count.
class AppRoot : public QWidget
{
    Q_OBJECT
public:
    static inline const QString frameTitle = QStringLiteral("Navro Zuzad - Free");

    struct Options
    {
        // Null: the registry's (the window set-up is skipped when there is no window manager).
        platform::Preferences *preferences = nullptr;
        platform::WindowManager *windowManager = nullptr;
        const platform::ScreenGeometry *screens = nullptr;
        bool configureWindow = true;
    };

    // Takes ownership of the providers. The start steps run once the event loop turns.
    AppRoot(std::unique_ptr<AppProviders> providers, Options options, QWidget *parent = nullptr);
    ~AppRoot() override;

    AppProviders &providers() const { return *m_providers; }
    ui::Navigator *navigator() const { return m_navigator; }
    // The shell once the gate has handed over, else nullptr.
    DesktopShell *shell() const { return m_shell; }
    // What the shell was handed (made when the shell opens), else nullptr.
    ShellBindings *shellBindings() const { return m_shellBindings.get(); }
    QWidget *gate() const { return m_gate; }
    bool isAttached() const { return m_session != nullptr; }
    bool lastAuthenticated() const { return m_lastAuthenticated; }

    // The reaction to a change of the held session (public for tests).
    void onAuthChanged();
    // Attaches to the session (after the first frame).
    void attachSession();
    // Rich presence has connected (or failed to): it learns who is signed in.
    void presenceStarted();

signals:
    // The shell has replaced the gate.
    void shellShown(DesktopShell *shell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void start();
    void afterFirstFrame();
    void pushGate();
    void openShell(bool immediate);

    std::unique_ptr<AppProviders> m_providers;
    std::unique_ptr<ShellBindings> m_shellBindings;
    Options m_options;
    ui::Navigator *m_navigator = nullptr;
    QPointer<QWidget> m_gate;
    QPointer<DesktopShell> m_shell;
    QPointer<AuthSession> m_session;
    bool m_started = false;
    bool m_firstFrameSeen = false;
    bool m_lastAuthenticated = false;
    std::optional<QString> m_lastAvatarUrl;
    std::optional<QString> m_lastDisplayName;
    // The last signed-in user with a loaded profile; none while signed out.
    std::optional<qint64> m_lastUserId;
};

// Builds the application's root view with its composition root and the screens the shell opens.
// Start-up hands the result to the window (WindowManager::setRootView).
QWidget *createAppRoot();

} // namespace navro::shell
