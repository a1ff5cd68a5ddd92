/*
 * Translates Qt's application state into the lifecycle value; detached never comes from here,
 * since no Qt state is mapped to it.
 */
#include "app/presence/app_lifecycle.h"

namespace navro::presence {

AppLifecycle lifecycleFor(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycle::resumed;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        return AppLifecycle::paused;
    case Qt::ApplicationInactive:
        break;
    }
    return AppLifecycle::inactive;
}

} // namespace navro::presence
