/*
 * Gathers the colours, opacities and measures that the details widgets share, so that they agree
 * with each other. Many are aliases of the general ui::style values and follow any change made
 * there; the rest are set here. Several are used together in sums by the widgets, so a change to
 * one can move or clip something else.
 */
#pragma once

// The look of the title details pages, their sheets and dialogs.

#include "app/ui/style.h"

#include <QColor>

namespace navro::details::style {

using ui::style::accent;
using ui::style::blackF;
using ui::style::white;
using ui::style::whiteF;

inline const QColor pageBackground = ui::style::neutralPageBackground;
inline const QColor panelFill = ui::style::dialogFill; // sheets, dialogs and the comments panel
inline const QColor sidePanelFill = ui::style::insetFill;
inline const QColor tileFill = ui::style::elevatedFill;
inline const QColor accentSoft = ui::style::accentPale;
// DetailsChip uses it for the glyph named "star"; its other glyphs are white.
inline const QColor starYellow {0xFA, 0xCC, 0x15};
inline QColor withAccent(double opacity)
{
    return ui::style::withAlphaF(accent, opacity);
}
// Opacities here run from 0 to 1, not 0 to 255.
inline constexpr double heroVeilOpacity = 0.60;
// The .0 matters: 170 / 255 in whole numbers would be 0, while this gives about 0.67.
inline constexpr double pictureFadeOpacity = 170 / 255.0; // foot of episode stills
inline constexpr double pictureBadgeOpacity = 180 / 255.0; // runtime badges on stills
inline constexpr double cardBadgeOpacity = 170 / 255.0; // rating badges on posters
inline constexpr double sourceVeilOpacity = 0.50;
inline constexpr double dialogBarrierOpacity = 0.60;
inline constexpr double commentsBarrierOpacity = 0.55;
inline constexpr double commentsPanelOpacity = 0.70;

inline constexpr int sidePanelWidth = 380;
inline constexpr int heroMargin = 40;
inline constexpr int posterWidth = 120;
inline constexpr int posterHeight = 180;
inline constexpr int posterRadius = ui::style::radiusControl;
inline constexpr int chipRadius = ui::style::radiusBadge;
// The chip's size hint uses this as it is, whatever the font, so a larger chip text needs a larger
// value.
inline constexpr int chipHeight = 28;
inline constexpr int iconButtonSize = 44;
// Leaves 12 on each side within the square of 44.
inline constexpr int iconButtonGlyph = 20;
inline constexpr int iconButtonRadius = ui::style::radiusCard;
// The least width of the badge as well as its height; longer numbers widen it.
inline constexpr int badgeSize = 18;
// Also adds to the button's size hint: once to the width and twice to the height, giving 50 x 56.
inline constexpr int badgeOverlap = 6;
// In points, unlike the pixel measures around it.
inline constexpr double badgeFontPt = 10.0;
inline constexpr int sheetRadius = ui::style::radiusSheet;
inline constexpr int sheetShareWidth = 420;
inline constexpr int sheetDetailsWidth = 640;
inline constexpr int sheetDetailsHeight = 720;
inline constexpr int tableLabelWidth = 148;
inline constexpr int creditsDialogWidth = 760;
inline constexpr int creditsDialogMaxHeight = 620;
inline constexpr int seriesCreditsListWidth = 500;
inline constexpr int seriesCreditsListHeight = 400;
inline constexpr int seasonPickerWidth = 460;
inline constexpr int seasonTileHeight = 84;
inline constexpr int dialogWindowInset = 160;
inline constexpr int commentsPanelWidth = 480;
inline constexpr int commentsSlideMs = ui::style::motionSlideMs;
inline constexpr int episodeColumns = 5;
inline constexpr double episodeAspect = 1.4;
inline constexpr int episodeRowGap = 18;
inline constexpr int episodeColumnGap = 12;
inline constexpr int episodeGridMaxHeight = 580;
inline constexpr int episodeHoverMs = ui::style::hoverMs;

} // namespace navro::details::style
