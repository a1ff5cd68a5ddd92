#include "app/social/notifications_body.h"

namespace navro {

NotificationsBody notificationsBody(
    bool loading, bool loadedOnce, const std::optional<QString> &error, bool hasItems)
{
    if (loading && !hasItems)
        return NotificationsBody::spinner;
    if (error && !loadedOnce)
        return NotificationsBody::error;
    if (!hasItems)
        return NotificationsBody::empty;
    return NotificationsBody::list;
}

} // namespace navro
