#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace navro {
class PlaybackSettingsService;
}

namespace navro::ui {
class OverlayDialog;
}

namespace navro::settings {

class SettingsStorage;

// A plain-text label of the settings pages in `colour` at `size` px (and `weight`, 0 for the
// default), wrapping its words when `wrap`.
QLabel *settingsLabel(
    const QString &text, const QColor &colour, double size, int weight = 0, bool wrap = false);

// One choice of the language and speed dialogs: a filled check mark and a medium-weight label
// when selected, an empty circle otherwise; a caption at the right end or, for a choice that is
// "coming soon", under a dimmed label (such a choice takes no click and no focus).
class OptionRow : public QAbstractButton
{
    Q_OBJECT
public:
    OptionRow(const QString &label, bool selected, const QString &caption, bool comingSoon,
        QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    bool isComingSoon() const { return m_comingSoon; }
    QString caption() const { return m_caption; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_selected;
    QString m_caption;
    bool m_comingSoon;
    bool m_hovered = false;
};

// "Select Language": English, Sinhala and Tamil (the last two coming soon). Choosing English
// calls `onChoose` and closes. A click outside closes it.
ui::OverlayDialog *openLanguageDialog(
    QWidget *context, const QString &current, std::function<void(const QString &)> onChoose);

// "Default Speed": the six speeds, the current one checked, 1.0 captioned "Normal". A choice is
// handed to the playback settings (which store it only when it differs), then the dialog closes.
ui::OverlayDialog *openSpeedDialog(QWidget *context, PlaybackSettingsService &playback);

// A dialog with a spinner and a text that neither a click outside nor Escape closes; the caller
// closes it.
ui::OverlayDialog *openProgressDialog(QWidget *context, const QString &text);

// "Storage & Downloads": the download folder with "Change Location", the cache and the
// downloads' sizes (kept current while it is open) and Cancel, Clear Cache and Clear Downloads.
class StorageDialog : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> changeLocation;
        std::function<void()> clearCache; // run after the dialog has closed
        std::function<void()> clearDownloads; // run after the dialog has closed
    };

    StorageDialog(SettingsStorage &storage, Actions actions, QWidget *parent = nullptr);
    static ui::OverlayDialog *open(QWidget *context, SettingsStorage &storage, Actions actions);

    void refresh();
    QString pathText() const;
    QString cacheText() const;
    QString downloadsText() const;
    QPushButton *button(const QString &label) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeThen(std::function<void()> action);

    QPointer<SettingsStorage> m_storage;
    Actions m_actions;
    QLabel *m_path = nullptr;
    QLabel *m_cache = nullptr;
    QLabel *m_downloads = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace navro::settings
