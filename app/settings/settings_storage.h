#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace navro::cache {
class ImageDiskStore;
}

namespace navro::platform {
class Paths;
class Preferences;
} // namespace navro::platform

namespace navro::settings {

// The storage side of the settings screen, without its widgets: the download folder (kept in the
// preference download_path, with download_path_chosen marking a folder the user picked), the
// sizes of the application's cache and of the downloaded videos, and clearing either. Every walk
// of a folder runs off the UI thread; changed() follows every change of the figures.
//
// The cache is what the application keeps for itself: its decoded pictures in memory, its own
// cache folder and the picture store's files. Clearing it never touches the shared temporary
// folder, the preference file or any other file of the support folder. The downloads are the
// videos the player saved at the top of the download folder, as the list of saved videos in the
// support folder names them (platform::SavedVideoList): the user's own files there, whatever their
// names, are neither measured nor deleted. Clearing them takes the deleted and vanished ones off
// the list, refuses a missing or linked folder, a root, the home folder and system folders, and
// fails when a file stays.
class SettingsStorage : public QObject
{
    Q_OBJECT
public:
    static constexpr char downloadPathKey[] = "download_path";
    // True when the stored download_path is a folder the user picked ("Change Location"); such a
    // folder is never replaced by the default. Values stored before it existed have no flag.
    static constexpr char downloadPathChosenKey[] = "download_path_chosen";

    struct Environment
    {
        platform::Preferences *preferences = nullptr; // null: the registry's
        platform::Paths *paths = nullptr; // null: the registry's
        // An environment variable (USERPROFILE, OneDrive); null: the process environment.
        std::function<std::optional<QString>(const QString &name)> environmentVariable;
        std::function<QString()> homeFolder; // null: the user's home
        std::function<void()> clearMemoryImages; // null: the kit's picture caches
        std::function<cache::ImageDiskStore *()> imageStore; // null: the application's
        std::chrono::milliseconds settleDelay {800}; // the pause after a clear
        // The Windows rule for the default folder (USERPROFILE\Videos\navro); elsewhere the
        // Videos folder's "navro".
        bool windowsFolders =
#ifdef Q_OS_WIN
            true;
#else
            false;
#endif
    };

    enum class ClearResult { cleared, refused, failed };

    explicit SettingsStorage(QObject *parent = nullptr);
    void setEnvironment(Environment environment)
    {
        m_environment = std::move(environment);
    }

    QString cacheSizeText() const
    {
        return m_cacheSizeText;
    }
    bool isMeasuringCache() const
    {
        return m_measuringCache;
    }
    QString downloadPath() const
    {
        return m_downloadPath;
    }
    QString downloadsSizeText() const
    {
        return m_downloadsSizeText;
    }
    qint64 downloadsBytes() const
    {
        return m_downloadsBytes;
    }

    // The default folder of this user (see Environment::windowsFolders).
    QString defaultDownloadFolder() const;
    // The user's own folders a stored download folder may not lie under (Documents, OneDrive).
    QStringList replacedFolders() const;
    // The folders the cache is made of: the application's cache folder and the picture store's.
    QStringList cacheFolders() const;

    // Reads download_path, replaces it by the default when none is stored or, unless the user
    // picked it, it lies under a replaced folder (storing the default), creates the folder when
    // missing, then measures it.
    QCoro::Task<void> resolveDownloadFolder();
    QCoro::Task<void> refreshDownloadsSize();
    // "Error" when the folders cannot be found.
    QCoro::Task<void> measureCache();
    // Empties the cache, waits the settle delay, measures again. False when something failed.
    QCoro::Task<bool> clearSystemCache();
    // Why the downloads may not be cleared now, or none.
    std::optional<QString> clearDownloadsRefusal() const;
    QCoro::Task<ClearResult> clearDownloads();
    // Stores a folder the user picked (as chosen, marked as the user's so that it is kept where it
    // is; it is not created) and measures it.
    QCoro::Task<bool> setDownloadFolder(QString folder);
    // Tests: takes a folder as the one shown, without storing or creating it.
    void setDownloadFolderForTests(const QString &folder)
    {
        m_downloadPath = folder;
    }

signals:
    void changed();

private:
    platform::Preferences *preferences() const;
    platform::Paths *paths() const;
    std::optional<QString> variable(const QString &name) const;
    QString homeFolder() const;
    cache::ImageDiskStore *imageStore() const;
    // The list of saved videos in the support folder; none when that folder is unknown.
    std::optional<QString> savedVideoListFile() const;

    Environment m_environment;
    QString m_cacheSizeText = QStringLiteral("0.0 MB");
    bool m_measuringCache = false;
    QString m_downloadPath;
    QString m_downloadsSizeText = QStringLiteral("0.0 MB");
    qint64 m_downloadsBytes = 0;
    quint64 m_cacheMeasure = 0;
    quint64 m_downloadsMeasure = 0;
};

} // namespace navro::settings
