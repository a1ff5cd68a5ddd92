/*
 * Finds the application's shared library on disk, loads it and looks up its entry points by name.
 * The path search only picks a candidate, and loading reports why it could not be used.
 */
#include "host/app_library.h"

#include <QDir>
#include <QFileInfo>

namespace navro::host {

QString AppLibrary::pathFor(const QString &programDir)
{
    const QString beside = programDir + QStringLiteral("/data/app.so");
#ifdef NAVRO_INSTALLED_LIBRARY_DIR
    // The installed place is tried only when nothing lies beside the program. cleanPath() folds
    // the ".." steps, so /usr/bin/../lib becomes /usr/lib.
    if (!QFileInfo::exists(beside)) {
        const QString installed = QDir::cleanPath(
            programDir + QStringLiteral("/" NAVRO_INSTALLED_LIBRARY_DIR "/app.so"));
        if (QFileInfo::exists(installed))
            return installed;
    }
#endif
    return beside;
}

bool AppLibrary::load(const QString &path)
{
    // Cleared first, so a failed call leaves no pointers from an earlier load.
    m_entryPoint = nullptr;
    m_videoEngineCheck = nullptr;
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("cannot load the application library ") + path
            + QStringLiteral(": the file does not exist");
        return false;
    }
    m_library.setFileName(path);
    if (!m_library.load()) {
        m_error = QStringLiteral("cannot load the application library ") + path
            + QStringLiteral(": ") + m_library.errorString();
        return false;
    }
    m_entryPoint
        = reinterpret_cast<platform::AppEntryPoint>(m_library.resolve(platform::appEntryPointName));
    if (!m_entryPoint) {
        m_error = QStringLiteral("cannot load the application library ") + path
            + QStringLiteral(": it has no entry point ")
            + QString::fromLatin1(platform::appEntryPointName);
        return false;
    }
    // This entry point is optional: a library without it still loads, and the pointer stays null.
    m_videoEngineCheck = reinterpret_cast<platform::VideoEngineCheckEntryPoint>(
        m_library.resolve(platform::videoEngineCheckEntryPointName));
    return true;
}

} // namespace navro::host
