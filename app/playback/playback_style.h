#pragma once

// The look of the playback screens: colours, sizes and durations used by the picker, the player
// and its dialogs.

#include "app/ui/style.h"

#include <QColor>

namespace navro::playback::style {

// Kind badges of the source tiles
inline const QColor kindMp4 = ui::style::positive;
inline const QColor kindEmbed = ui::style::amber;
inline const QColor kindDownload = ui::style::cyan;
inline const QColor adsRed = ui::style::negative;
inline const QColor violetLight = ui::style::accentLilac;
inline const QColor violet = ui::style::accent;
inline const QColor tileFill = ui::style::cardFill;
// The controls' round seek buttons and the shade behind the top and bottom bars.
inline const QColor seekButtonFill = ui::style::shadeSoft;
inline const QColor shadeTop {0, 0, 0, 204};
inline const QColor shadeBottom {0, 0, 0, 230};
inline const QColor shadeClear = ui::style::transparentBlack;
inline const QColor tileFillHover = ui::style::rowHover;
inline const QColor webBackground = ui::style::pageBackground;
inline const QColor errorRed = ui::style::negative;
inline const QColor darkGreyButton = ui::style::greyFill;

// Subtitle colours offered, in the dialog's order (yellow is the colour at start)
inline const QColor subtitleWhite = ui::style::primaryText;
inline const QColor subtitleYellow {255, 255, 0};
inline const QColor subtitleGreen {105, 240, 174};
inline const QColor subtitleOrange {255, 171, 64};
inline const QColor subtitleCyan {24, 255, 255};

// Sizes (logical pixels)
inline constexpr int pickerMaxWidth = 440;
inline constexpr int pickerMaxHeight = 480;
inline constexpr int dialogWindowMargin = 32;
inline constexpr int tileIconBox = 34;
inline constexpr int tilePadding = 12;
inline constexpr int tileRadius = ui::style::radiusCard;
inline constexpr int backButtonGap = 20; // after the controls' back button, out of full screen
// What the subtitle keeps clear above the controls' bottom band while the controls show.
inline constexpr int subtitleClearance = 12;

// Durations (milliseconds)
inline constexpr int dialogAppearMs = 100;
inline constexpr int tileHoverMs = ui::style::hoverMs;
inline constexpr int controlsFadeMs = ui::style::motionSlowMs;
inline constexpr int backButtonFadeMs = ui::style::motionSlowMs; // in and out of full screen
inline constexpr int seekButtonFadeMs = ui::style::motionBaseMs;
inline constexpr int choiceToastMs = 2000;

} // namespace navro::playback::style
