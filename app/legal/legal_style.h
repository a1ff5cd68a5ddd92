#pragma once

// The colours and type sizes of the legal screens in one place. Colours the whole application
// shares come from the UI kit's style.

#include "app/ui/style.h"

#include <QColor>

namespace navro::legal::style {

inline const QColor accent = ui::style::accent; // primary buttons, progress, language toggle
inline const QColor success = ui::style::online; // progress once read, "end reached" hint
inline const QColor pageBackground = ui::style::neutralPageBackground;
inline const QColor cardFill = ui::style::imagePlaceholder;
inline const QColor documentBoxFill = ui::style::insetFill;
inline const QColor calloutFill = ui::style::cardFill;
inline const QColor privacyAccent = ui::style::cyan; // the privacy policy's badge and marks
inline const QColor text = ui::style::primaryText; // titles, strong runs, the mail link
inline const QColor noteTitle = ui::style::midGrey;
inline const QColor grey = ui::style::midGrey; // counter, section numbers, list dashes
inline const QColor greyHover {0xB0, 0xB0, 0xB0}; // the idle language toggle under the pointer
inline const QColor bodyText = ui::style::white(179);
inline const QColor rule = ui::style::white(38);
inline const QColor calloutBorder = ui::style::white(31);
inline const QColor thinBorder = ui::style::white(20);
inline const QColor toggleFill = ui::style::white(10);
inline const QColor progressTrack = ui::style::white(16);
inline const QColor dimmedText = ui::style::white(97);
// The Back button: a faint outline, slightly dimmed text, a faint fill under the pointer.
inline const QColor secondaryButtonText = ui::style::white(210);
inline const QColor secondaryButtonBorder = ui::style::white(36);
inline const QColor secondaryButtonHover = ui::style::white(12);
inline const QColor disabledButtonText = ui::style::white(110);
// The agreement box's outline, enabled and disabled; the mail link's arrow.
inline const QColor checkBoxBorder = ui::style::white(150);
inline const QColor checkBoxBorderDisabled = ui::style::white(50);
inline const QColor linkArrow = ui::style::white(200);
inline const QColor focusRing = ui::style::accentLight; // keyboard focus of buttons and boxes

using ui::style::withAlpha;

inline constexpr int documentMaxWidth = 600;
inline constexpr int cardWidth = 800;
inline constexpr int cardHeight = 600;
inline constexpr int cardRadius = ui::style::radiusDarkPanel;
inline constexpr int boxRadius = ui::style::radiusPanel;

inline constexpr int titleSize = 46;
inline constexpr int summarySize = ui::style::textTitle;
inline constexpr int sectionTitleSize = 19;
inline constexpr int bodySize = 15;
inline constexpr int calloutTitleSize = ui::style::textLarge;
inline constexpr int smallSize = ui::style::textSmall;

inline constexpr double bodyLineHeight = 1.72;
inline constexpr double titleLineHeight = 1.06;

inline constexpr int sectionDimMs = ui::style::motionQuickMs;
inline constexpr double sectionDimOpacity = 0.28;

} // namespace navro::legal::style
