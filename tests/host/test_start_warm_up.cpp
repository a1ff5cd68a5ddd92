// The start-up warm-up reads the font configuration on its own thread, before the application
// object exists; the fonts Qt then finds are the same.
#include "host/start_warm_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <cstdio>

using navro::host::StartWarmUp;

int main(int argc, char **argv)
{
    {
        StartWarmUp warmUp;
#ifdef Q_OS_LINUX
        if (!warmUp.readsFontConfiguration()) {
            std::fprintf(stderr, "FAIL: the font configuration was not read ahead\n");
            return 1;
        }
#endif
        QApplication application(argc, argv);
        // While the thread may still be reading, Qt reads the same configuration.
        if (QFontDatabase::families().isEmpty()) {
            std::fprintf(stderr, "FAIL: no font families\n");
            return 1;
        }
    } // waits for the thread
    std::printf("PASS\n");
    return 0;
}
