/*
 * Hands out one shared LiveActivitySource, created on the first call.
 */
#include "app/profile/live_activity_source.h"

namespace navro::profile {

LiveActivitySource &liveActivitySource()
{
    static LiveActivitySource source;
    return source;
}

} // namespace navro::profile
