#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace navro::auth {

// The glyphs of the sign-in page, drawn on a 24 x 24 grid scaled into the target box: the feature
// icons, the banner icons and the two provider logos.
class SignInIcons
{
public:
    enum class Glyph {
        History,
        Book,
        Forum,
        Trophy,
        ErrorOutline,
        CheckCircleOutline,
        GoogleLogo, // in Google's own four colours; the colour argument is ignored
        DiscordLogo, // filled in the given colour, with the eyes left open
    };

    static void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour);
};

} // namespace navro::auth
