#include "app/playback/video_module.h"

#include "app/playback/video_engine_error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace navro {

namespace {

std::mutex g_loadMutex;
std::atomic<const NavroVideoApi *> g_api {nullptr};

QString moduleFileName(const QString &base)
{
#ifdef Q_OS_WIN
    return base + QStringLiteral(".dll");
#else
    return base + QStringLiteral(".so");
#endif
}

QString ownLibraryDir()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void *>(&ownLibraryDir), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

QStringList VideoModule::candidatePaths(const QString &base)
{
    QStringList paths;
    const QString own = ownLibraryDir();
    if (!own.isEmpty())
        paths << own + QLatin1Char('/') + moduleFileName(base);
    if (QCoreApplication::instance())
        paths << QCoreApplication::applicationDirPath() + QStringLiteral("/data/")
                + moduleFileName(base);
#ifdef NAVRO_VIDEO_MODULE_BUILD_DIR
    paths << QStringLiteral(NAVRO_VIDEO_MODULE_BUILD_DIR "/") + moduleFileName(base);
#endif
    paths.removeDuplicates();
    return paths;
}

const NavroVideoApi *VideoModule::loaded()
{
    return g_api.load();
}

const NavroVideoApi &VideoModule::load()
{
    if (const NavroVideoApi *api = g_api.load())
        return *api;
    std::lock_guard lock(g_loadMutex);
    if (const NavroVideoApi *api = g_api.load())
        return *api;
    QString lastError = QStringLiteral("not found");
    for (const QString &path : candidatePaths(QStringLiteral("video"))) {
        if (!QFileInfo::exists(path))
            continue;
        // Never unloaded: libmpv keeps threads of its own.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            lastError = library.errorString();
            continue;
        }
        const auto entry
            = reinterpret_cast<NavroVideoModuleEntry>(library.resolve(NAVRO_VIDEO_MODULE_ENTRY));
        const NavroVideoApi *api = entry ? entry() : nullptr;
        if (!api || api->version != NAVRO_VIDEO_MODULE_VERSION) {
            lastError = path + QStringLiteral(" is not a video module of this version");
            continue;
        }
        g_api.store(api);
        return *api;
    }
    throw VideoEngineError(
        "the video engine module could not be loaded: " + lastError.toStdString());
}

} // namespace navro
