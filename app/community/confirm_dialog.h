#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

namespace navro::community {

// A small modal question with "Cancel" and a red confirming button; the action runs after the
// dialog has closed.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &text, const QString &confirmLabel,
        QWidget *parent = nullptr);

    // Opens a dialog over `parent` (window-modal, not blocking) that runs `onConfirm` when
    // confirmed.
    static ConfirmDialog *ask(QWidget *parent, const QString &title, const QString &text,
        const QString &confirmLabel, std::function<void()> onConfirm);

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QPushButton *m_confirm;
    QPushButton *m_cancel;
};

} // namespace navro::community
