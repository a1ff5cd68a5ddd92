#pragma once

// The catalog's own look: sizes, colours and durations of its screens and pieces.

#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QColor>
#include <QString>

namespace navro::catalog::style {

using ui::style::accent;
using ui::style::white;
using ui::style::whiteF;

using ui::style::accentDeep;
// The spotlight's loading panel: a shade lighter than its fill, so the placeholder bars stand out.
inline const QColor spotlightShimmerHighlight {0x17, 0x17, 0x1E};
inline const QColor selectorFill {0x0F, 0x10, 0x15};
inline const QColor chipFill = ui::style::chipFill;
inline const QColor chipHoverFill {0x1B, 0x1B, 0x22};
inline const QColor fieldFill = ui::style::fieldFill;
inline const QColor fieldBorder = white(25); // a search field's outline while it is empty
inline const QColor completedGreen = ui::style::positive;
inline const QColor errorRed = ui::style::negative;
inline const QColor pageBackground = ui::style::windowBackground;
inline const QColor transparent = ui::style::transparentBlack;
// Home page backdrop: the violet glow and the blue glow behind the rows.
inline const QColor homeGlowVioletInner {35, 22, 58, 71};
inline const QColor homeGlowVioletMiddle {19, 15, 36, 26};
inline const QColor homeGlowBlueInner {16, 27, 46, 56};
inline constexpr double homeGridDotOpacity = 0.022;
inline const QColor editionBadgeText = ui::style::accentPale;
inline constexpr double editionBadgeFillOpacity = 0.16;

inline constexpr int selectorRadius = ui::style::radiusControl;
inline constexpr int selectorPadding = 3;
inline constexpr int optionRadius = 7;
inline constexpr int optionPaddingX = 14;
inline constexpr int optionIconGap = 7;
inline constexpr int optionIconSize = 15;
inline constexpr double optionFontPx = ui::style::textSmallPlus;
inline constexpr int selectorAnimationMs = ui::style::motionFastMs;

inline constexpr int chipAnimationMs = ui::style::motionFastMs;
inline constexpr int genreChipAnimationMs = ui::style::motionBaseMs;
// The hover of the spotlight's and the details hero's action buttons.
inline constexpr int heroButtonHoverMs = ui::style::motionFastMs;

// Browse and manga grids.
inline constexpr int gridCellMaxWidth = 220;
inline constexpr int gridCellHeight = 400;
inline constexpr int gridGapX = 20;
inline constexpr int gridGapY = 24;
inline constexpr int gridMarginX = 40;
inline constexpr int gridMarginTop = 24;
inline constexpr int gridMarginBottom = 40;
inline constexpr int loadMoreDistance = 400;
inline constexpr int searchDebounceMs = 350;

// Home rows.
inline constexpr int rowHeight = 301;
inline constexpr int followRowHeight = 176;
inline constexpr int homeCardWidth = 154;
inline constexpr int rowScrollStep = 500;
inline constexpr int rowScrollMs = ui::style::motionBaseMs;
inline constexpr int spotlightHeight = 490;
inline constexpr int spotlightAdvanceMs = 8000;
inline constexpr int spotlightMoveMs = 500;
inline constexpr int spotlightStepMs = ui::style::motionSlowMs;
inline constexpr int spotlightDotMs = ui::style::motionSlideMs; // a page dot widening or narrowing
inline constexpr int spotlightMaxSlides = 8;
inline constexpr int sidePadding = 24;

// Info rows and their group labels.
inline constexpr int infoRowPaddingX = 16;
inline constexpr int infoRowPaddingY = 12;
inline constexpr int infoIconBox = 34;
inline constexpr int infoIconSize = 18;
inline constexpr int infoIconRadius = ui::style::radiusCard;
inline constexpr int infoRowGap = 12;
inline constexpr int infoChevronGap = 8;
inline constexpr int infoChevronSize = 16;
inline constexpr int infoTitleFontPx = ui::style::textLarge;
inline constexpr int infoSubtitleFontPx = ui::style::textSmall;
inline constexpr int infoSubtitleLines = 2;
inline constexpr int infoSectionFontPx = ui::style::textBody;
inline const QColor infoIconColour = ui::style::iconGrey;
inline const QColor infoIconFill = ui::style::withAlphaF(ui::style::iconGrey, 0.10);
inline const QColor infoSubtitleText = whiteF(0.55);
inline const QColor infoChevron = whiteF(0.35);
inline const QColor infoSectionText = whiteF(0.40);
inline const QColor rowHoverFill = whiteF(0.05);
inline const QColor rowPressedFill = whiteF(0.09);

// The slim scroll bar of the catalog's pages, set on the scroll bar itself: a style sheet on the
// scroll area would reach every card inside it and make each one slow to build and to paint.
inline QString scrollBarSheet()
{
    return ui::style::slimScrollBarStyleSheet(8, 3);
}

} // namespace navro::catalog::style
