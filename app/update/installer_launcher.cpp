/*
 * Supplies the installer texts used on every platform and, outside Windows, a launcher that
 * refuses each package, a hold that does nothing and a signature check that accepts.
 */
#include "app/update/installer_launcher.h"

namespace navro {

QString noInstallerRoutineText(const QString &packagePath)
{
    return QStringLiteral("Bad state: No installer routine for package: ") + packagePath;
}

QString expectedUpdatePublisher()
{
#ifdef NAVRO_UPDATE_PUBLISHER
    return QStringLiteral(NAVRO_UPDATE_PUBLISHER);
#else
    return {};
#endif
}

#ifndef Q_OS_WIN

namespace {

class UnsupportedInstallerLauncher : public InstallerLauncher
{
public:
    QCoro::Task<Outcome> launch(QString packagePath, QString) override
    {
        throw InstallerError(noInstallerRoutineText(packagePath), QStringLiteral("installer"));
        // Not reached, but the co_return makes launch() a coroutine: the exception is kept in the
        // task and thrown at the caller's co_await.
        co_return Outcome::started;
    }
};

class NoPackageHold : public PackageHold
{
};

} // namespace

std::unique_ptr<InstallerLauncher> makeSystemInstallerLauncher()
{
    return std::make_unique<UnsupportedInstallerLauncher>();
}

std::unique_ptr<PackageHold> PackageHold::acquire(const QString &)
{
    return std::make_unique<NoPackageHold>();
}

bool isSignedByPublisher(const QString &, const QString &)
{
    return true;
}

#endif

} // namespace navro
