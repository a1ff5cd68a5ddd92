#include "app/community/card_panel_painter.h"

#include <QPainter>
#include <cmath>

namespace navro::community {

CardPanelPainter::CardPanelPainter(const ui::BoxDecoration &decoration)
    : m_decoration(decoration)
{
    // Every curve of the box and of its shadow layers (each grown by up to half the blur and
    // shifted by the offset) lies within this distance of the corners.
    const double reach = decoration.radius + decoration.shadowBlur
        + std::max(std::abs(decoration.shadowOffset.x()), std::abs(decoration.shadowOffset.y()));
    m_margin = int(std::ceil(reach)) + 2;
}

void CardPanelPainter::paint(QPainter &painter, const QRect &box)
{
    const int m = m_margin;
    if (box.width() < 2 * m + 1 || box.height() < 2 * m + 1) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setRenderHint(QPainter::Antialiasing);
        m_decoration.paint(painter, box);
        painter.restore();
        return;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int side = 2 * m + 1;
    if (m_slices.isNull() || m_slicesRatio != dpr) {
        m_slices = QPixmap(QSize(side, side) * dpr);
        m_slices.setDevicePixelRatio(dpr);
        m_slices.fill(Qt::transparent);
        QPainter p(&m_slices);
        p.setRenderHint(QPainter::Antialiasing);
        m_decoration.paint(p, QRectF(0, 0, side, side));
        m_slicesRatio = dpr;
    }
    const int x = box.x();
    const int y = box.y();
    const int w = box.width();
    const int h = box.height();
    const auto piece = [&](int tx, int ty, int tw, int th, int sx, int sy, int sw, int sh) {
        painter.drawPixmap(
            QRectF(tx, ty, tw, th), m_slices, QRectF(sx * dpr, sy * dpr, sw * dpr, sh * dpr));
    };
    // Corners.
    piece(x, y, m, m, 0, 0, m, m);
    piece(x + w - m, y, m, m, m + 1, 0, m, m);
    piece(x, y + h - m, m, m, 0, m + 1, m, m);
    piece(x + w - m, y + h - m, m, m, m + 1, m + 1, m, m);
    // Edges: the one-pixel middle row or column of the picture, stretched.
    piece(x + m, y, w - 2 * m, m, m, 0, 1, m);
    piece(x + m, y + h - m, w - 2 * m, m, m, m + 1, 1, m);
    piece(x, y + m, m, h - 2 * m, 0, m, m, 1);
    piece(x + w - m, y + m, m, h - 2 * m, m + 1, m, m, 1);
    // The middle: the panel colour, or the picture's middle pixel when the colour lets the
    // shadow through.
    if (m_decoration.fill.alpha() == 255)
        painter.fillRect(QRect(x + m, y + m, w - 2 * m, h - 2 * m), m_decoration.fill);
    else
        piece(x + m, y + m, w - 2 * m, h - 2 * m, m, m, 1, 1);
}

} // namespace navro::community
