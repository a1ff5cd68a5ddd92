#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace navro {

// The two places where errors that nobody caught end up:
// - the framework hook receives exceptions that escaped an event handler (building, layout,
//   painting, input); the host's QApplication catches them in notify() and hands them here;
// - the platform hook receives exceptions that escaped a fire-and-forget task (see detached.h)
//   and answers whether it handled them.
// One instance serves the whole process: the host owns it and passes it to the application
// library through the plug-in registry, so both sides of the library boundary see the same hooks.
class ErrorHooks
{
public:
    using FrameworkHook = std::function<void(std::exception_ptr)>;
    using PlatformHook = std::function<bool(std::exception_ptr)>;

    // The process-wide instance: the one adopted with setInstance(), else a built-in one.
    static ErrorHooks &instance();
    static void setInstance(ErrorHooks *hooks);

    FrameworkHook frameworkHook() const { return m_frameworkHook; }
    void setFrameworkHook(FrameworkHook hook) { m_frameworkHook = std::move(hook); }
    PlatformHook platformHook() const { return m_platformHook; }
    void setPlatformHook(PlatformHook hook) { m_platformHook = std::move(hook); }

    // Hands an escaped exception to the framework hook, or to the default presentation (one
    // diagnostic line) when no hook is installed. Never throws.
    void reportFrameworkError(std::exception_ptr error) noexcept;
    // Hands an escaped exception to the platform hook; false (not handled) without one. Never
    // throws: a hook that throws counts as "not handled".
    bool reportPlatformError(std::exception_ptr error) noexcept;

    // The default presentation of a framework error: a diagnostic line with its text.
    static void presentFrameworkError(std::exception_ptr error) noexcept;

    // The text form of an exception: what() for std::exception, else a generic text.
    static QString errorText(std::exception_ptr error);

private:
    FrameworkHook m_frameworkHook;
    PlatformHook m_platformHook;
};

} // namespace navro
