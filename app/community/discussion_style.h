/*
 * Holds the constants of the post page, the editors and the threads, separate from those of the
 * feed. Entries taken from the application-wide style follow it, and the literal ones belong to
 * these views alone.
 */
#pragma once

// The look of the post page, the post editors and comment threads.

#include "app/ui/style.h"

#include <QColor>

namespace navro::community::discussion {

using ui::style::accent;
using ui::style::white;
using ui::style::whiteF;

inline const QColor pageFill = ui::style::windowBackground;
inline const QColor columnFill {0x0B, 0x0B, 0x10};
// This takes the shared field colour, while the fieldFill declared next is a different, local one.
// Code in this namespace that writes fieldFill without a qualifier gets the local colour.
inline const QColor rowFill = ui::style::fieldFill;
inline const QColor fieldFill {0x14, 0x14, 0x1B};
// ConfirmDialog also uses this for its confirming button.
inline const QColor danger = ui::style::negative;
inline const QColor verified {0x3B, 0x82, 0xF6};
inline const QColor badgeFill = ui::style::accentTint;

inline constexpr int commentColumnWidth = 450;
inline constexpr int headerHeight = 56;
inline constexpr int rowAvatar = 36;
inline constexpr int composerAvatar = 40;
inline constexpr int replyIndent = 44;
inline constexpr int sendButton = 40;
inline constexpr int radiusField = ui::style::radiusLargeCard;
inline constexpr int radiusRow = ui::style::radiusPanel;
// Follows the same shared duration as sendLookMs, so changing that duration alters both.
inline constexpr int toggleTurnMs = ui::style::motionBaseMs;
inline constexpr int sendLookMs = ui::style::motionBaseMs;
inline constexpr double avatarBorderWidth = 0.8;
inline constexpr double avatarBorderOpacity = 0.08;
inline constexpr int loadMoreDistance = 120; // px from the list's end
inline constexpr int menuItemHeight = 48;
inline constexpr int postAvatar = 40;
inline constexpr int imageBoxHeight = 400;
inline constexpr int dialogMaxWidth = 620;
inline constexpr int dialogMaxHeight = 720;
inline constexpr int formMaxWidth = 350;
inline constexpr int formMaxHeight = 600;
inline constexpr int createPreviewHeight = 180;
inline constexpr int formPreviewHeight = 120;
inline constexpr int formZoomMs = ui::style::motionQuickMs;

} // namespace navro::community::discussion
