/*
 * Paints and drives a flat icon button whose look is fixed at construction, while its icon, icon
 * colour and opacity can change later and schedule a repaint. Painting goes from background to
 * border, icon and focus ring, all under one opacity. Enter is turned into a click, and arrow keys
 * are left for the parent widgets.
 */
#include "app/playback/player_icon_button.h"

#include "app/ui/style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace navro::playback {

PlayerIconButton::PlayerIconButton(QString icon, Look look, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_look(look)
{
    setFixedSize(look.size, look.size);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint the button when the pointer enters or leaves, which the hover fill in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
}

void PlayerIconButton::setIcon(QString icon)
{
    m_icon = icon;
    update();
}

void PlayerIconButton::setIconColour(const QColor &colour)
{
    m_iconColour = colour;
    update();
}

void PlayerIconButton::setContentOpacity(double opacity)
{
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

void PlayerIconButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && isEnabled()) {
        animateClick();
        return;
    }
    // The arrows are the player's (seeking, volume), not a way between buttons: they go on to
    // the screen.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        event->ignore();
        return;
    default:
        break;
    }
    QAbstractButton::keyPressEvent(event);
}

void PlayerIconButton::paintEvent(QPaintEvent *)
{
    // At zero opacity nothing is drawn, but this does not hide the widget, so it can still be
    // clicked.
    if (m_opacity <= 0.0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // Half a pixel in on each side, so that the one-pixel border falls inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    if (m_look.radius < 0)
        path.addEllipse(box);
    else
        path.addRoundedRect(box, m_look.radius, m_look.radius);
    QColor fill = m_look.fill;
    // A fully transparent fill has nothing to lighten, so hovering uses the hairline colour
    // instead.
    if (underMouse() && isEnabled())
        fill = fill.alpha() ? fill.lighter(130) : ui::style::hairline;
    p.fillPath(path, fill);
    if (m_look.border.alpha()) {
        p.setPen(QPen(m_look.border, 1));
        p.drawPath(path);
    }
    // Centres the icon: size 40 and iconSize 24 leave an inset of 8 on each side.
    const double inset = (m_look.size - m_look.iconSize) / 2.0;
    ui::IconSet::paint(
        p, m_icon, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_iconColour);
    if (hasFocus()) {
        const double ring = ui::style::focusRingWidth;
        // The ring is stroked centred on its path, so moving in by half its width keeps it from
        // being clipped.
        const QRectF inner = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
        QPainterPath outline;
        if (m_look.radius < 0)
            outline.addEllipse(inner);
        else
            outline.addRoundedRect(inner, m_look.radius, m_look.radius);
        p.setPen(QPen(ui::style::accentLight, ring));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }
}

} // namespace navro::playback
