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
    // The sign-in page's feature, banner and provider glyphs.
    OpenBook, // wider pages than Book
    ClockRewind, // History's clock, with its arrow head lower on the left
    ChatBubbles, // two square-cornered bubbles, unlike Forum's rounded ones
    Trophy,
    ErrorOutline,
    CheckCircleOutline,
    GoogleLogo, // in Google's own four colours; the colour argument is ignored
    DiscordLogo, // filled in the given colour, with the eyes left open
};

class IconPainter
{
public:
    static void paint(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour);
    static QPixmap pixmap(Icon icon, int size, const QColor &colour, qreal devicePixelRatio = 1.0);
};

} // namespace navro::ui
