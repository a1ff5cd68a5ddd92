#pragma once

#include "app/update/update_dialog_rules.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace navro::ui {
class OverlayDialog;
}

namespace navro {

class UpdateGlyphLabel;
class UpdateService;

// The update dialog: the release it was given (version, notes, size) over the live state of the
// update service, which it follows on every change: the offer, the download's progress, the
// installation, the end and any error, each with its buttons (updateDialogLook). It is the kit's
// overlay dialog, 520 wide. A critical release's dialog refuses Escape and clicks outside it.
class UpdateDialog : public QWidget
{
    Q_OBJECT
public:
    struct Arguments
    {
        QString versionName;
        std::optional<QString> changelog;
        bool isCritical = false;
        std::optional<QString> sizeText;
        // When given, the dialog hands its release to the service as it opens.
        std::optional<QString> downloadUrl;
        std::optional<QString> fileHash;
        std::optional<qint64> releaseId;
        // What closing does instead of closing the dialog itself.
        std::function<void()> onClose;
    };

    static constexpr int panelWidth = 520;

    UpdateDialog(UpdateService &service, Arguments arguments, QWidget *parent = nullptr);

    // Opens the dialog over context's window. `tapOutsideCloses`: a click outside closes it (never
    // for a critical release). Returns the overlay, nullptr without a window.
    static ui::OverlayDialog *open(QWidget *context, UpdateService &service, Arguments arguments,
        bool tapOutsideCloses = true);

    // Runs onClose when given, else closes the dialog.
    void close();
    // Cancels a running download (UpdateService::resetDownload), then closes.
    void cancel();

    UpdateDialogLook look() const { return m_look; }
    const Arguments &arguments() const { return m_arguments; }
    QPushButton *button(UpdateDialogButton button) const;
    QPushButton *closeCross() const { return m_closeCross; }
    QString titleText() const;
    // The texts of the body as shown (for tests).
    QStringList bodyTexts() const;

private:
    void handOverRelease();
    void refresh();
    void rebuildBody();
    void rebuildButtons();
    void press(UpdateDialogButton button);
    QWidget *makeReleaseNotes();

    QPointer<UpdateService> m_service;
    Arguments m_arguments;
    UpdateDialogLook m_look;
    bool m_built = false;
    UpdateGlyphLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_required = nullptr;
    QPushButton *m_closeCross = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QList<QPair<UpdateDialogButton, QPushButton *>> m_buttons;
    QLabel *m_percent = nullptr;
    QWidget *m_bar = nullptr;
};

} // namespace navro
