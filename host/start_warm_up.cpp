#include "host/start_warm_up.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

namespace navro::host {

StartWarmUp::StartWarmUp()
{
#ifdef Q_OS_LINUX
    // The font configuration's own initialisation, looked up in the font library the GUI module
    // brought in; nothing when the platform draws text without it.
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        m_fonts = std::thread(init);
#endif
}

StartWarmUp::~StartWarmUp()
{
    if (m_fonts.joinable())
        m_fonts.join();
}

} // namespace navro::host
