/*
 * Gives the widgets Qt draws itself the colours of the application's style constants, by two
 * separate routes. applyToApplication() installs the widget style and then the palette, for the
 * application and for tool tips. styleSheet() is not part of that call: it only returns text,
 * which the caller sets on the widgets that need it. The palette and the sheet repeat some
 * colours, such as the accent for selections, so a change to one usually needs the other.
 */
#include "app/ui/stock_widget_theme.h"

#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace navro::ui {

namespace {

// The darkest shade of the palette: frames and bevels Qt draws itself.
const QColor paletteShadow {0x05, 0x05, 0x07};

} // namespace

QPalette StockWidgetTheme::palette()
{
    QPalette p;
    const QColor surface = style::panelFill;
    const QColor base = style::cardFill;
    const QColor text = style::primaryText;
    const QColor dimmed = style::whiteF(0.38);
    // Both groups get the same colours, so a window does not change its look when it loses focus.
    // Setting a colour for one group leaves the others alone, which is why the disabled colours
    // follow separately.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, style::windowBackground);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, surface);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, style::accent);
        p.setColor(group, QPalette::HighlightedText, text);
        p.setColor(group, QPalette::Link, style::accent);
        p.setColor(group, QPalette::LinkVisited, style::accentLight);
        p.setColor(group, QPalette::PlaceholderText, style::whiteF(0.4));
        p.setColor(group, QPalette::ToolTipBase, style::popoverCardFill);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::BrightText, style::negative);
        p.setColor(group, QPalette::Light, style::raisedFill);
        p.setColor(group, QPalette::Midlight, style::darkPanelFill);
        p.setColor(group, QPalette::Mid, style::whiteF(0.08));
        p.setColor(group, QPalette::Dark, paletteShadow);
        p.setColor(group, QPalette::Shadow, style::black(255));
    }
    // Disabled text is white at opacity 0.38, alpha 97 (0.38 x 255 = 96.9, rounded), on the same
    // surfaces as enabled text.
    p.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    p.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    p.setColor(QPalette::Disabled, QPalette::Window, style::windowBackground);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    p.setColor(QPalette::Disabled, QPalette::Button, surface);
    p.setColor(QPalette::Disabled, QPalette::Highlight, style::accentDark);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, dimmed);
    p.setColor(QPalette::Disabled, QPalette::ToolTipBase, style::popoverCardFill);
    p.setColor(QPalette::Disabled, QPalette::ToolTipText, dimmed);
    return p;
}

QString StockWidgetTheme::styleSheet()
{
    // Each rule sets only what the kit's own scroll bar and menu sheets set too, so that a widget
    // with its own sheet keeps its whole look (a widget's sheet wins where both set a property).
    const QString handle = style::css(style::white(style::scrollBarHandleAlpha));
    // Each arg() call fills the lowest numbers still left, so the order is fixed: %1 to %3 are the
    // handle, the menu fill and the line, %4 is the badge radius (giving 6px), and %5 to %7 are
    // the selection, disabled text and tool tip text.
    return QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 6px 3px 6px 0; }"
        "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0 6px 3px 6px; }"
        "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 36px; }"
        "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 36px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
        "QMenu { background: %2; border: 1px solid %3; padding: 4px; }"
        "QMenu::item { padding: 7px 18px 7px 12px; border-radius: %4px; }"
        "QMenu::item:selected { background: %5; }"
        "QMenu::item:disabled { color: %6; }"
        "QMenu::separator { height: 1px; background: %3; margin: 4px 6px; }"
        "QToolTip { background: %2; color: %7; border: 1px solid %3; padding: 4px 8px; }")
        .arg(handle, style::css(style::elevatedFill), style::css(style::hairline))
        .arg(style::radiusBadge)
        .arg(style::css(style::accent), style::css(style::whiteF(0.38)),
            style::css(style::primaryText));
}

QString StockWidgetTheme::styleName()
{
    return QStringLiteral("Fusion");
}

void StockWidgetTheme::applyToApplication()
{
    // Style and palette are set on the application object, so a call before it exists does
    // nothing.
    if (!qApp)
        return;
    // Replaces the style only when another one is in use. If the factory cannot create it, the
    // result is null and the current style stays, while the palettes below are still set.
    // QApplication takes ownership of the new style.
    if (QApplication::style()->name().compare(styleName(), Qt::CaseInsensitive) != 0)
        if (QStyle *themed = QStyleFactory::create(styleName()))
            QApplication::setStyle(themed);
    QApplication::setPalette(palette());
    // Tool tips keep a palette of their own, so they are given the colours separately.
    QToolTip::setPalette(palette());
}

} // namespace navro::ui
