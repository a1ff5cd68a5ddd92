/*
 * Draws one avatar choice as a round picture in a ring and keeps the hover flag that, with focus
 * and the checked state, decides its look.
 */
#include "app/profile/preset_avatar_tile.h"

#include "app/ui/style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace navro::profile {

namespace cs = ui::style;

PresetAvatarTile::PresetAvatarTile(const QImage &picture, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_picture(picture)
{
    setCheckable(true);
    setChecked(selected);
    // The form decides what a tap selects: a tap never unchecks the tile by itself.
    setAutoExclusive(false);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Preset avatar"));
    setToolTip(QStringLiteral("Preset avatar"));
}

void PresetAvatarTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The tap area: 12 px rounded corners, lit while hovered or focused.
    if (m_hovered || hasFocus()) {
        // Focus gives the outline and hover the fill, each on its own, so a tile that has both
        // shows both.
        p.setPen(hasFocus() ? QPen(cs::accentLight, cs::focusRingWidth) : Qt::NoPen);
        p.setBrush(cs::white(m_hovered ? 14 : 0));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
    const QRectF picture(
        (width() - pictureSize) / 2.0, (height() - pictureSize) / 2.0, pictureSize, pictureSize);
    if (!m_picture.isNull()) {
        QPainterPath circle;
        circle.addEllipse(picture);
        p.save();
        p.setClipPath(circle);
        const QSizeF source = m_picture.size();
        // The larger ratio makes the picture cover the circle: a 128 by 64 picture gives max(0.5,
        // 1) = 1, so 32 px are cut off at the left and at the right.
        const double scale
            = std::max(picture.width() / source.width(), picture.height() / source.height());
        const QSizeF drawn = source * scale;
        p.drawImage(
            QRectF(picture.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn),
            m_picture);
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(cs::white(20));
        p.drawEllipse(picture);
    }
    const bool selected = isChecked();
    const double ringWidth = selected ? 2.0 : 1.0;
    // 2 px between the picture and the ring.
    const double inset = 2.0 + ringWidth / 2.0;
    // A pen is centred on its path, so half its width is part of the inset. Selected, 2 + 1 = 3
    // puts the ring 2 to 4 px outside the picture, and 64 + 8 fills the 72 px side; otherwise 2.5
    // puts it at 2 to 3 px.
    p.setPen(QPen(selected ? cs::accent : cs::whiteF(0.08), ringWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(picture.adjusted(-inset, -inset, inset, inset));
}

void PresetAvatarTile::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton handles Space by itself; Enter is added here through click(), so it sends
    // the same signals.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PresetAvatarTile::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PresetAvatarTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace navro::profile
