/*
 * Asks a question without blocking the caller. The constructor only builds the widgets and ties
 * the two buttons to accept() and reject(); ask() adds lifetime, modality and the action. Since
 * the action hangs on the accepted signal alone, Cancel and Escape both end the dialog without
 * running it.
 */
#include "app/community/confirm_dialog.h"

#include "app/community/discussion_style.h"
#include "app/ui/style_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace navro::community {

ConfirmDialog::ConfirmDialog(
    const QString &title, const QString &text, const QString &confirmLabel, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("confirmDialog"));
    // The first arg() call fills %1 to %3 together, and the radius then takes the %4 that is left.
    // The #confirm selector is more specific than the plain QPushButton rule, so its background
    // wins.
    setStyleSheet(
        QStringLiteral("#confirmDialog { background: %1; }"
                       "QLabel { color: white; }"
                       "QPushButton { border-radius: %4px; padding: 8px 18px; color: white;"
                       " background: %3; border: none; }"
                       "QPushButton#confirm { background: %2; }")
            .arg(ui::style::darkPanelFill.name(), discussion::danger.name(),
                ui::style::css(ui::style::white(20)))
            .arg(ui::style::radiusCard));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);
    auto *heading = new QLabel(title, this);
    // Without this, a text that looks like HTML would be shown as rich text instead of literally.
    heading->setTextFormat(Qt::PlainText);
    QFont f = heading->font();
    f.setPixelSize(18);
    f.setWeight(QFont::Bold);
    heading->setFont(f);
    auto *body = new QLabel(text, this);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_confirm = new QPushButton(confirmLabel, this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(360);
}

// Returns while the question is still open. The dialog deletes itself on closing, so a caller that
// keeps the pointer must guard it.
ConfirmDialog *ConfirmDialog::ask(QWidget *parent, const QString &title, const QString &text,
    const QString &confirmLabel, std::function<void()> onConfirm)
{
    auto *dialog
        = new ConfirmDialog(title, text, confirmLabel, parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog hangs on the window, not on the asking widget, so it can outlive that widget. The
    // guarded pointer then skips an action whose owner is gone.
    QPointer<QWidget> context(parent);
    connect(dialog, &QDialog::accepted, dialog, [context, onConfirm = std::move(onConfirm)] {
        if (context && onConfirm)
            onConfirm();
    });
    dialog->open();
    return dialog;
}

} // namespace navro::community
