/*
 * Fills Qt style-sheet templates with colours and sizes and returns the finished text; it touches
 * no widget and keeps no state. Colours that come from arguments and tokens pass through css(), so
 * they share one alpha scale. Markers are filled by number, lowest first, so the arg() calls
 * follow the markers' numbers and not their places in the text.
 */
#include "app/ui/style_sheets.h"

#include "app/ui/style.h"

namespace navro::ui::style {

// Alpha goes out as a whole number from 0 to 255, not as a fraction: white at alpha 40 becomes
// rgba(255, 255, 255, 40).
QString css(const QColor &colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString scrollBarStyleSheet()
{
    return QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 6px 3px 6px 0; }"
        "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 36px; }"
        "QScrollBar::handle:vertical:hover { background: %2; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(css(white(scrollBarHandleAlpha)), css(white(scrollBarHandleHoverAlpha)));
}

QString transparentScrollAreaStyleSheet()
{
    return QStringLiteral("QScrollArea { background: transparent; }") + scrollBarStyleSheet();
}

// Adds no scroll bar rules, unlike transparentScrollAreaStyleSheet().
QString filledScrollAreaStyleSheet(const QColor &fill)
{
    return QStringLiteral("QScrollArea { background: %1; border: none; }").arg(css(fill));
}

QString textStyleSheet(const QColor &colour, double pixelSize, int weight)
{
    QString sheet = QStringLiteral("color: %1; font-size: %2px;").arg(css(colour)).arg(pixelSize);
    // A weight of 0 leaves font-weight out, so the weight the widget already has stands.
    if (weight)
        sheet += QStringLiteral(" font-weight: %1;").arg(weight);
    return sheet;
}

QString slimScrollBarStyleSheet(int width, int handleRadius)
{
    return QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: %1px; margin: 4px 1px; }"
        "QScrollBar::handle:vertical { background: %3; border-radius: %2px; min-height: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(width)
        .arg(handleRadius)
        .arg(css(white(slimScrollBarHandleAlpha)));
}

QString sliderStyleSheet(int track, int thumbDiameter, const QColor &active, const QColor &rest)
{
    // The thumb's border (its own colour, the focus colour while focused) is part of its diameter.
    constexpr int thumbBorder = 2;
    // For a track of 4 and a thumb of 14, the handle's content is 10 px and the two borders bring
    // it back to 14. The margin of -5 px lets the thumb stand out above and below the 4 px groove,
    // and the radii are 2 and 7.
    return QStringLiteral(
        "QSlider::groove:horizontal { height: %1px; background: %4; border-radius: %5px; }"
        "QSlider::sub-page:horizontal { background: %3; border-radius: %5px; }"
        "QSlider::handle:horizontal { background: %3; width: %2px; height: %2px; "
        "margin: -%6px 0; border-radius: %7px; border: 2px solid %3; }"
        "QSlider::handle:horizontal:focus { border-color: %8; }")
        .arg(track)
        .arg(thumbDiameter - 2 * thumbBorder)
        .arg(css(active), css(rest))
        .arg(track / 2.0)
        .arg((thumbDiameter - track) / 2.0)
        .arg(thumbDiameter / 2.0)
        .arg(css(accentLight));
}

// The rule matches by object name, so children with other names don't get the card's border.
QString popoverCardStyleSheet(const QString &objectName)
{
    return QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
        .arg(objectName, css(popoverCardFill), css(white(popoverBorderAlpha)))
        .arg(radiusPopover);
}

QString panelStyleSheet(const QString &selector, const QColor &fill, int radius)
{
    return QStringLiteral("%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
        .arg(selector, css(fill), css(white(panelBorderAlpha)))
        .arg(radius);
}

} // namespace navro::ui::style
