/*
 * Stacks an icon, a message and a retry button in a centred column on a filled, rounded box of
 * fixed height. A click on the button runs the callback given at construction; the box itself
 * keeps no loading state.
 */
#include "app/manga/reader_page_failure_box.h"

#include "app/manga/manga_style.h"
#include "app/ui/icon_set.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace navro {

namespace ms = manga::style;

ReaderPageFailureBox::ReaderPageFailureBox(
    int pageNumber, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_text(QStringLiteral("Failed to load page ") + QString::number(pageNumber))
{
    setFixedHeight(ms::readerFailureBoxHeight);
    // A plain QWidget subclass paints no style sheet background without this.
    setAttribute(Qt::WA_StyledBackground);
    // The name in the selector keeps the fill and rounding off the child labels.
    setObjectName(QStringLiteral("readerPageFailure"));
    setStyleSheet(QStringLiteral("#readerPageFailure { background: %1; border-radius: %2px; }")
                      .arg(ms::readerFailureFill.name())
                      .arg(ui::style::radiusPanel));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(12);
    auto *icon = new QLabel(this);
    // Rendered for the screen's pixel ratio at the time the box is made.
    icon->setPixmap(ui::IconSet::pixmap(
        QStringLiteral("broken_image"), 48, ms::whiteF(0.45), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(m_text, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(ui::style::textStyleSheet(ms::readerFailureText, ui::style::textLarge));
    auto *retry = new QPushButton(QStringLiteral("Retry"), this);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setAutoDefault(true); // Tab reaches it; Enter presses it as Space does
    retry->setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: white; border: none; border-radius: %3px;"
        " padding: 8px 22px; font-weight: 600; }"
        "QPushButton:hover { background: %2; }")
                             .arg(ms::accent.name(), ms::accent.lighter(115).name())
                             .arg(ui::style::radiusCard));
    // The callback is moved into the connection and lives as long as it does. Calling an empty
    // std::function would throw, hence the test.
    connect(retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
    m_retry = retry;
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
}

QString ReaderPageFailureBox::text() const
{
    return m_text;
}

} // namespace navro
