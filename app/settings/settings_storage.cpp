/*
 * Finds, measures, changes and empties the download folder and the application's cache, handing
 * the slow disk work to a worker thread. The private accessors at the top choose between a
 * replacement in m_environment and the real preferences, paths and variables, and the methods
 * below build on them. Each coroutine holds a QPointer to its object and tests it after a wait
 * before touching members again, since the object may be destroyed meanwhile. Two counters, one
 * per size, let a newer measurement win over an older one still running. resolveDownloadFolder()
 * or setDownloadFolder() must have set m_downloadPath before the downloads are measured or
 * cleared.
 */
#include "app/settings/settings_storage.h"

#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/core/common/log.h"
#include "app/core/common/worker_thread.h"
#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/saved_video_list.h"
#include "app/settings/storage_rules.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QPixmapCache>
#include <QPointer>

namespace navro::settings {

namespace {

constexpr const char *logPrefix = "[Settings] ";

QString downloadPathKeyText()
{
    return QString::fromLatin1(SettingsStorage::downloadPathKey);
}

QString downloadPathChosenKeyText()
{
    return QString::fromLatin1(SettingsStorage::downloadPathChosenKey);
}

} // namespace

SettingsStorage::SettingsStorage(QObject *parent)
    : QObject(parent)
{ }

// The pointer is borrowed in both cases; nothing here deletes it.
platform::Preferences *SettingsStorage::preferences() const
{
    if (m_environment.preferences)
        return m_environment.preferences;
    return &platform::registry().preferences();
}

platform::Paths *SettingsStorage::paths() const
{
    if (m_environment.paths)
        return m_environment.paths;
    return &platform::registry().paths();
}

// A variable that is set but empty comes back from the process environment as an empty string, not
// as none. replacedFolders() therefore tests for both.
std::optional<QString> SettingsStorage::variable(const QString &name) const
{
    if (m_environment.environmentVariable)
        return m_environment.environmentVariable(name);
    if (!qEnvironmentVariableIsSet(name.toLatin1().constData()))
        return std::nullopt;
    return qEnvironmentVariable(name.toLatin1().constData());
}

QString SettingsStorage::homeFolder() const
{
    return m_environment.homeFolder ? m_environment.homeFolder() : QDir::homePath();
}

cache::ImageDiskStore *SettingsStorage::imageStore() const
{
    return m_environment.imageStore ? m_environment.imageStore()
                                    : cache::ImageDiskStore::instance();
}

// Turns a failing lookup into none, so callers need no try block of their own:
// refreshDownloadsSize() then reports 0 bytes and clearDownloads() deletes nothing.
std::optional<QString> SettingsStorage::savedVideoListFile() const
{
    try {
        return platform::SavedVideoList::filePathIn(*paths());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Outside the Windows rule, a Videos folder that is unknown or whose lookup throws falls back to
// the home folder: /home/u gives /home/u/Videos/navro.
QString SettingsStorage::defaultDownloadFolder() const
{
    if (m_environment.windowsFolders)
        return windowsDefaultDownloadFolder(variable(QStringLiteral("USERPROFILE")));
    std::optional<QString> videos;
    try {
        videos = paths()->videosDir();
    } catch (const std::exception &) { }
    return videos ? QDir(*videos).filePath(QStringLiteral("navro"))
                  : QDir(homeFolder()).filePath(QStringLiteral("Videos/navro"));
}

// Each source is optional: a failed Documents lookup or an unset variable only leaves its entry
// out. The same folder may be listed twice, for example through OneDrive and again through
// USERPROFILE.
QStringList SettingsStorage::replacedFolders() const
{
    QStringList folders;
    try {
        if (const auto documents = paths()->documentsDir())
            folders.append(*documents);
    } catch (const std::exception &) { }
    for (const char *name : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"}) {
        const auto value = variable(QString::fromLatin1(name));
        if (value && !value->isEmpty())
            folders.append(*value);
    }
    if (m_environment.windowsFolders) {
        const auto profile = variable(QStringLiteral("USERPROFILE"));
        if (profile && !profile->isEmpty()) {
            folders.append(*profile + QStringLiteral("\\Documents"));
            folders.append(*profile + QStringLiteral("\\OneDrive"));
        }
    } else {
        folders.append(QDir(homeFolder()).filePath(QStringLiteral("OneDrive")));
    }
    return folders;
}

// Throws when the application's own folder is unknown, so call it inside a try block as
// measureCache() and clearSystemCache() do. A null picture store is no error; its folder is just
// left out.
QStringList SettingsStorage::cacheFolders() const
{
    QStringList folders;
    const std::optional<QString> own = paths()->applicationTemporaryDir();
    if (!own)
        throw std::runtime_error("the application's cache folder is unknown");
    folders.append(*own);
    if (cache::ImageDiskStore *store = imageStore())
        folders.append(store->filesFolder());
    return folders;
}

QCoro::Task<void> SettingsStorage::resolveDownloadFolder()
{
    QPointer<SettingsStorage> self(this);
    QString folder;
    try {
        platform::Preferences *store = preferences();
        const std::optional<QString> stored = store->getString(downloadPathKeyText());
        // A missing mark and a stored false both count as not picked.
        const bool picked = store->getBool(downloadPathChosenKeyText()) == std::optional(true);
        // The else branch dereferences stored, so shouldReplaceDownloadFolder() has to answer true
        // when nothing is stored, whatever the mark says.
        if (shouldReplaceDownloadFolder(stored, replacedFolders(), picked)) {
            folder = defaultDownloadFolder();
            store->setString(downloadPathKeyText(), folder);
            // The default is not the user's pick. With the mark left in place, this path would
            // later count as picked.
            store->remove(downloadPathChosenKeyText());
        } else {
            folder = *stored;
        }
    } catch (const std::exception &error) {
        // m_downloadPath keeps its earlier value here and changed() is not emitted.
        navro::log(
            logPrefix, QStringLiteral("download folder: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    // Listeners learn the new path before the disk is touched, so until the measurement ends they
    // see it beside the previous size.
    m_downloadPath = folder;
    emit changed();
    // A folder that cannot be created is left as it is.
    std::function<bool()> create = [folder] { return QDir().mkpath(folder); };
    co_await onWorkerThread<bool>(std::move(create));
    if (!self)
        co_return;
    co_await refreshDownloadsSize();
}

// The folder and the list's path are copied before the wait, so the worker uses no member of this
// object. Of two overlapping calls numbered 1 and 2, the first finds the counter at 2 when it
// resumes and drops its result, even if it finishes last.
QCoro::Task<void> SettingsStorage::refreshDownloadsSize()
{
    QPointer<SettingsStorage> self(this);
    const QString folder = m_downloadPath;
    const quint64 measure = ++m_downloadsMeasure;
    const std::optional<QString> listFile = savedVideoListFile();
    std::function<qint64()> sizeOfVideos = [folder, listFile] {
        if (!listFile)
            return qint64(0);
        return savedVideosSize(folder, platform::SavedVideoList(*listFile).videos());
    };
    const qint64 size = co_await onWorkerThread<qint64>(std::move(sizeOfVideos));
    if (!self || measure != m_downloadsMeasure)
        co_return;
    m_downloadsBytes = size;
    m_downloadsSizeText = formatByteSize(size);
    emit changed();
}

QCoro::Task<void> SettingsStorage::measureCache()
{
    QPointer<SettingsStorage> self(this);
    const quint64 measure = ++m_cacheMeasure;
    m_measuringCache = true;
    emit changed();
    QStringList folders;
    try {
        folders = cacheFolders();
    } catch (const std::exception &) {
        // The counter has already moved on, so an older measurement still running cannot overwrite
        // this text.
        m_cacheSizeText = QStringLiteral("Error");
        m_measuringCache = false;
        emit changed();
        co_return;
    }
    std::function<qint64()> sum = [folders] {
        qint64 total = 0;
        for (const QString &folder : folders)
            total += directorySize(folder);
        return total;
    };
    const qint64 total = co_await onWorkerThread<qint64>(std::move(sum));
    // An overtaken run leaves m_measuringCache true on purpose: the newer run is still going and
    // resets it.
    if (!self || measure != m_cacheMeasure)
        co_return;
    m_cacheSizeText = formatByteSize(total);
    m_measuringCache = false;
    emit changed();
}

// Drops the pictures in memory first, then the store's index, and last the files on the worker.
// False can therefore also mean that only the first steps were done.
QCoro::Task<bool> SettingsStorage::clearSystemCache()
{
    QPointer<SettingsStorage> self(this);
    QStringList folders;
    try {
        if (m_environment.clearMemoryImages) {
            m_environment.clearMemoryImages();
        } else {
            cache::ImageMemoryCache::instance().clear();
            QPixmapCache::clear();
        }
        folders = cacheFolders();
        if (cache::ImageDiskStore *store = imageStore())
            store->clearIndex();
    } catch (const std::exception &error) {
        navro::log(logPrefix, QStringLiteral("clear cache: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
    // One folder with leftovers does not stop the next. Outcomes of 10 deleted and 1 remaining,
    // then 5 and 0, add up to 15 and 1.
    std::function<ClearOutcome()> clear = [folders] {
        ClearOutcome all;
        for (const QString &folder : folders) {
            const ClearOutcome one = deleteFolderContents(folder);
            all.deleted += one.deleted;
            all.remaining += one.remaining;
        }
        return all;
    };
    const ClearOutcome outcome = co_await onWorkerThread<ClearOutcome>(std::move(clear));
    if (!self)
        co_return false;
    // Suspends only this coroutine; the event loop keeps running and the old size stays visible
    // during the pause.
    co_await QCoro::sleepFor(m_environment.settleDelay);
    if (!self)
        co_return false;
    co_await measureCache();
    if (!self)
        co_return false;
    if (!outcome.ok())
        navro::log(logPrefix, QStringLiteral("%1 cache entries stayed").arg(outcome.remaining));
    // The deletion decides the result, not the new size, which may already include files written
    // since.
    co_return outcome.ok();
}

std::optional<QString> SettingsStorage::clearDownloadsRefusal() const
{
    // The settings:: prefix is needed: the bare name would find this method, which takes no
    // arguments, instead of the free function.
    return settings::clearDownloadsRefusal(m_downloadPath, homeFolder(), systemFolders());
}

QCoro::Task<SettingsStorage::ClearResult> SettingsStorage::clearDownloads()
{
    QPointer<SettingsStorage> self(this);
    // Checked here even if the caller has asked before, because the folder may have changed since.
    // No wait lies between this check and the copy of the path, so the folder checked is the
    // folder cleared.
    if (clearDownloadsRefusal())
        co_return ClearResult::refused;
    const QString folder = m_downloadPath;
    const std::optional<QString> listFile = savedVideoListFile();
    std::function<ClearOutcome()> clear = [folder, listFile] {
        if (!listFile)
            return ClearOutcome();
        const platform::SavedVideoList list(*listFile);
        QStringList deleted;
        const ClearOutcome outcome = deleteSavedVideos(folder, list.videos(), &deleted);
        // Only what deleteSavedVideos() reported is taken off, so a video whose file stayed
        // remains listed for the next attempt.
        list.drop(deleted);
        return outcome;
    };
    const ClearOutcome outcome = co_await onWorkerThread<ClearOutcome>(std::move(clear));
    // Here failed only means that the object is gone; the files may well have been deleted.
    if (!self)
        co_return ClearResult::failed;
    co_await QCoro::sleepFor(m_environment.settleDelay);
    if (!self)
        co_return ClearResult::failed;
    co_await refreshDownloadsSize();
    if (!self)
        co_return ClearResult::failed;
    co_return outcome.ok() ? ClearResult::cleared : ClearResult::failed;
}

// The folder is taken by value because a reference could dangle once the coroutine is suspended.
QCoro::Task<bool> SettingsStorage::setDownloadFolder(QString folder)
{
    QPointer<SettingsStorage> self(this);
    try {
        platform::Preferences *store = preferences();
        // Both old values are read before the first write. None is kept apart from a value, so
        // undoing removes a key that did not exist instead of storing an empty one.
        const std::optional<bool> wasChosen = store->getBool(downloadPathChosenKeyText());
        const std::optional<QString> oldFolder = store->getString(downloadPathKeyText());
        // The mark goes first: a folder stored without it could be replaced by the default.
        if (!store->setBool(downloadPathChosenKeyText(), true)
            || !store->setString(downloadPathKeyText(), folder)) {
            // Not stored: everything goes back as it was, so that the old folder is not left
            // marked as picked (and the new one not shown as chosen until the next start).
            if (wasChosen)
                store->setBool(downloadPathChosenKeyText(), *wasChosen);
            else
                store->remove(downloadPathChosenKeyText());
            if (oldFolder)
                store->setString(downloadPathKeyText(), *oldFolder);
            else
                store->remove(downloadPathKeyText());
            co_return false;
        }
    } catch (const std::exception &) {
        co_return false;
    }
    // Reached only when both writes succeeded, so the path shown matches the stored one.
    m_downloadPath = folder;
    emit changed();
    co_await refreshDownloadsSize();
    // The choice is already stored at this point; false only tells that the object was destroyed
    // during the measurement.
    co_return bool(self);
}

} // namespace navro::settings
