/*
 * Paints one transition frame from back to front: background, covered page, then the incoming page
 * on top.
 */
#include "app/ui/windows_page_route.h"

#include "app/ui/motion_settings.h"
#include "app/ui/page_transition.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPixmap>

namespace navro::ui {

void WindowsPageRoute::paintTransition(QPainter &painter, const QRect &area, const QPixmap &page,
    const QPixmap &covered, double animation, double screenWidth)
{
    const bool reduced = !animationsEnabled();
    painter.fillRect(area, style::windowBackground);
    // The covered page's state is worked out from the screen width, the incoming page's from the
    // width of the painted area.
    PageTransition::paint(painter, area, covered,
        PageTransition::covered(animation, screenWidth, reduced), style::windowBackground);
    PageTransition::paint(painter, area, page,
        PageTransition::incoming(animation, area.width(), reduced), style::windowBackground);
}

} // namespace navro::ui
