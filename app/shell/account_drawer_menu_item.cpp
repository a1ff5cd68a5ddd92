#include "app/shell/account_drawer_menu_item.h"

#include "app/ui/style.h"
#include "app/ui/text_style.h"
#include "app/ui/tween.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace navro::shell {

AccountDrawerMenuItem::AccountDrawerMenuItem(QString icon, const QString &title,
    const QString &subtitle, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_onTap(std::move(onTap))
{
    setFixedHeight(52);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    m_hover = new ui::Tween(
        0.0, ui::style::drawerItemHoverMs, QEasingCurve::Linear, this, [this] { update(); });
}

void AccountDrawerMenuItem::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0);
    update();
}

void AccountDrawerMenuItem::click()
{
    if (m_onTap)
        m_onTap();
}

void AccountDrawerMenuItem::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void AccountDrawerMenuItem::leaveEvent(QEvent *)
{
    setHovered(false);
}

void AccountDrawerMenuItem::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AccountDrawerMenuItem::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void AccountDrawerMenuItem::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void AccountDrawerMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void AccountDrawerMenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The row sits 10 px in from the card's sides, 2 px of space above and below.
    const QRectF row = QRectF(rect()).adjusted(10, 2, -10, -2);
    const double hover = m_hover->value();
    if (hover > 0.0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::style::whiteF(0.05 * hover));
        painter.drawRoundedRect(row, ui::style::radiusControl, ui::style::radiusControl);
    }
    if (hasFocus()) {
        const double inset = ui::style::focusRingWidth / 2;
        painter.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(row.adjusted(inset, inset, -inset, -inset),
            ui::style::radiusControl, ui::style::radiusControl);
    }
    const QRectF content = row.adjusted(10, 8, -10, -8);
    const QRectF iconBox(content.left(), content.center().y() - 16, 32, 32);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        m_hovered ? ui::style::withAlphaF(ui::style::accent, 0.18) : ui::style::raisedFill);
    painter.drawRoundedRect(iconBox, ui::style::radiusCard, ui::style::radiusCard);
    const QRectF glyph(iconBox.center().x() - 8.5, iconBox.center().y() - 8.5, 17, 17);
    ui::IconSet::paint(
        painter, m_icon, glyph, m_hovered ? ui::style::accent : ui::style::whiteF(0.60));

    const double textLeft = iconBox.right() + 12;
    const double chevronSize = 15;
    const QRectF chevron(content.right() - chevronSize, content.center().y() - chevronSize / 2,
        chevronSize, chevronSize);
    const double textWidth = chevron.left() - 6 - textLeft;

    QFont titleFont = font();
    titleFont.setPixelSize(ui::style::textBody);
    titleFont.setWeight(QFont::Medium);
    QFont subtitleFont = font();
    subtitleFont.setPointSizeF(ui::text::drawerSubtitle.size);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const double blockHeight = titleMetrics.height() + 1 + subtitleMetrics.height();
    const double top = content.center().y() - blockHeight / 2;

    painter.setFont(titleFont);
    painter.setPen(m_hovered ? ui::style::primaryText : ui::style::whiteF(0.85));
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(ui::style::whiteF(0.45));
    painter.drawText(
        QRectF(textLeft, top + titleMetrics.height() + 1, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, textWidth));
    ui::IconSet::paint(painter, QStringLiteral("chevron_right"), chevron,
        m_hovered ? ui::style::whiteF(0.7) : ui::style::whiteF(0.3));
}

} // namespace navro::shell
