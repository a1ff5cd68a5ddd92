#pragma once

// The style-sheet fragments more than one widget uses, each built by one function from the
// tokens of style.h.

#include <QColor>
#include <QString>

namespace navro::ui::style {

// A colour as a style-sheet value: rgba(r, g, b, a).
QString css(const QColor &colour);

// The thin, light vertical scroll bar of the dark pages (transparent track, no arrows).
QString scrollBarStyleSheet();

// A scroll area that lets its page's background show through, with the dark pages' scroll bar.
QString transparentScrollAreaStyleSheet();

// A frameless scroll area on the given fill.
QString filledScrollAreaStyleSheet(const QColor &fill);

// A label's text: the colour, the pixel size and, when not 0, the weight.
QString textStyleSheet(const QColor &colour, double pixelSize, int weight = 0);

// The slim vertical scroll bar of cards and side columns: a handle of the given width and radius
// in the faint slim-bar white, no arrows.
QString slimScrollBarStyleSheet(int width, int handleRadius);

// A flat horizontal slider: a track of the given height in `rest`, the part before the thumb and
// the round thumb (of the given diameter) in `active`. A slider that takes the keyboard shows the
// kit's focus colour round its thumb while focused.
QString sliderStyleSheet(int track, int thumbDiameter, const QColor &active, const QColor &rest);

// A pop-over card: the widget with that object name gets the pop-over fill, a faint border and
// the pop-over radius.
QString popoverCardStyleSheet(const QString &objectName);

// A panel: the selector's widget gets the fill, the faint panel border and the radius.
QString panelStyleSheet(const QString &selector, const QColor &fill, int radius);

} // namespace navro::ui::style
