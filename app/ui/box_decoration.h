#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace navro::ui {

// A rounded box look: fill, 1 px border and an optional soft shadow.
struct BoxDecoration
{
    QColor fill;
    QColor border;
    double radius = 0.0;
    QColor shadow = Qt::transparent;
    QPointF shadowOffset;
    double shadowBlur = 0.0;

    // Paints the decoration into box (the shadow spills outside it).
    void paint(QPainter &painter, const QRectF &box) const;
    // How far the shadow reaches outside the box on each side (left, top, right, bottom).
    QMarginsF shadowMargins() const;
};

// Rounded card: fill (default #14141A), border white at alpha 15, radius (default 8), no shadow.
BoxDecoration cardDecoration(double radius = 8.0, QColor color = QColor(0x14, 0x14, 0x1A));
// Rounded panel: fill (default #0E0E14), border white at alpha 20, radius (default 12), shadow
// black at alpha 26, offset (0, 4), blur 20.
BoxDecoration panelDecoration(double radius = 12.0, QColor color = QColor(0x0E, 0x0E, 0x14));
// Dark panel of dialogs: #1A1A22, border white at alpha 31, radius 20, shadow black at alpha 153,
// offset (0, 16), blur 40.
BoxDecoration darkPanelDecoration();

} // namespace navro::ui
