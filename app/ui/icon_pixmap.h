#pragma once

// Draws a square icon into a transparent pixmap made for a device pixel ratio. The paint function
// gets the painter and the icon's box in device-independent pixels (0, 0, size, size).

#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QtGlobal>

namespace navro::ui {

template<typename Paint> QPixmap iconPixmap(int size, qreal devicePixelRatio, Paint &&paint)
{
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size));
    return pixmap;
}

} // namespace navro::ui
