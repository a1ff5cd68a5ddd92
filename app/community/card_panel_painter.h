#pragma once

#include "app/ui/box_decoration.h"

#include <QPixmap>
#include <QRect>

class QPainter;

namespace navro::community {

// Paints a rounded panel (BoxDecoration) of any size from one small picture of it drawn once:
// the corners as they are, the edges stretched along their length and the middle filled with
// the panel colour. Inside the box the result matches painting the decoration itself at the
// box's size (the shadow outside the box is left out, as a card clips it anyway), while
// a frame of a scrolling feed only copies pixels instead of filling ten soft shadow layers.
class CardPanelPainter
{
public:
    explicit CardPanelPainter(const ui::BoxDecoration &decoration);

    // Paints the panel into box; boxes smaller than twice the slice margin are painted directly
    // (clipped to the box).
    void paint(QPainter &painter, const QRect &box);
    // How far from each side the corners and edges of the small picture reach.
    int margin() const { return m_margin; }

private:
    ui::BoxDecoration m_decoration;
    int m_margin;
    QPixmap m_slices;
    qreal m_slicesRatio = 0;
};

} // namespace navro::community
