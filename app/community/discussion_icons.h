#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace navro::community {

// The glyphs of posts and comment threads, drawn on a 24-unit grid with round caps.
enum class DiscussionIcon {
    Bubble,
    ThumbUp,
    ThumbDown,
    Reply,
    Edit,
    Lock,
    Send,
    More,
    Share,
    Verified,
    Delete,
    Image
};

class DiscussionIcons
{
public:
    static void paint(QPainter &painter, DiscussionIcon icon, const QRectF &box,
        const QColor &colour, bool filled = false);
    static QPixmap pixmap(
        DiscussionIcon icon, int size, const QColor &colour, bool filled = false, qreal dpr = 1.0);
};

} // namespace navro::community
