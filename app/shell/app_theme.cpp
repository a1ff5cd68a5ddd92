#include "app/shell/app_theme.h"

#include "app/shell/shell_style.h"
#include "app/ui/style.h"

#include <QToolTip>
#include <QWidget>

namespace navro::shell {

QPalette AppTheme::palette()
{
    QPalette p;
    const QColor surface = ui::style::panelFill;
    const QColor base = ui::style::cardFill;
    const QColor text = ui::style::primaryText;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, ui::style::windowBackground);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, surface);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, ui::style::accent);
        p.setColor(group, QPalette::HighlightedText, text);
        p.setColor(group, QPalette::Link, ui::style::accent);
        p.setColor(group, QPalette::PlaceholderText, ui::style::whiteF(0.4));
        p.setColor(group, QPalette::ToolTipBase, ui::style::popoverCardFill);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::BrightText, ui::style::negative);
        p.setColor(group, QPalette::Mid, ui::style::whiteF(0.08));
        p.setColor(group, QPalette::Dark, style::paletteShadow);
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, ui::style::whiteF(0.38));
    p.setColor(QPalette::Disabled, QPalette::Text, ui::style::whiteF(0.38));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ui::style::whiteF(0.38));
    p.setColor(QPalette::Disabled, QPalette::Window, ui::style::windowBackground);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    p.setColor(QPalette::Disabled, QPalette::Button, surface);
    return p;
}

void AppTheme::apply(QWidget *w)
{
    if (!w)
        return;
    w->setPalette(palette());
    w->setAutoFillBackground(true);
    QToolTip::setPalette(palette());
}

} // namespace navro::shell
