#pragma once

#include "app/legal/legal_document.h"

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace navro::legal {

// Draws a document's artwork (privacy-tip sign or gavel) into the rectangle in one colour.
void paintLegalIcon(QPainter &painter, const QRectF &rect, LegalIcon icon, const QColor &colour);

// Small button icons drawn in one colour: an arrow pointing forward and a check mark.
QIcon legalForwardArrowIcon(const QColor &colour, int size = 16);
QIcon legalCheckMarkIcon(const QColor &colour, int size = 16);

} // namespace navro::legal
