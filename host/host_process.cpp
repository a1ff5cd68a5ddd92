#include "host/host_process.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
namespace navro::host {

void prepareHostProcess() { }

void finishHostProcess() { }

} // namespace navro::host
#endif
