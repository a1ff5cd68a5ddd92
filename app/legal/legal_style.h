#pragma once

// The colours and type sizes of the legal screens in one place. Colours the whole application
// shares come from the UI kit's style.

#include "app/ui/style.h"

#include <QColor>

namespace navro::legal::style {

inline const QColor accent = ui::style::accent; // primary buttons, progress, language toggle
inline const QColor success = ui::style::online; // progress once read, "end reached" hint
inline const QColor pageBackground {0x0A, 0x0A, 0x0A};
inline const QColor cardFill {0x11, 0x11, 0x16};
inline const QColor documentBoxFill {0x0C, 0x0C, 0x10};
inline const QColor calloutFill = ui::style::cardFill;
inline const QColor noteTitle {0x80, 0x80, 0x80};
inline const QColor grey {0x80, 0x80, 0x80};
inline const QColor bodyText {255, 255, 255, 179}; // 70 % white
inline const QColor rule {255, 255, 255, 38}; // 15 % white
inline const QColor calloutBorder {255, 255, 255, 31}; // 12 % white
inline const QColor thinBorder {255, 255, 255, 20}; // 8 % white
inline const QColor dimmedText {255, 255, 255, 97}; // 38 % white
inline const QColor focusRing = ui::style::accentLight; // keyboard focus of buttons and boxes

inline QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

inline constexpr int documentMaxWidth = 600;
inline constexpr int cardWidth = 800;
inline constexpr int cardHeight = 600;
inline constexpr int cardRadius = 20;
inline constexpr int boxRadius = 12;

inline constexpr int titleSize = 46;
inline constexpr int summarySize = 16;
inline constexpr int sectionTitleSize = 19;
inline constexpr int bodySize = 15;
inline constexpr int calloutTitleSize = 14;
inline constexpr int smallSize = 12;

inline constexpr double bodyLineHeight = 1.72;
inline constexpr double titleLineHeight = 1.06;

inline constexpr int sectionDimMs = 180;
inline constexpr double sectionDimOpacity = 0.28;

} // namespace navro::legal::style
