#pragma once

// The look of the application in one place: colours, radii, spacing, durations and the spring.
// Widgets use these by name instead of repeating literal values.

#include <QColor>

namespace navro::ui::style {

// Colours
inline const QColor accent {0x8B, 0x5C, 0xF6}; // selection, active states, progress
inline const QColor accentLight {0xA7, 0x8B, 0xFA}; // focus rings
inline const QColor accentDeep {0x7C, 0x3A, 0xED}; // primary buttons while hovered
inline const QColor windowBackground {7, 7, 10}; // window, title bar, route backdrop
inline const QColor cardFill {0x14, 0x14, 0x1A};
inline const QColor panelFill {0x0E, 0x0E, 0x14};
inline const QColor darkPanelFill {0x1A, 0x1A, 0x22};
inline const QColor imagePlaceholder {0x11, 0x11, 0x16};
inline const QColor shimmerBase {0x14, 0x14, 0x18};
inline const QColor raisedFill {0x22, 0x22, 0x2A}; // icon tiles on cards and menus
inline const QColor shimmerHighlight = raisedFill;
inline const QColor brokenImageFill {0x1E, 0x1E, 0x1E};
inline const QColor resolvedImageFill {0x42, 0x42, 0x42};
inline const QColor mutedText {0x5A, 0x5A, 0x5A};
inline const QColor iconGrey {0xB3, 0xB3, 0xB3};
inline const QColor online {0x22, 0xC5, 0x5E};
inline const QColor positive = online; // done, completed, success marks
inline const QColor negative {0xEF, 0x44, 0x44}; // errors and destructive actions
inline const QColor dialogFill {0x0F, 0x0F, 0x14}; // sheets, dialogs and side panels
inline const QColor presenceRing = dialogFill;
inline const QColor closeHover {0xE8, 0x11, 0x23};
// The crossed box an icon of an unknown name draws: loud on purpose, so that it is noticed.
inline const QColor missingIconMark {0xFF, 0x00, 0x40};
inline const QColor viewerSpinner {0x63, 0x66, 0xF1};
inline const QColor amber {0xF5, 0x9E, 0x0B};
inline const QColor gold {0xFB, 0xBF, 0x24}; // ratings, medals and the second level ring
inline const QColor cyan {0x06, 0xB6, 0xD4}; // the privacy policy's accent, second accents
inline const QColor primaryText {0xFF, 0xFF, 0xFF}; // titles, labels and glyphs on the dark pages
inline const QColor midGrey {0x80, 0x80, 0x80}; // counters, numbering, idle toggles and icons
inline const QColor dimGrey {0x99, 0x99, 0x99}; // idle controls and header subtitles
inline const QColor accentPale {0xC4, 0xB5, 0xFD}; // glyphs and text on accent-tinted boxes
inline const QColor accentLilac {0xC0, 0x84, 0xFC}; // second accents of radio marks and badges
inline const QColor accentDark {0x4C, 0x1D, 0x95}; // the far end of violet gradients and glows
// Surfaces, from the darkest.
inline const QColor neutralPageBackground {0x0A, 0x0A, 0x0A}; // the details and legal pages
inline const QColor insetFill {0x0C, 0x0C, 0x10}; // side columns and sunken boxes
inline const QColor fieldFill {0x12, 0x12, 0x18}; // search fields, rows and picture fallbacks
inline const QColor chipFill {0x14, 0x15, 0x1B}; // filter chips
inline const QColor elevatedFill {22, 22, 29}; // menus, tiles and pop-over cards
inline const QColor greyFill {0x2A, 0x2A, 0x33}; // neutral buttons and poster fallbacks
inline const QColor transparentBlack {0, 0, 0, 0}; // the clear end of shades and fades

// Toast kinds
inline const QColor toastSuccess = positive;
inline const QColor toastError = negative;
inline const QColor toastWarning = amber;
inline const QColor toastInfo {0x38, 0xBD, 0xF8};
inline const QColor toastBackground {22, 22, 29, 247};
// The toast mascots: the second one's body, their eyes' pupils and the heart over the second.
inline const QColor mascotPink {0xEC, 0x48, 0x99};
inline const QColor mascotPupil {20, 20, 28};
inline const QColor mascotHeart {0xFF, 0xD1, 0xE6};
// The bottom sheet of option fields and its unselected rows.
inline const QColor bottomSheetFill {0x14, 0x14, 0x16};
inline const QColor sheetRowFill {0x14, 0x14, 0x14};
// The account drawer and the notifications pop-over: opaque, so that no page shows through them.
inline const QColor popoverCardFill = elevatedFill;

constexpr QColor white(int alpha)
{
    return QColor(255, 255, 255, alpha);
}
constexpr QColor black(int alpha)
{
    return QColor(0, 0, 0, alpha);
}
constexpr QColor whiteF(double opacity)
{
    return QColor(255, 255, 255, qRound(opacity * 255));
}
// Black at an opacity: veils, fades and badges over pictures.
constexpr QColor blackF(double opacity)
{
    return QColor(0, 0, 0, qRound(opacity * 255));
}
inline QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}
inline QColor withAlphaF(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}
// The colour a fraction t (0…1) of the way from a to b, alpha included.
inline QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Shared translucent layers: faint white fills and lines on the dark pages, black shades over
// pictures and pages, and the accent's tint behind active marks.
inline const QColor faintFill = white(10); // cards, panels and dividers
inline const QColor subtleFill = white(13); // fields, and text buttons under the pointer
inline const QColor hairline = white(20); // borders, chips and dividers
inline const QColor shadeSoft = black(128); // seek buttons, panel shadows
inline const QColor shade = black(140); // pills and buttons over pictures, drop shadows
inline const QColor shadeDeep = black(150); // editor backdrops, poster shadows
inline const QColor accentTint = withAlpha(accent, 51); // active modes and accent badges

