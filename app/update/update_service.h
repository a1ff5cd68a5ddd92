#pragma once

#include "app/ui/change_notifier.h"
#include "app/update/installer_launcher.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace navro::platform {
class Preferences;
}

namespace navro {

enum class UpdateState { idle, checking, available, downloading, installing, completed, error };

// "UpdateState." followed by the value's name.
QString toString(UpdateState state);

class PackageDownload;

// The updater's one state holder: the release on offer and the progress of its update. It asks
// the update server for a newer release (check), takes a release found elsewhere
// (acceptRelease), downloads the package into a folder the application owns, verifies its length
// and SHA-256 (and, where the build names one, its publisher's signature), starts its installer
// and then ends the application through its normal exit. Every change notifies (changed()).
//
// Only one download runs at a time: while one runs, a check or a release handed in leaves it
// alone, and a second downloadAndInstall does nothing. resetDownload ("Cancel") stops the
// transfer and deletes the partial file. Status reports to the server carry an error category,
// never a local path.
class UpdateService : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    // What the service works with; every member left empty takes the application's own.
    struct Environment
    {
        platform::Preferences *preferences = nullptr;
        // The running package's version text and build number.
        std::function<std::pair<QString, QString>()> packageVersion;
        // The folder packages are saved in (created when missing); none when unavailable.
        std::function<std::optional<QString>()> packageFolder;
        QNetworkAccessManager *client = nullptr;
        std::shared_ptr<InstallerLauncher> launcher;
        // Ends the application the way closing its window does.
        std::function<void()> endApplication;
        // The folder of the running program (a setup program installs there).
        std::function<QString()> installFolder;
        // A download fails after this long without a byte.
        std::chrono::milliseconds stallLimit {30000};
    };

    // A release to show (what the rail's tests set directly).
    struct Release
    {
        QString versionName;
        std::optional<QString> changelog;
        bool critical = false;
        std::optional<QString> sizeText;
    };

    static constexpr std::chrono::milliseconds checkTimeout {15000};
    static constexpr std::chrono::milliseconds reportTimeout {10000};
    static constexpr std::chrono::milliseconds exitAfterStart {800};
    static constexpr std::chrono::milliseconds exitAfterInstall {2000};

    explicit UpdateService(QObject *parent = nullptr);
    ~UpdateService() override;

    void setEnvironment(Environment environment);
    const Environment &environment() const { return m_environment; }

    // Fields.
    UpdateState state() const { return m_state; }
    const std::optional<QString> &latestVersionName() const { return m_latestVersionName; }
    const std::optional<QString> &downloadUrl() const { return m_downloadUrl; }
    const std::optional<QString> &changelog() const { return m_changelog; }
    double progressPercent() const { return m_progressPercent; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isWindowsPlatform() const { return m_windowsPlatform; }
    const std::optional<qint64> &releaseId() const { return m_releaseId; }
    bool isCritical() const { return m_critical; }
    const std::optional<QString> &sizeText() const { return m_sizeText; }
    const std::optional<QString> &sha256Digest() const { return m_sha256Digest; }
    // The progress as a fraction of 100 (the same figure as progressPercent).
    double downloadProgress() const { return m_progressPercent; }
    bool isDownloadRunning() const { return m_attempt != nullptr; }
    // Where the last download was (being) written, for tests and diagnostics.
    QString lastPackagePath() const { return m_lastPackagePath; }

    // Asks the update server whether a newer release exists; true when one is now on offer.
    // Never fails: failures end in `error` with a message. Leaves a running download alone.
    QCoro::Task<bool> check();
    // Takes a release found elsewhere: true (and `available`) when its address and digest are
    // acceptable; otherwise false, `error` with the refusal, and the refused release is not held
    // (no version name is set, so the rail shows no badge for it).
    bool acceptRelease(const QString &address, const std::optional<QString> &digest, bool critical,
        const std::optional<QString> &changelog, const std::optional<QString> &versionName,
        std::optional<qint64> releaseId);
    // One status report ("downloading", "installing", "failed"); never fails.
    QCoro::Task<void> reportStatus(qint64 releaseId, QString status, int progress = 0,
        std::optional<QString> errorCategory = std::nullopt);
    // While downloading: stops the transfer, deletes the partial file and goes back to `idle`.
    void resetDownload();
    // The identifier of this device in the status reports and the manual check.
    QString updateDeviceId();
    // Downloads, verifies and installs the release held (checking again first when none is
    // usable). True when an installer was started; never fails.
    QCoro::Task<bool> downloadAndInstall();
    // Whether the file's SHA-256 equals the digest (trimmed, either case); computed off the UI
    // thread. False for a missing or empty file or a malformed digest. Never fails.
    static QCoro::Task<bool> verifySha256(QString path, QString expectedDigest);

    // Ends the application now, the way closing its window does (a critical dialog's "Quit").
    void endApplication();

    // Direct setters (the rail's tests and the dialog gallery).
    void setAvailable(const Release &release);
    void setState(UpdateState state);
    void setDownloadProgress(double progress);
    void setErrorMessage(std::optional<QString> message);

private:
    struct Attempt;
    platform::Preferences *preferences() const;
    std::pair<QString, QString> packageVersion() const;
    QNetworkAccessManager *client() const;
    InstallerLauncher &launcher();
    void fail(const QString &text, const QString &category, std::optional<qint64> releaseId);
    void endApplicationLater(std::chrono::milliseconds delay);

    Environment m_environment;
    std::shared_ptr<InstallerLauncher> m_defaultLauncher;
    UpdateState m_state = UpdateState::idle;
    std::optional<QString> m_latestVersionName;
    std::optional<QString> m_downloadUrl;
    std::optional<QString> m_changelog;
    double m_progressPercent = 0.0;
    std::optional<QString> m_errorMessage;
    bool m_windowsPlatform = true;
    std::optional<qint64> m_releaseId;
    bool m_critical = false;
    std::optional<QString> m_sizeText;
    std::optional<QString> m_sha256Digest;
    std::shared_ptr<Attempt> m_attempt;
    QString m_lastPackagePath;
};

} // namespace navro
