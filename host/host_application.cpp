/*
 * Delivers events through Qt and, when a handler throws, reports the exception to the shared
 * ErrorHooks and answers false, as for an unhandled event.
 */
#include "host/host_application.h"

#include "app/core/common/error_hooks.h"

namespace navro::host {

HostApplication::HostApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool HostApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorHooks::instance().reportFrameworkError(std::current_exception());
        return false;
    }
}

} // namespace navro::host
