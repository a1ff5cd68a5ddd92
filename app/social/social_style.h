/*
 * Fixes the sizes, colours, opacities and timings of the social controls, largely by pointing at
 * the kit's own style values, so that a change in the kit carries over here. Opacities are
 * fractions from 0 to 1, while the alphas are whole numbers; on Qt's scale of 0 to 255 an alpha of
 * 31 is about 0.12. The values with no kit counterpart stand as plain numbers.
 */
#pragma once

// The look of the follow controls, the avatars and the notifications views, by name.

#include "app/ui/style.h"

#include <QColor>

namespace navro::social::style {

// Follow button
inline const QColor followViolet = ui::style::accent;
inline constexpr double followingTextOpacity = 0.72;
inline constexpr double followingBorderOpacity = 0.12;
inline constexpr double followPrefixOpacity = 0.35;
inline constexpr double followPlaceholderOpacity = 0.25;
inline constexpr int compactFollowHeight = 26;
inline constexpr int filledFollowHeight = 40;
inline constexpr double compactFollowFontPx = ui::style::textCaptionPlus;
inline constexpr double filledFollowFontPx = ui::style::textLarge;
inline constexpr int compactFollowPadding = 11;
inline constexpr int filledFollowPadding = 16;
inline constexpr int compactFollowRadius = ui::style::radiusCard;
inline constexpr int filledFollowRadius = ui::style::radiusPanel;
inline constexpr double textFollowFontPx = ui::style::textSmall;
inline constexpr double textFollowActionFontPx = ui::style::textSmallPlus;
inline constexpr int filledFollowIconPx = 15;
inline constexpr int textFollowCheckPx = 13;

// Verified badge
inline const QColor verifiedViolet = ui::style::accent;
// VerifiedNameLabel counts this gap in both size hints, in the width left for the name and in the
// badge's position, so a new value moves them together.
inline constexpr int verifiedGap = 4;

// Level ring
inline constexpr int levelRingTrackAlpha = 31;
inline constexpr double levelRingStroke = 4.0;
inline const QColor levelRingViolet = ui::style::accent;
// This amber is the kit's gold, the source of notificationYellow too; notificationAmber comes from
// the kit's amber instead, so the two ambers can change apart.
inline const QColor levelRingAmber = ui::style::gold;

// Page header bar
inline constexpr int headerHeight = 64;
inline constexpr int headerPadding = 16;
inline constexpr int headerBorderAlpha = 10; // the faint white of its bottom border
inline constexpr int headerTitleGap = 12;
inline constexpr int headerTitlePx = 20;
inline constexpr int headerSubtitlePx = ui::style::textSmall;
inline const QColor headerSubtitle = ui::style::dimGrey;
inline constexpr double headerMinTextScale = 1.0;
// A title of headerTitlePx at this scale comes to about 26.4 px; the lower bound of 1.0 keeps the
// range from going under the nominal size.
inline constexpr double headerMaxTextScale = 1.3215859030837005;

// Initials tile
using ui::style::initialsLightness;
using ui::style::initialsSaturation;

// Notifications
inline const QColor notificationCyan = ui::style::cyan;
inline const QColor notificationViolet = ui::style::accent;
inline const QColor notificationYellow = ui::style::gold;
inline const QColor notificationGreen = ui::style::positive;
inline const QColor notificationAmber = ui::style::amber;
inline const QColor notificationRed = ui::style::negative;
inline constexpr int notificationIconTile = 34;
// Half the tile's 34 px, which leaves 8.5 px on each side of a centred glyph.
inline constexpr int notificationIconGlyph = 17;
inline const QColor notificationsPageBackground = ui::style::pageBackground;
inline const QColor notificationRowFill = ui::style::panelFill;
// Unread rows have the stronger border, 0.35 against 0.08 for read ones.
inline constexpr double notificationUnreadBorderOpacity = 0.35;
inline constexpr double notificationReadFillOpacity = 0.60;
inline constexpr double notificationReadBorderOpacity = 0.08;
inline const QColor notificationReadText = ui::style::iconGrey;
inline const QColor notificationTimeText {0x80, 0x80, 0x88};
inline const QColor notificationsErrorText {0xD0, 0xD0, 0xD0};
inline constexpr int notificationsPageMaxWidth = 820;
inline constexpr int notificationsPanelWidth = 380;
inline constexpr int notificationsPanelRows = 10;
// At this scale the 380 px panel is about 357 px wide.
inline constexpr double notificationsPanelStartScale = 0.94;
inline constexpr int notificationDeleteFadeMs = ui::style::motionBaseMs;
// Shares its source with notificationRed, so changing the kit's negative colour changes both.
inline const QColor deleteRed = ui::style::negative;

// Follow lists
inline constexpr int followListMaxWidth = 720;
inline const QColor followRowFill = ui::style::panelFill;
inline constexpr double followRowBorderOpacity = 0.08;
inline constexpr int followRowAvatar = 42;

} // namespace navro::social::style
