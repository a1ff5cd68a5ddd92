#pragma once

// The look of the library's pages: the colours and sizes their screens share.

#include "app/ui/style.h"

#include <QColor>

namespace navro::library::style {

using namespace navro::ui::style;

// Pages
inline const QColor pageFill {5, 5, 5}; // the near-black of the library pages
inline const QColor cardSurface {0x12, 0x12, 0x17}; // collection cards and history rows
inline const QColor cardBorder = white(18);
inline const QColor sheetFill {0x11, 0x11, 0x16}; // the add-to-collection sheet
inline const QColor newCollectionFill {20, 20, 20}; // the "New Collection" dialog
inline constexpr int sheetRadius = 20;
inline constexpr int sheetWidth = 380;
inline constexpr int sheetHeight = 520;
inline constexpr int dialogWidth = 460; // the request dialogs

// Meaning
inline const QColor success = positive; // green: available, completed
inline const QColor info {0x38, 0xBD, 0xF8}; // blue: processing, "+ Season"
inline const QColor warning = amber; // pending, the second try
inline const QColor danger = negative; // red: declined, failed, delete

// Grids and lists
inline constexpr int posterTileWidth = 220; // at most
inline constexpr int posterTileHeight = 320;
inline constexpr int posterGapX = 24;
inline constexpr int posterGapY = 32;
inline constexpr int gridInsetSide = 48;
inline constexpr int gridInsetTop = 24;
inline constexpr int collectionTileWidth = 350; // at most
inline constexpr int collectionTileHeight = 140;
inline constexpr int collectionGap = 12;
inline constexpr int historyPictureWidth = 200;
inline constexpr int historyPictureHeight = 112;
inline constexpr int historyRowGap = 16;

} // namespace navro::library::style
