#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDialog>

namespace navro::community {

// A small modal question on the dark panel (#1A1A22, radius 16): a title, a text, a grey
// cancelling button and a coloured confirming one. Closing it any other way counts as no.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &text, const QString &cancelLabel,
        const QString &confirmLabel, QColor confirmColour, QWidget *parent = nullptr);

    // Shows the dialog over `parent` and completes with the answer.
    static QCoro::Task<bool> ask(QWidget *parent, QString title, QString text, QString cancelLabel,
        QString confirmLabel, QColor confirmColour);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace navro::community
