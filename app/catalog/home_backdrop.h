#pragma once

#include <QSize>

class QPainter;

namespace navro {

// The two painted backdrop layers of the home page; what they draw depends only on the size.
class HomeGlowPainter
{
public:
    static void paint(QPainter &painter, const QSize &size);
};

class HomeDotGridPainter
{
public:
    // The grid's columns and rows for a size (at most 100 by 60; heights above 1200 not covered).
    static QSize gridFor(const QSize &size);
    static void paint(QPainter &painter, const QSize &size);
};

} // namespace navro
