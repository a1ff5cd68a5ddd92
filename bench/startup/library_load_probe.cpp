// Loads one shared library into a process that already has Qt Widgets and its application object
// (as the application library finds it when the host loads it) and prints how long the dynamic
// linker took: mapping it and what it brings in, relocating and initialising them.
//   library_load_probe <library soname>   prints "<soname> <ms>"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    QElapsedTimer clock;
    clock.start();
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!library) {
        std::fprintf(stderr, "library_load_probe: %s\n", dlerror());
        return 1;
    }
    std::printf("%s %.3f\n", argv[1], ms);
    return 0;
}
