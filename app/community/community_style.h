/*
 * Keeps the sizes, colours and durations of the community views together, with no logic of its
 * own. Many entries rename a value of the application-wide style, so a change there reaches these
 * views too, while the literal ones are changed here alone.
 */
#pragma once

// The community's own look: sizes, colours and durations of the feed, the cards, the reaction
// bars and the report dialog.

#include "app/ui/style.h"

#include <QColor>

namespace navro::community::style {

using ui::style::accent;
using ui::style::accentDeep;
using ui::style::blend;
using ui::style::hoverMs;
using ui::style::white;
using ui::style::whiteF;
using ui::style::withAlphaF;

inline const QColor cardFill = ui::style::panelFill;
// This and imageBox come from the same shared colour, so changing that one moves both.
inline const QColor skeletonBox = ui::style::imagePlaceholder;
inline const QColor imageBox = ui::style::imagePlaceholder;
inline const QColor menuFill = ui::style::darkPanelFill;
inline const QColor excerptGrey = ui::style::iconGrey;
inline const QColor idleGrey = ui::style::dimGrey;
inline const QColor dangerRed = ui::style::negative;
inline const QColor radioViolet = ui::style::accentLilac;
inline const QColor homeCardFill {0x13, 0x13, 0x18};
inline const QColor homeCardHoverFill = ui::style::rowHover;
inline const QColor searchFill = ui::style::fieldFill;
inline const QColor chipFill = ui::style::chipFill;
inline const QColor pageBackground = ui::style::windowBackground;

// FeedGridView puts it between its two columns and under each row: at a width of 800 a card gets
// (800 - 20) / 2 = 390.
inline constexpr int gridGap = 20;
inline constexpr int sideColumnWidth = 360;
inline constexpr int searchWidth = 280;
inline constexpr int loadAheadPx = 400;
inline constexpr int twoColumnMinWidth = 860;
inline constexpr double twoColumnTileRatio = 1.55;
inline constexpr double oneColumnTileRatio = 2.4;
inline constexpr int cardRadius = ui::style::radiusPanel;
// FeedCardSkeleton draws its avatar circle with a literal 38, so the two have to change together.
inline constexpr int cardAvatar = 38;
inline constexpr int cardOnlineDot = 11;
inline constexpr int homeCardRadius = ui::style::radiusLargeCard;
inline constexpr int homeCardPadding = 18;
inline constexpr int homeCardAvatar = 30;
inline constexpr int chipMs = ui::style::motionQuickMs;
inline constexpr int searchBorderMs = ui::style::motionSlideMs;
inline constexpr int homeHoverMs = ui::style::motionQuickMs;
inline constexpr int reportMaxWidth = 580;
inline constexpr int reportMaxHeight = 720;
inline constexpr int reportDetailsLimit = 1000;

} // namespace navro::community::style
