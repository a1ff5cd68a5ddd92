/*
 * Routes uncaught exceptions to replaceable hooks and stops anything those hooks throw. Without a
 * framework hook the error is logged; without a platform hook it is merely reported as unhandled.
 */
#include "app/core/common/error_hooks.h"

#include "app/core/common/log.h"

namespace navro {

namespace {

// Not owned: the adopted object must outlive its use, or be withdrawn with setInstance(nullptr),
// which brings back the built-in one.
ErrorHooks *adoptedInstance = nullptr;

} // namespace

ErrorHooks &ErrorHooks::instance()
{
    static ErrorHooks builtIn;
    return adoptedInstance ? *adoptedInstance : builtIn;
}

void ErrorHooks::setInstance(ErrorHooks *hooks)
{
    adoptedInstance = hooks;
}

void ErrorHooks::reportFrameworkError(std::exception_ptr error) noexcept
{
    try {
        if (m_frameworkHook)
            m_frameworkHook(error);
        else
            presentFrameworkError(error);
    } catch (...) {
        // A hook that fails must not take the event loop with it.
    }
}

bool ErrorHooks::reportPlatformError(std::exception_ptr error) noexcept
{
    try {
        return m_platformHook ? m_platformHook(error) : false;
    } catch (...) {
        return false;
    }
}

void ErrorHooks::presentFrameworkError(std::exception_ptr error) noexcept
{
    try {
        log("[Framework] ", QStringLiteral("uncaught error: ") + errorText(error));
    } catch (...) { }
}

QString ErrorHooks::errorText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown and caught by type. A
        // null one returned empty text above.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace navro
