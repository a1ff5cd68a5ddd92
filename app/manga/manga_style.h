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
inline const QColor readerBarFill {9, 10, 12, 224};
inline const QColor readerBarFade {9, 10, 12, 0};
inline const QColor readerButtonHover {255, 255, 255, 26};
inline const QColor readerModeActiveFill {0x8B, 0x5C, 0xF6, 51};
inline const QColor readerDisabledIcon {255, 255, 255, 77};
inline const QColor readerFailureFill {0x16, 0x17, 0x1C};
inline constexpr int readerTopBarHeight = 80;
inline constexpr int readerBottomBarHeight = 90;
inline constexpr int readerBarSlideMs = 250;
inline constexpr int readerPageTurnMs = 250;
inline constexpr int readerHideDelayMs = 4000;
inline constexpr int readerWebtoonStep = 600;
inline constexpr int readerWebtoonMaxWidth = 880;
inline constexpr int readerWebtoonPlaceholderHeight = 400;
inline constexpr int readerFailureBoxHeight = 300;
inline constexpr double readerMaxZoom = 3.5;
inline constexpr int readerPrefetchCount = 5;
inline constexpr int readerIconButtonSize = 40;
inline constexpr int readerIconSize = 22;
inline constexpr int readerBarMarginX = 20;

// The details screen.
inline const QColor detailsChipFill {255, 255, 255, 20};
inline const QColor detailsChipBorder {255, 255, 255, 31};
inline const QColor detailsPanelFill {255, 255, 255, 10};
inline const QColor detailsDivider {255, 255, 255, 20};
inline const QColor detailsRowFill {255, 255, 255, 10};
inline const QColor detailsRowHoverFill {255, 255, 255, 20};
inline const QColor detailsMutedText {255, 255, 255, 140};
inline const QColor detailsHeroTopShade {0, 0, 0, 140};
inline const QColor detailsPosterFallback {0x2A, 0x2A, 0x33};
inline const QColor detailsBackdropFallback {0x12, 0x12, 0x18};
inline const QColor ratingStar {0xFB, 0xBF, 0x24};
inline constexpr int detailsSidePanelWidth = 400;
inline constexpr int detailsHeroMargin = 48;
inline constexpr int detailsSideMargin = 24;
inline constexpr int detailsPosterWidth = 180;
inline constexpr int detailsPosterHeight = 260;
inline constexpr int detailsPosterRadius = 12;
inline constexpr int detailsBackdropDecodeWidth = 2560;
inline constexpr int detailsBackdropDecodeHeight = 1440;
inline constexpr int detailsPosterDecodeWidth = 720;
inline constexpr int detailsPosterDecodeHeight = 1040;
inline constexpr int detailsChapterRowGap = 8;
inline constexpr int detailsChapterBadgeSize = 40;
inline constexpr int detailsChipRadius = 14;

} // namespace navro::manga::style
