#pragma once

// The look of the playback screens: colours, sizes and durations used by the picker, the player
// and its dialogs.

#include <QColor>

namespace navro::playback::style {

// Kind badges of the source tiles
inline const QColor kindMp4 {0x22, 0xC5, 0x5E};
inline const QColor kindEmbed {0xF5, 0x9E, 0x0B};
inline const QColor kindDownload {0x06, 0xB6, 0xD4};
inline const QColor adsRed {0xEF, 0x44, 0x44};
inline const QColor violetLight {0xC0, 0x84, 0xFC};
inline const QColor violet {0x8B, 0x5C, 0xF6};
inline const QColor tileFill {0x14, 0x14, 0x1A};
// The controls' round seek buttons and the shade behind the top and bottom bars.
inline const QColor seekButtonFill {0, 0, 0, 128};
inline const QColor shadeTop {0, 0, 0, 204};
inline const QColor shadeBottom {0, 0, 0, 230};
inline const QColor shadeClear {0, 0, 0, 0};
inline const QColor tileFillHover {0x18, 0x18, 0x22};
inline const QColor webBackground {0x0A, 0x0A, 0x0D};
inline const QColor errorRed {0xEF, 0x44, 0x44};
inline const QColor darkGreyButton {0x2A, 0x2A, 0x33};

// Subtitle colours offered, in the dialog's order (yellow is the colour at start)
inline const QColor subtitleWhite {255, 255, 255};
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
inline constexpr int tileRadius = 8;

// Durations (milliseconds)
inline constexpr int dialogAppearMs = 100;
inline constexpr int tileHoverMs = 200;
inline constexpr int controlsFadeMs = 300;
inline constexpr int seekButtonFadeMs = 200;
inline constexpr int choiceToastMs = 2000;

} // namespace navro::playback::style
