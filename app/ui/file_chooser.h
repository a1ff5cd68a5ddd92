#pragma once

#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

namespace navro::ui {

// The file dialog of what the user picks from disk (a photo, a picture, a folder): Qt's own
// dialog in the application's dark theme rather than the system's chooser, window-modal over the
// window it opens from, and waited for without a nested event loop.
class FileChooser
{
public:
    struct Options
    {
        QString title;
        QString directory; // empty: the dialog's own start folder
        QString nameFilter; // for example "Images (*.png *.jpg)"; empty: every file
        QFileDialog::FileMode mode = QFileDialog::ExistingFile; // Directory: folders only
    };

    // The dialog, built but not yet shown (named "fileChooser"), parented to parent's window.
    static QFileDialog *create(QWidget *parent, const Options &options);
    // Opens the dialog and waits for the answer: the chosen paths; none when the user cancels or
    // the window goes away first.
    static QCoro::Task<QStringList> choose(QWidget *parent, Options options);
};

} // namespace navro::ui
