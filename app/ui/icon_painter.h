#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QPixmap;

namespace navro::ui {

// The application's glyphs, drawn as rounded strokes on a 24 x 24 grid scaled into the target box
// (the largest centred square of it).
enum class Icon {
    Check,
    Close,
    Exclamation,
    InfoOutline,
    Leaf,
    Heart,
    Minus,
    SquareOutline,
    CloudOff,
    BackArrow,
    Film,
    BrokenImage,
    ImageOff,
    Play,
    Star,
    Search,
    ExpandMore,
    CheckCircle,
    // The sidebar's and the account drawer's glyphs, in slightly lighter strokes.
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
    CloseNarrow, // a slightly shorter, lighter cross than Close
    Refresh, // a circular arrow, open at the top right
    // Feature and banner glyphs more than one feature uses.
    ChatBubbles, // two square-cornered bubbles, unlike Forum's rounded ones
    Trophy,
    ErrorOutline,
    CheckCircleOutline,
    // People glyphs of the follow lists and profiles.
    Group, // two people, the second behind the first
    PersonSearch, // a person with a magnifier
    PersonOff, // a person struck through
    WifiOff, // three signal arcs, struck through
};

class IconPainter
{
public:
    static void paint(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour);
    // Sets painter up for a glyph drawn on the 24 x 24 grid into box, as the kit's own glyphs
    // are: antialiased, a round stroke of the given width in colour, no fill. A feature draws its
    // own glyphs with it between save() and restore().
    static void setUpGrid(
        QPainter &painter, const QRectF &box, const QColor &colour, qreal strokeWidth = 2.0);
    static QPixmap pixmap(Icon icon, int size, const QColor &colour, qreal devicePixelRatio = 1.0);
};

} // namespace navro::ui
