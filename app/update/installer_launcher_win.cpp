// The Windows installer routines, the package hold and the signature check. Compiled only on
// Windows.
#include "app/update/installer_launcher.h"

#ifdef Q_OS_WIN

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <memory>
#include <vector>

// clang-format off
#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
// clang-format on

namespace navro {

namespace {

using namespace std::chrono_literals;

// The system folder (normally C:\Windows\System32), from the system itself rather than from the
// environment or the search path.
QString systemFolder()
{
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    // On success the length excludes the terminating null; for a buffer that is too small it is
    // the size needed, hence the test for MAX_PATH or more. Callers must check for the empty
    // result before building a path from it.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(length)));
}

QString exceptionText(const QString &message)
{
    return QStringLiteral("Exception: ") + message;
}

class WindowsInstallerLauncher : public InstallerLauncher
{
public:
    // Picks the routine by the lower-cased ending, so "App.MSIX" goes to installMsix(). The
    // endings do not overlap: "app.msix" does not end in ".msi". The strings are taken by value
    // because the coroutine can outlive the caller's arguments while it is suspended.
    QCoro::Task<Outcome> launch(QString packagePath, QString installFolder) override
    {
        if (!QFileInfo::exists(packagePath))
            throw InstallerError(
                exceptionText(QStringLiteral("Installer file not found: ") + packagePath),
                QStringLiteral("installer_missing"));
        const QString nativePath = QDir::toNativeSeparators(packagePath);
        const QString lower = packagePath.toLower();
        if (lower.endsWith(QLatin1String(".msix")))
            co_return co_await installMsix(nativePath);
        if (lower.endsWith(QLatin1String(".exe")))
            co_return co_await startSetupProgram(nativePath, installFolder);
        if (lower.endsWith(QLatin1String(".msi")))
            co_return startWindowsInstaller(nativePath);
        throw InstallerError(noInstallerRoutineText(packagePath), QStringLiteral("installer"));
    }

private:
    // PowerShell by its absolute path, no profile, no prompts; the package path reaches
    // Add-AppxPackage's -Path (the cmdlet has no -LiteralPath) as data through the environment,
    // never as command text.
    static QCoro::Task<Outcome> installMsix(QString nativePath)
    {
        const QString system = systemFolder();
        if (system.isEmpty())
            throw InstallerError(
                exceptionText(QStringLiteral("MSIX install failed: no system folder")),
                QStringLiteral("installer"));
        const QString powershell
            = system + QStringLiteral("/WindowsPowerShell/v1.0/powershell.exe");
        // Owned by the coroutine frame, so the process object survives both waits below and is
        // destroyed on return as well as on a throw.
        auto process = std::make_unique<QProcess>();
        // setProcessEnvironment() replaces the whole environment, so the variable is added to a
        // copy of the current one; PowerShell would otherwise start without the system's own
        // variables.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NAVRO_UPDATE_PACKAGE"), nativePath);
        process->setProcessEnvironment(environment);
        process->setProgram(QDir::toNativeSeparators(powershell));
        // "-ErrorAction Stop" turns an error of the cmdlet into a terminating one, which
        // PowerShell reports as a nonzero exit code. The check of the exit code below relies on
        // that.
        process->setArguments({QStringLiteral("-NoLogo"), QStringLiteral("-NoProfile"),
            QStringLiteral("-NonInteractive"), QStringLiteral("-Command"),
            QStringLiteral("Add-AppxPackage -Path $env:NAVRO_UPDATE_PACKAGE "
                           "-ErrorAction Stop")});
        // From here the category tells the cases apart: "installer" when PowerShell could not be
        // started, "installer_failed" when it ran without success.
        const bool started = co_await qCoro(process.get()).start();
        if (!started)
            throw InstallerError(
                exceptionText(QStringLiteral("MSIX install failed: ") + process->errorString()),
                QStringLiteral("installer"));
        // An installation that has not ended after ten minutes is taken as failed.
        const bool finished
            = co_await qCoro(process.get()).waitForFinished(std::chrono::minutes(10));
        if (!finished) {
            process->kill();
            throw InstallerError(
                exceptionText(QStringLiteral("MSIX install failed: the installation did not end")),
                QStringLiteral("installer_failed"));
        }
        // Both tests are needed: after a crash the exit code means nothing. The error output goes
        // into the message, decoded with the local 8-bit encoding.
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            const QString error = QString::fromLocal8Bit(process->readAllStandardError());
            throw InstallerError(exceptionText(QStringLiteral("MSIX install failed: ") + error),
                QStringLiteral("installer_failed"));
        }
        co_return Outcome::succeeded;
    }

