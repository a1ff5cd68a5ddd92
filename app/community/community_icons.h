#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace navro::community {

// The community's glyphs, drawn on a 24 x 24 grid scaled into the target box.
enum class CommunityIcon {
    ThumbUp,
    ThumbUpFilled,
    ThumbDown,
    ThumbDownFilled,
    Comment,
    Share,
    More,
    Flag,
    Send,
    Article,
    Edit,
    Delete,
    Lock,
    Discussion,
    Plus,
    Feed,
    People,
};

class CommunityIcons
{
public:
    static void paint(
        QPainter &painter, CommunityIcon icon, const QRectF &box, const QColor &colour);
    static QPixmap pixmap(CommunityIcon icon, int size, const QColor &colour, qreal dpr = 1.0);
    // The same picture, drawn once per glyph, size, colour and pixel ratio and then kept in the
    // process's pixmap cache (for views that repaint often, such as the cards of a feed).
    static QPixmap cachedPixmap(CommunityIcon icon, int size, const QColor &colour, qreal dpr);
};

} // namespace navro::community
