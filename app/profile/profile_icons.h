#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace navro::profile {

// The profile area's own glyphs, drawn on the kit's 24-unit grid with round caps.
enum class ProfileIcon {
    Refresh,
    Copy,
    Qr,
    Link,
    Bolt,
    Shield,
    Person,
    Calendar,
    Clock,
    Eye,
    Bookmark,
    Lock,
    Medal,
    ArrowUp,
    ArrowDown,
    Pencil,
    VerifiedCheck,
    PersonAdd,
    History,
    Close,
    // Drawn by the kit's icon set.
    Heart,
    CloudOff,
    Camera,
    Upload,
};

class ProfileIcons
{
public:
    static void paint(QPainter &painter, ProfileIcon icon, const QRectF &box, const QColor &colour);
    static QPixmap pixmap(ProfileIcon icon, int size, const QColor &colour, qreal dpr = 2.0);
};

} // namespace navro::profile
