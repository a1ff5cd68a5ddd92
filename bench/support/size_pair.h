#pragma once

// A list benchmark at two sizes: `bench_x N` measures a tenth of N and N, each in a process of its
// own (so the memory of one size does not count in the other), and prints every figure of the two
// side by side with their ratio, and the 1-minute load average before and after each size.
//   bench_x [N]          both sizes, side by side
//   bench_x --one N      one size, in this process (what the two runs above start)
// The measuring process prints its figures as "@ label<TAB>value" lines (figure()); every other
// line it prints is passed on.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace navro::bench {

struct SizeArgs
{
    int size = 0;
    bool one = false; // measure this size here instead of starting the two processes
};

inline SizeArgs sizeArgs(int argc, char **argv, int defaultSize)
{
    SizeArgs args {defaultSize, false};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--one") == 0)
            args.one = true;
        else if (std::atoi(argv[i]) > 0)
            args.size = std::max(10, std::atoi(argv[i]));
    }
    return args;
}

// One figure of the measuring process.
inline void figure(const char *label, double value)
{
    std::printf("@ %s\t%.3f\n", label, value);
    std::fflush(stdout);
}

// A line of /proc/self/status in KB ("VmRSS:" now, "VmHWM:" the peak).
inline long statusKb(const char *field)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            value = std::atol(line + n);
    std::fclose(f);
    return value;
}

inline double loadAverage()
{
    double load = -1;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

// Runs `--one size/10` and `--one size` of this program and prints their figures side by side.
// Returns the exit status: non-zero when either run failed.
inline int runBothSizes(const char *title, const char *unit, int size)
{
    const int sizes[2] = {std::max(1, size / 10), size};
    std::vector<std::pair<std::string, std::array<double, 2>>> figures;
    double loads[2][2] = {};
    int status = 0;
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "cannot find this program\n");
        return 1;
    }
    for (int s = 0; s < 2; ++s) {
        loads[s][0] = loadAverage();
        const std::string command
            = "'" + std::string(self) + "' --one " + std::to_string(sizes[s]) + " 2>&1";
        FILE *run = popen(command.c_str(), "r");
        if (!run)
            return 1;
        char line[4096];
        while (std::fgets(line, sizeof line, run)) {
            if (std::strncmp(line, "@ ", 2) != 0) {
                std::printf("  [%d %s] %s", sizes[s], unit, line);
                continue;
            }
            char *tab = std::strchr(line, '\t');
            if (!tab)
                continue;
            const std::string label(line + 2, tab);
            const double value = std::atof(tab + 1);
            auto it = figures.begin();
            while (it != figures.end() && it->first != label)
                ++it;
            if (it == figures.end()) {
                figures.push_back({label, {NAN, NAN}});
                it = figures.end() - 1;
            }
            it->second[s] = value;
        }
        const int rc = pclose(run);
        if (rc != 0) {
            std::printf("  [%d %s] FAILED (status %d)\n", sizes[s], unit, rc);
            status = 1;
        }
        loads[s][1] = loadAverage();
    }
    std::printf("%s\n", title);
    std::printf("  %-58s %12d %12d %8s\n", unit, sizes[0], sizes[1], "ratio");
    for (const auto &[label, values] : figures) {
        std::printf("  %-58s %12.2f %12.2f", label.c_str(), values[0], values[1]);
        if (std::isfinite(values[0]) && std::isfinite(values[1]) && values[0] != 0)
            std::printf(" %7.2fx\n", values[1] / values[0]);
        else
            std::printf(" %8s\n", "-");
    }
    std::printf("  %-58s %5.2f->%-6.2f %5.2f->%-6.2f\n", "1-minute load average, before->after",
        loads[0][0], loads[0][1], loads[1][0], loads[1][1]);
    return status;
}

// Runs on an X display when there is one (the display's cost counts), offscreen otherwise, unless
// QT_QPA_PLATFORM says.
inline void choosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
}

} // namespace navro::bench
