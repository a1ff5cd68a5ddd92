/*
 * Builds a popup menu in which each entry's label can have its own colour. addEntry() files the
 * colour under the action's pointer, and initStyleOption() looks it up again whenever Qt prepares
 * that entry for drawing.
 */
#include "app/community/post_options_menu.h"

#include "app/community/community_style.h"
#include "app/ui/style_sheets.h"

#include <QStyleOptionMenuItem>

namespace navro::community {

namespace cs = community::style;

PostOptionsMenu::PostOptionsMenu(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("postOptionsMenu"));
    // No text colour here: each entry brings its own (initStyleOption).
    setStyleSheet(
        QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: %3px;"
                       " padding: 4px; }"
                       "QMenu::item { height: %4px; padding: 0 18px 0 10px; font-size: 13px;"
                       " border-radius: 6px; }"
                       "QMenu::item:selected { background: %5; }"
                       "QMenu::icon { padding-left: 14px; }")
            .arg(ui::style::css(cs::menuFill), ui::style::css(cs::white(20)))
            .arg(ui::style::radiusCard)
            .arg(itemHeight)
            .arg(ui::style::css(cs::white(12))));
}

QAction *PostOptionsMenu::addEntry(
    const QIcon &icon, const QString &text, const QString &value, const QColor &colour)
{
    // The menu owns the new action, so the returned pointer lasts no longer than the menu.
    QAction *action = addAction(icon, text);
    action->setData(value);
    m_colours.insert(action, colour);
    return action;
}

QColor PostOptionsMenu::entryColour(const QAction *action) const
{
    // An action that did not come through addEntry(), such as a separator, has no stored colour
    // and gets the grey.
    return m_colours.value(action, cs::excerptGrey);
}

void PostOptionsMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    // The base call fills the whole option, palette included, so the colour has to be set after
    // it.
    QMenu::initStyleOption(option, action);
    const QColor colour = entryColour(action);
    for (const QPalette::ColorRole role :
        {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
        option->palette.setColor(role, colour);
}

} // namespace navro::community
