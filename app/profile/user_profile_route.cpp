/*
 * Supplies the fade's two durations and paints a frame of it: background, the covered page at full
 * strength, then the new page on top at the animation's opacity.
 */
#include "app/profile/user_profile_route.h"

#include "app/ui/style.h"

#include <QPainter>
#include <QPixmap>

namespace navro::profile {

int UserProfileRoute::transitionDurationMs() const
{
    return ui::style::profileRouteForwardMs;
}

int UserProfileRoute::reverseTransitionDurationMs() const
{
    return ui::style::profileRouteReverseMs;
}

void UserProfileRoute::paintTransition(QPainter &painter, const QRect &area, const QPixmap &page,
    const QPixmap &covered, double animation, double)
{
    painter.fillRect(area, ui::style::pageBackground);
    painter.drawPixmap(area.topLeft(), covered);
    // Saving and restoring keeps the opacity from leaking into the caller's later painting.
    painter.save();
    painter.setOpacity(qBound(0.0, animation, 1.0));
    painter.drawPixmap(area.topLeft(), page);
    painter.restore();
}

} // namespace navro::profile
