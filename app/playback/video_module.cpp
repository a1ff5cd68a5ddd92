/*
 * Finds module libraries by base name in a fixed order of places, opens them, and accepts one only
 * when the table from its entry function starts with the expected version. load() and loadView()
 * both go through loadTable() but keep results differently: load() publishes a success in g_api
 * and tries again after a failure, while loadView() keeps its first outcome, failure included.
 */
#include "app/playback/video_module.h"

#include "app/playback/video_engine_error.h"
#include "app/playback/view/video_view_module_api.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace navro {

namespace {

// Held only on the slow path of load(). loaded() reads the atomic pointer without it, so it
// doesn't wait for a load in progress.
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
    // The address of a function in this code makes dladdr name the binary that contains it, which
    // may be a library and not the executable. An empty result makes candidatePaths() leave this
    // place out.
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
    // Keeps the first of equal paths, so the order of preference holds; a library that itself sits
    // in data/ would give the same path twice.
    paths.removeDuplicates();
    return paths;
}

const NavroVideoApi *VideoModule::loaded()
{
    return g_api.load();
}

const void *VideoModule::loadTable(const QString &base, const char *entryName, int version,
    const QString &what, QLibrary::LoadHints hints, QString *error)
{
    QString lastError = QStringLiteral("the ") + what + QStringLiteral(" was not found");
    for (const QString &path : candidatePaths(base)) {
        // An absent file leaves lastError alone, so the reason an earlier, existing module was
        // refused isn't lost.
        if (!QFileInfo::exists(path))
            continue;
        // Destroying a QLibrary doesn't unload the library, so the returned table outlives this
        // object.
        QLibrary library(path);
        library.setLoadHints(hints);
        if (!library.load()) {
            lastError = library.errorString();
            continue;
        }
        using Entry = const void *(*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve(entryName));
        const void *table = entry ? entry() : nullptr;
        if (table && *static_cast<const int *>(table) == version)
            return table;
        lastError = path + QStringLiteral(" is not a ") + what + QStringLiteral(" of this version");
    }
    if (error)
        *error = lastError;
    return nullptr;
}

const NavroVideoApi &VideoModule::load()
{
    if (const NavroVideoApi *api = g_api.load())
        return *api;
    std::lock_guard lock(g_loadMutex);
    // Another thread may have stored the table while this one waited for the lock.
    if (const NavroVideoApi *api = g_api.load())
        return *api;
    QString error;
    // Every symbol up front: libmpv keeps threads of its own, and a missing one fails here.
    const auto *api = static_cast<const NavroVideoApi *>(
        loadTable(QStringLiteral("video"), NAVRO_VIDEO_MODULE_ENTRY, NAVRO_VIDEO_MODULE_VERSION,
            QStringLiteral("video module"), QLibrary::ResolveAllSymbolsHint, &error));
    if (!api)
        throw VideoEngineError(
            "the video engine module could not be loaded: " + error.toStdString());
    g_api.store(api);
    return *api;
}

const NavroVideoViewApi *VideoModule::loadView(QString *error)
{
    static const NavroVideoViewApi *api = nullptr;
    static QString loadError;
    static std::once_flag once;
    // Concurrent first callers wait here for the one attempt; after a failure, later calls return
    // nullptr with the same stored reason.
    std::call_once(once, [] {
        api = static_cast<const NavroVideoViewApi *>(loadTable(QStringLiteral("video_view"),
            NAVRO_VIDEO_VIEW_MODULE_ENTRY, NAVRO_VIDEO_VIEW_MODULE_VERSION,
            QStringLiteral("video view module"), {}, &loadError));
    });
    if (!api && error)
        *error = loadError;
    return api;
}

} // namespace navro
