#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace navro {
class PlaybackSettingsService;
}

namespace navro::ui {
class OverlayDialog;
class Route;
} // namespace navro::ui

namespace navro::settings {

class SettingsRow;
class SettingsStorage;
class SettingsSwitchTile;
class SettingsTile;

// The settings page: the display language (only English can be chosen), storage and cache (the
// "Storage & Downloads" dialog), the "Download While Streaming" switch shown as coming soon, the
// playback defaults (only once the playback settings have loaded) and the links to the privacy
// policy, the terms and help. It talks to no server. Escape goes back.
class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    // Where the page's links lead and how a folder is picked.
    struct Links
    {
        std::function<ui::Route *()> privacyPolicy;
        std::function<ui::Route *()> terms;
        std::function<ui::Route *()> help;
    };
    // Asks the user for a folder; none when the user cancels.
    using FolderPicker = std::function<QCoro::Task<std::optional<QString>>(QWidget *parent)>;

    SettingsScreen(PlaybackSettingsService &playback, Links links, QWidget *parent = nullptr,
        std::function<void(SettingsStorage &)> setUpStorage = {});
    ~SettingsScreen() override;

    // The folder picker of every settings page (the system's folder dialog unless replaced).
    static void setFolderPicker(FolderPicker picker);

    QString languageName() const { return m_languageName; }
    SettingsStorage &storage() const { return *m_storage; }
    bool showsPlayback() const;
    // A row by its title, nullptr when not shown.
    SettingsRow *row(const QString &title) const;
    // The trailing text of a row ("English", a size, "1.0x"; empty while a spinner shows).
    QString trailingText(const QString &title) const;

    void showLanguageDialog();
    void showSpeedDialog();
    void showStorageDialog();
    QCoro::Task<void> changeDownloadFolder();
    QCoro::Task<void> clearSystemCache();
    // Asks first (naming the folder and the size), then clears.
    void askClearDownloads();
    QCoro::Task<void> clearDownloads();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<PlaybackSettingsService> m_playback;
    Links m_links;
    SettingsStorage *m_storage;
    QString m_languageName = QStringLiteral("English");
    QVBoxLayout *m_list = nullptr;
    SettingsTile *m_language = nullptr;
    SettingsTile *m_cache = nullptr;
    QWidget *m_playbackSection = nullptr;
    SettingsSwitchTile *m_resume = nullptr;
    SettingsSwitchTile *m_autoNext = nullptr;
    SettingsTile *m_speed = nullptr;
    QPointer<ui::OverlayDialog> m_storageDialog;
    bool m_shownMeasuring = false;
};

} // namespace navro::settings
