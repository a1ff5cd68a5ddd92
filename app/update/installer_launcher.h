#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <stdexcept>

namespace navro {

// A failure to start an installer. what() is the text the updater shows after "Error downloading
// update: " ("Exception: <message>", or "Bad state: <message>" for a package type without an
// installer routine); `category` is what the status report to the update server carries.
class InstallerError : public std::runtime_error
{
public:
    InstallerError(const QString &text, QString category)
        : std::runtime_error(text.toStdString())
        , m_category(std::move(category))
    { }
    QString category() const { return m_category; }

private:
    QString m_category;
};

// Starts the installer of a verified package. The package stays held against writes (see
// PackageHold) until launch() has returned.
class InstallerLauncher
{
public:
    // How the installer ran: waited on to its end with success (an MSIX package), or started on
    // its own (a setup program, a Windows Installer package), whose outcome the application does
    // not learn.
    enum class Outcome { succeeded, started };

    virtual ~InstallerLauncher() = default;
    // Starts the installer for the package at `packagePath` by its type (the path's ending:
    // ".msix", ".exe" or ".msi"); `installFolder` is the folder of the running program. Throws
    // InstallerError when the installer cannot be started or failed.
    virtual QCoro::Task<Outcome> launch(QString packagePath, QString installFolder) = 0;
};

// The launcher of this platform: on Windows the installers are started by absolute path with an
// argument list and no shell (msiexec.exe and PowerShell from the system folder, a setup program
// itself); elsewhere every package fails with "No installer routine for package: <path>".
std::unique_ptr<InstallerLauncher> makeSystemInstallerLauncher();

// The text of a package type without an installer routine: "Bad state: No installer routine for
// package: <path>".
QString noInstallerRoutineText(const QString &packagePath);

// Keeps other processes from changing a downloaded package from its verification until its
// installer has started: on Windows an open handle that shares reading only (writes, renames and
// deletes by others fail); elsewhere nothing more than the package folder's owner-only rights.
class PackageHold
{
public:
    virtual ~PackageHold() = default;
    // Holds the file; nullptr when it cannot be opened.
    static std::unique_ptr<PackageHold> acquire(const QString &path);
};

// The publisher this build accepts as the signer of its packages (the build setting
// NAVRO_UPDATE_PUBLISHER); empty when the build names none.
QString expectedUpdatePublisher();
// Whether the package carries a valid Authenticode signature of `publisher` (Windows only;
// elsewhere, where no installer runs, true). Never throws.
bool isSignedByPublisher(const QString &packagePath, const QString &publisher);

} // namespace navro
