// The start-up warm-up reads the font configuration on its own thread before the application
// object exists, then builds Qt's font list beside the main thread; the fonts Qt then finds are
// the same, and the thread always ends, whether or not it was asked to go on.
#include "host/start_warm_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <cstdio>

using navro::host::StartWarmUp;

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Never asked to go on (the program ended before its application object): it ends.
    {
        StartWarmUp warmUp;
        // Asking without an application object does nothing.
        warmUp.continueWithApplicationObject();
    }
    {
        StartWarmUp warmUp;
#ifdef Q_OS_LINUX
        if (!warmUp.readsFontConfiguration())
            return fail("the font configuration was not read ahead");
#endif
        QApplication application(argc, argv);
        warmUp.continueWithApplicationObject();
        // While the thread may still be building them, the main thread asks for the same fonts.
        if (QFontDatabase::families().isEmpty())
            return fail("no font families");
        if (QFontMetrics(QApplication::font()).height() <= 0)
            return fail("the application font has no height");
        warmUp.finish();
        // Finishing twice (main's own end, then the destructor) is fine.
        warmUp.finish();
        if (QFontDatabase::families().isEmpty())
            return fail("no font families after the warm-up");
    }
    std::printf("PASS\n");
    return 0;
}