// Radii and spacing (logical pixels). The corner radii, from the smallest.
inline constexpr int radiusSmall = 4; // text-line placeholders, poster chips and small boxes
inline constexpr int radiusBadge = 6; // badges, small chips and close buttons
inline constexpr int radiusCard = 8; // cards, buttons, menus and icon boxes
inline constexpr int radiusChip = 9; // counters and chips 18 high, radio rings, small icon tiles
inline constexpr int radiusControl = 10; // fields, tiles, rows and large buttons
inline constexpr int radiusPanel = 12; // panels and the cards of pages
inline constexpr int radiusLargeCard = 14; // feed cards, forms and comment fields
inline constexpr int radiusSheet = 16; // sheets, dialogs, bottom sheets' tops and the shell's pane
inline constexpr int radiusPopover = 18;
inline constexpr int radiusDarkPanel = 20;
inline constexpr int radiusToast = 10;
inline constexpr int popoverBorderAlpha = 23;
inline constexpr int panelBorderAlpha = 20;
inline constexpr int scrollBarHandleAlpha = 46;
inline constexpr int scrollBarHandleHoverAlpha = 80;
inline constexpr int slimScrollBarHandleAlpha = 40; // the narrow bars of cards and side columns
inline constexpr int spacingSmall = 8;
inline constexpr int spacingMedium = 12;
inline constexpr int spacingLarge = 24;
inline constexpr int titleBarHeight = 32;
inline constexpr double focusRingWidth = 2.0; // keyboard focus rings (accentLight)
// The initials tile of avatars without a picture: the hue comes from the name.
inline constexpr float initialsSaturation = 0.34f;
inline constexpr float initialsLightness = 0.30f;

// Text sizes (pixels): captions and notes, small print, body text, prominent lines, titles.
inline constexpr int textTiny = 10; // upper-case section captions and small badges
inline constexpr int textCaption = 11;
inline constexpr int textSmall = 12;
inline constexpr int textBody = 13;
inline constexpr int textLarge = 14;
inline constexpr int textHeading = 15; // card and panel titles, the labels of large buttons
inline constexpr int textTitle = 16;
// Half steps: notes under names and small follow buttons; option and small button labels.
inline constexpr double textCaptionPlus = 11.5;
inline constexpr double textSmallPlus = 12.5;

// Durations (milliseconds). The steps of the kit's motion, from the quickest: small controls
// changing state; selections, toggles and dims; hovers and short fades; slides, page turns and
// scroll steps; fades of whole layers and route changes.
inline constexpr int motionFastMs = 150;
inline constexpr int motionQuickMs = 180;
inline constexpr int motionBaseMs = 200;
inline constexpr int motionSlideMs = 250;
inline constexpr int motionSlowMs = 300;

inline constexpr int routeForwardMs = motionSlowMs;
inline constexpr int routeReverseMs = 260;
inline constexpr int pageStackMs = motionQuickMs;
inline constexpr int toastHideMs = 220;
inline constexpr int toastRemoveDelayMs = 250;
inline constexpr int toastSafetyExtraMs = 600;
inline constexpr int tooltipDelayMs = 600;
inline constexpr int drawerItemHoverMs = motionFastMs;

// The application spring
inline constexpr double springMass = 1.0;
inline constexpr double springStiffness = 520.0;
inline constexpr double springDamping = 34.0;

// Profiles, experience and the leaderboard
inline const QColor medalGold = gold;
inline const QColor medalSilver {0xCB, 0xD5, 0xE1};
inline const QColor medalBronze {0xB4, 0x53, 0x09};
inline const QColor rowHover {0x18, 0x18, 0x22};
inline const QColor brandViolet {0x6D, 0x28, 0xD9}; // the logo mark and the QR code's eyes
inline const QColor qrModule {0x14, 0x13, 0x1A};
inline const QColor sheetSurface {0x0D, 0x0D, 0x0F};
inline const QColor snackBackground {0x1A, 0x1A, 0x1A};
inline const QColor pageBackground {0x0A, 0x0A, 0x0D};
inline constexpr int hoverMs = motionBaseMs; // hover fades of rows, tiles and reaction buttons
inline constexpr int progressFillMs = motionSlowMs;
// A user's profile page fades in and out over its own route.
inline constexpr int profileRouteForwardMs = motionQuickMs;
inline constexpr int profileRouteReverseMs = motionSlowMs;
// Poster cards: the title and the subtitle under the picture, the chips over it.
inline const QColor cardTitleText = white(255);
inline const QColor cardSubtitleText = white(140);
inline const QColor cardChipFill = blackF(230.0 / 255.0);
inline const QColor cardChipBorder = white(31);
inline const QColor cardFadeEnd = blackF(184.0 / 255.0);
inline const QColor cardRatingStar = gold;

} // namespace navro::ui::style
