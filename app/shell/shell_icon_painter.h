#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace navro::shell {

// The glyphs of the sidebar and the account drawer.
enum class ShellIcon {
    Home,
    Explore,
    Book,
    Forum,
    BellOutline,
    BellRinging,
    Download,
    MovieFilter,
    History,
    HeartOutline,
    Collections,
    AddToQueue,
    Settings,
    Help,
    ReportProblem,
    ChevronRight,
    Close,
};

// Draws the glyphs as rounded strokes on a 24 x 24 grid scaled into the target box.
class ShellIconPainter
{
public:
    static void paint(QPainter &painter, ShellIcon icon, const QRectF &box, const QColor &colour);
};

} // namespace navro::shell
