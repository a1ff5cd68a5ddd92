#include "host/host_process.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifndef Q_OS_WIN
namespace navro::host {

void prepareHostProcess() { }

void finishHostProcess() { }

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace navro::host
#endif
