#include "app/ui/file_chooser.h"

#include "app/core/common/signal_wait.h"
#include "app/ui/stock_widget_theme.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace navro::ui {

namespace {

// The folder to open in: the one asked for, or where it does not exist (a fresh account has no
// Pictures folder) the nearest folder above it that does.
QString existingFolder(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            return QString();
        path = up;
    }
    return path;
}

} // namespace

QFileDialog *FileChooser::create(QWidget *parent, const Options &options)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, options.title,
        existingFolder(options.directory), options.nameFilter);
    dialog->setObjectName(QStringLiteral("fileChooser"));
    // The system's chooser would bring its own (often light) look; Qt's follows the theme.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(options.mode);
    if (options.mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    // Dark also where the application's theme was not given to the whole program.
    dialog->setPalette(StockWidgetTheme::palette());
    dialog->setStyleSheet(StockWidgetTheme::styleSheet());
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

QCoro::Task<QStringList> FileChooser::choose(QWidget *parent, Options options)
{
    QPointer<QFileDialog> dialog = create(parent, options);
    // Deleted only after its answer was read; the wait ends also when it goes away unanswered
    // (its window destroyed under it).
    dialog->open();
    co_await untilSignal(dialog.data(), &QFileDialog::finished);
    const bool accepted = dialog && dialog->result() == QDialog::Accepted;
    const QStringList chosen = accepted ? dialog->selectedFiles() : QStringList();
    if (dialog)
        dialog->deleteLater();
    co_return chosen;
}

} // namespace navro::ui