    // The setup program itself, detached, with its silent-install arguments; one more try after
    // 2 s when it cannot be started (a scanner or an earlier installer holding the file).
    static QCoro::Task<Outcome> startSetupProgram(QString nativePath, QString installFolder)
    {
        // The folder is part of one list element, so a path with spaces still arrives as a single
        // argument.
        const QStringList arguments {QStringLiteral("/SILENT"), QStringLiteral("/NORESTART"),
            QStringLiteral("/CLOSEAPPLICATIONS"),
            QStringLiteral("/DIR=") + QDir::toNativeSeparators(installFolder)};
        // The waits suspend the coroutine and leave the event loop running. With both of them, a
        // setup program that cannot be started is reported after about 2.5 s.
        co_await QCoro::sleepFor(500ms);
        if (QProcess::startDetached(nativePath, arguments))
            co_return Outcome::started;
        co_await QCoro::sleepFor(2s);
        if (QProcess::startDetached(nativePath, arguments))
            co_return Outcome::started;
        // Carries the package path so that the user can start the setup program by hand.
        throw InstallerError(
            exceptionText(
                QStringLiteral("Installer is locked by another process (antivirus scan or a "
                               "previous installer still running). Close other Navro installer "
                               "windows, pause antivirus for a minute, then press Retry. Or run "
                               "manually: ")
                + nativePath),
            QStringLiteral("installer_locked"));
    }

    // msiexec.exe from the system folder, detached, with an argument list.
    static Outcome startWindowsInstaller(const QString &nativePath)
    {
        const QString system = systemFolder();
        const QString msiexec = QDir::toNativeSeparators(system + QStringLiteral("/msiexec.exe"));
        // The empty test comes first and keeps "\msiexec.exe", a path without its folder, from
        // being started. "/qn" runs without any window, so nothing on the screen tells the user of
        // a failure.
        if (system.isEmpty()
            || !QProcess::startDetached(msiexec,
                {QStringLiteral("/i"), nativePath, QStringLiteral("/qn"),
                    QStringLiteral("/norestart")}))
            throw InstallerError(
                exceptionText(QStringLiteral("CreateProcess failed for msiexec.exe")),
                QStringLiteral("installer_locked"));
        // Only says that the process was created. This routine never suspends, so it is a plain
        // function; what it throws still ends up in the task of launch().
        return Outcome::started;
    }
};

// Owns the handle: the restriction on other processes lasts exactly as long as the handle is open,
// so the object must be kept until the installer has started.
class WindowsPackageHold : public PackageHold
{
public:
    // Expects an open handle; acquire() has sorted out the failures before it constructs the
    // object.
    explicit WindowsPackageHold(HANDLE handle)
        : m_handle(handle)
    { }
    ~WindowsPackageHold() override { CloseHandle(m_handle); }

private:
    HANDLE m_handle;
};

} // namespace

std::unique_ptr<InstallerLauncher> makeSystemInstallerLauncher()
{
    return std::make_unique<WindowsInstallerLauncher>();
}

std::unique_ptr<PackageHold> PackageHold::acquire(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // Others may read the file (the installer does), but not write, rename or delete it.
    HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The failure value is INVALID_HANDLE_VALUE, not null. Opening also fails while another
    // process has the file open for writing, because the share mode above does not permit that.
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WindowsPackageHold>(handle);
}

// Two conditions must hold: Windows trusts the signature, and the display name of the signing
// certificate equals `publisher` exactly, upper and lower case included. Every failure on the way
// leaves the answer false. An empty `publisher` matches nothing, since certificates without a name
// are skipped.
bool isSignedByPublisher(const QString &packagePath, const QString &publisher)
{
    const std::wstring native = QDir::toNativeSeparators(packagePath).toStdWString();
    WINTRUST_FILE_INFO file {};
    file.cbStruct = sizeof(file);
    // Points into `native`, which must therefore live until the closing call at the end.
    file.pcwszFilePath = native.c_str();
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA data {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    // Checks every certificate of the chain for revocation. This can need the network, so the call
    // may block for a while.
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    // Verifying with this action keeps the provider's state in hWVTStateData, from which the
    // signer is read below.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    const LONG status
        = WinVerifyTrust(reinterpret_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    bool named = false;
    if (status == ERROR_SUCCESS) {
        // The provider, signer and certificate pointers belong to that state and are not freed
        // here. They are valid only until the closing call, so the name has to be compared before
        // it.
        CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR *signer
            = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        if (signer && signer->csCertChain > 0 && signer->pasCertChain
            && signer->pasCertChain[0].pCert) {
            // Element 0 of the chain is the signer's own certificate; the issuers follow it.
            PCCERT_CONTEXT certificate = signer->pasCertChain[0].pCert;
            // Without a buffer the call returns the length needed, terminating null included: a
            // name of five letters gives 6, and 1 means that there is no name.
            const DWORD length = CertGetNameStringW(
                certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
            if (length > 1) {
                std::vector<wchar_t> name(length);
                CertGetNameStringW(
                    certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
                named = QString::fromWCharArray(name.data()) == publisher;
            }
        }
    }
    // Releases the state from the first call. It runs after a failed verification too, because
    // state can have been allocated then as well.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(reinterpret_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return named;
}

} // namespace navro

#endif
