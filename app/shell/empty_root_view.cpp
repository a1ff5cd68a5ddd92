/*
 * Gives itself one dark colour by changing its Window palette entry and turning on automatic
 * background filling.
 */
#include "app/shell/empty_root_view.h"

#include <QPalette>

namespace navro {

EmptyRootView::EmptyRootView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rootView"));
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x0e, 0x0e, 0x12));
    setPalette(dark);
    setAutoFillBackground(true);
}

} // namespace navro
