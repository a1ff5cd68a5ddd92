#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace navro {

// The glyphs of the follow controls and the notifications views that the kit's icon set lacks,
// drawn as rounded strokes on a 24 x 24 grid scaled into the target box.
enum class SocialIcon {
    PersonAdd,
    Refresh,
    SpeechBubble,
    AtSign,
    CrossCircle,
    Hourglass,
    Delete,
    VerifiedBadge, // filled seal with a white check
};

void paintSocialIcon(QPainter &painter, SocialIcon icon, const QRectF &box, const QColor &colour);

} // namespace navro
