/*
 * Defines the constants as inline variables, so the source files that include this header share
 * one object for each name. Several values are taken from ui::style and follow changes made there,
 * while the literal ones belong to the manga area alone. The int and double constants can be used
 * at compile time; the colours are objects built at run time.
 */
#pragma once

// The manga area's own look: the chapter reader's and the details screen's sizes, colours and
// durations.

#include "app/ui/style.h"

#include <QColor>

namespace navro::manga::style {

using ui::style::accent;
using ui::style::white;
using ui::style::whiteF;
using ui::style::withAlphaF;

// The reader.
inline const QColor readerBackground {9, 10, 12};
// The page background at 224 of 255, about 88 % opaque, so the pages show faintly through.
inline const QColor readerBarFill {9, 10, 12, 224};
// The bar fill's colour with no opacity, so a blend between the two changes only how much shows
// through.
inline const QColor readerBarFade {9, 10, 12, 0};
inline const QColor readerButtonHover {255, 255, 255, 26};
inline const QColor readerModeActiveFill = ui::style::accentTint;
inline const QColor readerDisabledIcon {255, 255, 255, 77};
inline const QColor readerFailureFill {0x16, 0x17, 0x1C};
inline const QColor readerFailureText = white(178);
inline const QColor readerSliderTrack = white(45);
inline constexpr int readerTopBarHeight = 80;
inline constexpr int readerBottomBarHeight = 90;
// Bar slides and page turns take the same shared duration, so changing that one alters both.
inline constexpr int readerBarSlideMs = ui::style::motionSlideMs;
inline constexpr int readerPageTurnMs = ui::style::motionSlideMs;
// The flow's Options carry their own default of 4000; a change here does not reach it.
inline constexpr int readerHideDelayMs = 4000;
inline constexpr int readerWebtoonStep = 600;
// Also caps the width that early page loads decode for.
inline constexpr int readerWebtoonMaxWidth = 880;
inline constexpr int readerWebtoonPlaceholderHeight = 400;
inline constexpr int readerFailureBoxHeight = 300;
inline constexpr double readerMaxZoom = 3.5;
inline constexpr int readerPrefetchCount = 5;
inline constexpr int readerIconButtonSize = 40;
inline constexpr int readerIconSize = 22;
inline constexpr int readerBarMarginX = 20;

// The details screen.
inline const QColor detailsChipFill = ui::style::hairline;
inline const QColor detailsChipBorder {255, 255, 255, 31};
inline const QColor detailsPanelFill = ui::style::faintFill;
inline const QColor detailsDivider = ui::style::hairline;
inline const QColor detailsRowFill = ui::style::faintFill;
inline const QColor detailsRowHoverFill = ui::style::hairline;
inline const QColor detailsMutedText {255, 255, 255, 140};
inline const QColor detailsHeroTopShade = ui::style::shade;
inline const QColor detailsPosterFallback = ui::style::greyFill;
inline const QColor detailsBackdropFallback = ui::style::fieldFill;
inline const QColor ratingStar = ui::style::gold;
inline constexpr int detailsSidePanelWidth = 400;
inline constexpr int detailsHeroMargin = 48;
inline constexpr int detailsSideMargin = 24;
inline constexpr int detailsPosterWidth = 180;
inline constexpr int detailsPosterHeight = 260;
// Narrower than this, the hero leaves the poster out and gives its room to the title and actions.
inline constexpr int detailsPosterMinFrontWidth = 640;
inline constexpr int detailsPosterRadius = ui::style::radiusPanel;
inline constexpr int detailsBackdropDecodeWidth = 2560;
inline constexpr int detailsBackdropDecodeHeight = 1440;
// Four times the poster's 180 by 260 in both directions, so the proportions match; change the two
// pairs together.
inline constexpr int detailsPosterDecodeWidth = 720;
inline constexpr int detailsPosterDecodeHeight = 1040;
inline constexpr int detailsChapterRowGap = 8;
inline constexpr int detailsChapterBadgeSize = 40;
inline constexpr int detailsChipRadius = 14;

} // namespace navro::manga::style
