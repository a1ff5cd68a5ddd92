#pragma once

// The look of the follow controls, the avatars and the notifications views, by name.

#include <QColor>

namespace navro::social::style {

// Follow button
inline const QColor followViolet {0x8B, 0x5C, 0xF6};
inline constexpr double followingTextOpacity = 0.72;
inline constexpr double followingBorderOpacity = 0.12;
inline constexpr double followPrefixOpacity = 0.35;
inline constexpr double followPlaceholderOpacity = 0.25;
inline constexpr int compactFollowHeight = 26;
inline constexpr int filledFollowHeight = 40;
inline constexpr double compactFollowFontPx = 11.5;
inline constexpr double filledFollowFontPx = 14.0;
inline constexpr int compactFollowPadding = 11;
inline constexpr int filledFollowPadding = 16;
inline constexpr int compactFollowRadius = 8;
inline constexpr int filledFollowRadius = 12;
inline constexpr double textFollowFontPx = 12.0;
inline constexpr double textFollowActionFontPx = 12.5;
inline constexpr int filledFollowIconPx = 15;
inline constexpr int textFollowCheckPx = 13;

// Verified badge
inline const QColor verifiedViolet {0x8B, 0x5C, 0xF6};
inline constexpr int verifiedGap = 4;

// Level ring
inline constexpr int levelRingTrackAlpha = 31;
inline constexpr double levelRingStroke = 4.0;
inline const QColor levelRingViolet {0x8B, 0x5C, 0xF6};
inline const QColor levelRingAmber {0xFB, 0xBF, 0x24};

// Page header bar
inline constexpr int headerHeight = 64;
inline constexpr int headerPadding = 16;
inline constexpr int headerBorderAlpha = 10; // white at 4 %
inline constexpr int headerTitleGap = 12;
inline constexpr int headerTitlePx = 20;
inline constexpr int headerSubtitlePx = 12;
inline const QColor headerSubtitle {0x99, 0x99, 0x99};
inline constexpr double headerMinTextScale = 1.0;
inline constexpr double headerMaxTextScale = 1.3215859030837005;

// Initials tile
inline constexpr float initialsSaturation = 0.34f;
inline constexpr float initialsLightness = 0.30f;

// Notifications
inline const QColor notificationCyan {6, 182, 212};
inline const QColor notificationViolet {139, 92, 246};
inline const QColor notificationYellow {251, 191, 36};
inline const QColor notificationGreen {34, 197, 94};
inline const QColor notificationAmber {245, 158, 11};
inline const QColor notificationRed {239, 68, 68};
inline constexpr int notificationIconTile = 34;
inline constexpr int notificationIconGlyph = 17;
inline const QColor notificationsPageBackground {0x0A, 0x0A, 0x0D};
inline const QColor notificationRowFill {0x0E, 0x0E, 0x14};
inline constexpr double notificationUnreadBorderOpacity = 0.35;
inline constexpr double notificationReadFillOpacity = 0.60;
inline constexpr double notificationReadBorderOpacity = 0.08;
inline const QColor notificationReadText {0xB3, 0xB3, 0xB3};
inline const QColor notificationTimeText {0x80, 0x80, 0x88};
inline constexpr int notificationsPageMaxWidth = 820;
inline constexpr int notificationsPanelWidth = 380;
inline constexpr int notificationsPanelRows = 10;
inline constexpr double notificationsPanelStartScale = 0.94;
inline constexpr int notificationDeleteFadeMs = 200;
inline const QColor deleteRed {0xEF, 0x44, 0x44};

// Follow lists
inline constexpr int followListMaxWidth = 720;
inline const QColor followRowFill {14, 14, 20};
inline constexpr double followRowBorderOpacity = 0.08;
inline constexpr int followRowAvatar = 42;

} // namespace navro::social::style
