/*
 * Puts a cache-error check in front of both error hooks. Each new hook holds a copy of the one it
 * replaces, so a second call would stack another check on top of the first.
 */
#include "app/global_error_filter.h"

#include "app/core/cache/cache_recovery.h"
#include "app/core/common/error_hooks.h"

namespace navro {

void installGlobalErrorFilter()
{
    ErrorHooks &hooks = ErrorHooks::instance();

    // Read before the hook is replaced; read afterwards, it would be the filter itself.
    ErrorHooks::FrameworkHook previousFramework = hooks.frameworkHook();
    hooks.setFrameworkHook([previousFramework](std::exception_ptr error) {
        if (isCacheDatabaseError(error)) {
            markCacheRepairNeeded();
            return;
        }
        if (previousFramework)
            previousFramework(error);
        else
            ErrorHooks::presentFrameworkError(error);
    });

    ErrorHooks::PlatformHook previousPlatform = hooks.platformHook();
    hooks.setPlatformHook([previousPlatform](std::exception_ptr error) {
        if (isCacheDatabaseError(error)) {
            markCacheRepairNeeded();
            return true;
        }
        return previousPlatform ? previousPlatform(error) : false;
    });
}

} // namespace navro
