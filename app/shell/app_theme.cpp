/*
 * Hands out the stock widgets' palette and sets it on a widget and on tool tips, whose palette is
 * separate and application-wide.
 */
#include "app/shell/app_theme.h"

#include "app/ui/stock_widget_theme.h"

#include <QToolTip>
#include <QWidget>

namespace navro::shell {

QPalette AppTheme::palette()
{
    return ui::StockWidgetTheme::palette();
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
