#pragma once

#include "app/ui/style.h"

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

// Rounded card: the card fill and radius unless given, a faint white border, no shadow.
BoxDecoration cardDecoration(double radius = style::radiusCard, QColor color = style::cardFill);
// Rounded panel: the panel fill and radius unless given, the panel border, a soft shadow below.
BoxDecoration panelDecoration(double radius = style::radiusPanel, QColor color = style::panelFill);
// Dark panel of dialogs: the dark panel fill and radius, a faint border, a deep shadow below.
BoxDecoration darkPanelDecoration();

} // namespace navro::ui
