#include "app/community/confirm_dialog.h"

#include "app/community/community_style.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace navro::community {

namespace cs = community::style;

ConfirmDialog::ConfirmDialog(const QString &title, const QString &text, const QString &cancelLabel,
    const QString &confirmLabel, QColor confirmColour, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setFixedWidth(400);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    auto *heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 600;"));
    auto *body = new QLabel(text, this);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: rgba(255,255,255,166); font-size: 13px;"));
    column->addWidget(heading);
    column->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(cancelLabel, this);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: #B3B3B3; background: transparent; "
                                         "border: none; padding: 8px 14px; font-size: 13px; }"));
    auto *confirm = new QPushButton(confirmLabel, this);
    confirm->setObjectName(QStringLiteral("confirmAccept"));
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                       "border-radius: 8px; padding: 8px 16px; font-size: 13px; "
                       "font-weight: 600; }")
            .arg(confirmColour.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addSpacing(8);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

void ConfirmDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(cs::white(20), 1));
    painter.setBrush(cs::menuFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

QCoro::Task<bool> ConfirmDialog::ask(QWidget *parent, QString title, QString text,
    QString cancelLabel, QString confirmLabel, QColor confirmColour)
{
    QPointer<ConfirmDialog> dialog
        = new ConfirmDialog(title, text, cancelLabel, confirmLabel, confirmColour, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const auto result = co_await qCoro(dialog.data(), &QDialog::finished);
    co_return result == QDialog::Accepted;
}

} // namespace navro::community
