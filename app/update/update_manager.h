#pragma once

#include "app/update/app_release.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QWidget;

namespace navro::platform {
class Preferences;
}

namespace navro::ui {
class NavigatorKey;
}

namespace navro {

class UpdateService;

// The once-a-run update check: 500 ms after the root view starts it asks the update server on
// its own, keeps the release found as the pending update in the preferences, and offers it in the
// update dialog over whatever screen shows, once the update service has taken it. When the
// server cannot be reached (or answers another status) it falls back to the pending release,
// which is checked again against the running version (and forgotten when it is not newer) and is
// never forced: neither the stored force flag nor the stored critical flag, which any program of
// the user could have written, keeps the user in the dialog.
class UpdateManager : public QObject
{
    Q_OBJECT
public:
    struct Environment
    {
        platform::Preferences *preferences = nullptr; // null: the registry's
        // The running package's version text and build number (null: the registry's).
        std::function<std::pair<QString, QString>()> packageVersion;
        QNetworkAccessManager *client = nullptr; // null: the shared client
        std::function<QString()> localeName; // null: the system locale's name
        std::chrono::milliseconds startDelay {500};
        std::chrono::milliseconds contextRetry {500};
        int contextAttempts = 10;
    };

    static constexpr std::chrono::seconds checkTimeout {900};
    // Where a release that cannot be installed automatically can be downloaded by hand.
    static QString downloadPage();

    static UpdateManager &instance();
    explicit UpdateManager(QObject *parent = nullptr);

    void setEnvironment(Environment environment) { m_environment = std::move(environment); }

    // Remembers the root navigator and, the first time, schedules checkAtStartup after the start
    // delay. `service` finds the update service when the release is offered.
    void start(
        std::shared_ptr<ui::NavigatorKey> rootNavigator, std::function<UpdateService *()> service);
    bool isStarted() const { return m_started; }

    QCoro::Task<void> checkAtStartup();
    QCoro::Task<UpdateCheckResult> fetchLatest();
    // The stored pending update when it is still newer than the running version (else it is
    // forgotten and none returned); never forced.
    std::optional<UpdateCheckResult> pendingUpdate();
    void savePending(const UpdateCheckResult &result);
    void clearPending();
    void recordCheckTime();
    QString deviceId();
    static QString localeCountry(const QString &localeName);
    static QString architecture() { return QStringLiteral("x64"); }
    // The root navigator while it is shown, else nullptr.
    QWidget *navigatorContext() const;
    void showReleaseDialog(QWidget *context, const AppRelease &release, bool force);
    // Shows the release dialog once a screen can hold it: tries now, then again every
    // contextRetry, contextAttempts times in all.
    void offerRelease(const AppRelease &release, bool force, int attempt);

private:
    platform::Preferences &preferences() const;
    std::pair<QString, QString> packageVersion() const;

    Environment m_environment;
    bool m_started = false;
    std::shared_ptr<ui::NavigatorKey> m_rootNavigator;
    std::function<UpdateService *()> m_service;
};

} // namespace navro
