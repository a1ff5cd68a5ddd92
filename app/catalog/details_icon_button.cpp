/*
 * Paints an outlined icon button with an optional count badge and turns clicks and keys into one
 * callback. The mouse and keyboard handlers both end in trigger(), and hover or count changes only
 * store state and ask for a repaint. The geometry hangs together: sizeHint() keeps room for the
 * badge, squareRect() places the square within it, and both the focus ring and the painting start
 * from that square.
 */
#include "app/catalog/details_icon_button.h"

#include "app/catalog/details_style.h"
#include "app/ui/focus_ring.h"
#include "app/ui/style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace st = details::style;

DetailsIconButton::DetailsIconButton(
    QString icon, const QString &tooltip, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_onTap(std::move(onTap))
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The kit's ring round the square (not the badge's room) shows which one has the focus.
    auto *ring = new ui::FocusRing(this, st::iconButtonRadius);
    ring->setRingRect(squareRect());
}

void DetailsIconButton::setBadgeCount(int count)
{
    m_badge = count;
    update();
}

void DetailsIconButton::trigger()
{
    // An empty callback is allowed and makes the button do nothing.
    if (m_onTap)
        m_onTap();
}

QSize DetailsIconButton::sizeHint() const
{
    // Room above and to the right for the badge, and as much below, so that the square is the
    // middle of the button and lines up with the controls beside it.
    return {st::iconButtonSize + st::badgeOverlap, st::iconButtonSize + 2 * st::badgeOverlap};
}

QRect DetailsIconButton::squareRect() const
{
    // With a size of 44 and an overlap of 6 the button is 50 x 56 and the square covers y 6 to 50.
    return QRect(0, st::badgeOverlap, st::iconButtonSize, st::iconButtonSize);
}

void DetailsIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = QRectF(squareRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(st::whiteF(m_hovered ? 0.3 : 0.15), 1.0));
    painter.setBrush(m_hovered ? st::whiteF(0.08) : QColor(Qt::transparent));
    painter.drawRoundedRect(square, st::iconButtonRadius, st::iconButtonRadius);
    const double glyph = st::iconButtonGlyph;
    ui::IconSet::paint(painter, m_icon,
        QRectF(square.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)),
        ui::style::white(255));
    // Zero and negative counts draw no badge.
    if (m_badge <= 0)
        return;
    QFont font = this->font();
    font.setPointSizeF(st::badgeFontPt);
    font.setBold(true);
    painter.setFont(font);
    const QString text = QString::number(m_badge);
    // A short number keeps the badge a circle of 18; a text 14 wide stretches it to 22, a pill
    // with the same round ends.
    const int width = std::max(st::badgeSize, QFontMetrics(font).horizontalAdvance(text) + 8);
    // The right edge stays put at 43.5 + 6 = 49.5, just inside the widget, so wider numbers grow
    // to the left.
    const QRectF badge(square.right() + st::badgeOverlap - width, 0, width, st::badgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(st::accent);
    painter.drawRoundedRect(badge, st::badgeSize / 2.0, st::badgeSize / 2.0);
    painter.setPen(ui::style::primaryText);
    painter.drawText(badge, Qt::AlignCenter, text);
}

void DetailsIconButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void DetailsIconButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void DetailsIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the button cancels the click. The room round the square counts as inside.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        trigger();
}

void DetailsIconButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space) {
        trigger();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent.
    QWidget::keyPressEvent(event);
}

} // namespace navro
