#pragma once

// The community's own look: sizes, colours and durations of the feed, the cards, the reaction
// bars and the report dialog.

#include "app/ui/style.h"

#include <QColor>

namespace navro::community::style {

using ui::style::accent;
using ui::style::accentDeep;
using ui::style::blend;
using ui::style::white;
using ui::style::whiteF;
using ui::style::withAlphaF;

inline const QColor cardFill {0x0E, 0x0E, 0x14};
inline const QColor skeletonBox {17, 17, 22};
inline const QColor imageBox {0x11, 0x11, 0x16};
inline const QColor menuFill {0x1A, 0x1A, 0x22};
inline const QColor excerptGrey {0xB3, 0xB3, 0xB3};
inline const QColor idleGrey {0x99, 0x99, 0x99};
inline const QColor dangerRed {0xEF, 0x44, 0x44};
inline const QColor radioViolet {0xC0, 0x84, 0xFC};
inline const QColor homeCardFill {0x13, 0x13, 0x18};
inline const QColor homeCardHoverFill {0x18, 0x18, 0x22};
inline const QColor searchFill {0x12, 0x12, 0x18};
inline const QColor chipFill {0x14, 0x15, 0x1B};
inline const QColor pageBackground = ui::style::windowBackground;

inline constexpr int gridGap = 20;
inline constexpr int sideColumnWidth = 360;
inline constexpr int searchWidth = 280;
inline constexpr int loadAheadPx = 400;
inline constexpr int twoColumnMinWidth = 860;
inline constexpr double twoColumnTileRatio = 1.55;
inline constexpr double oneColumnTileRatio = 2.4;
inline constexpr int cardRadius = 12;
inline constexpr int cardAvatar = 38;
inline constexpr int cardOnlineDot = 11;
inline constexpr int homeCardRadius = 14;
inline constexpr int homeCardPadding = 18;
inline constexpr int homeCardAvatar = 30;
inline constexpr int chipMs = 180;
inline constexpr int searchBorderMs = 250;
inline constexpr int hoverMs = 200;
inline constexpr int homeHoverMs = 180;
inline constexpr int reportMaxWidth = 580;
inline constexpr int reportMaxHeight = 720;
inline constexpr int reportDetailsLimit = 1000;

} // namespace navro::community::style
