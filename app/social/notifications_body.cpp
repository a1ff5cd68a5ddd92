#include "app/social/notifications_body.h"

namespace navro {

NotificationsBody notificationsBody(
    bool loading, bool loadedOnce, const std::optional<QString> &error, bool hasItems)
{
    if (loading && !hasItems)
        return NotificationsBody::spinner;
    // A failed load with nothing held shows its error and retry (a refresh empties the list
    // first, so its failure must not read as "Nothing yet").
    if (error && (!loadedOnce || !hasItems))
        return NotificationsBody::error;
    if (!hasItems)
        return NotificationsBody::empty;
    return NotificationsBody::list;
}

} // namespace navro
