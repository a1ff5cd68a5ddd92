#pragma once

namespace navro {

// Wraps the two error hooks (ErrorHooks) for the rest of the process: a cache-database error
// (isCacheDatabaseError) is swallowed and asks for a repair at the next start; any other error
// goes to the hook that was installed before, or to the default handling when there was none.
void installGlobalErrorFilter();

} // namespace navro
