// Verifies a package of 200 MB (default) the way the updater does before installing it (the
// SHA-256 of the file, computed off the UI thread) and prints its rate in MB/s beside sha256sum's
// on the same file in the same run (the baseline; target: about the same, the disk's speed). It
// also prints the longest time the UI thread's event loop went without turning meanwhile (a
// 1 ms timer), which stays near a frame's worth because the hashing runs on a worker.
// Usage: bench_update [megabytes] [runs]

#include "app/update/update_service.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// A package of `megabytes` MB of bytes that do not compress, and its digest.
QString writePackage(const QString &path, int megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (int mb = 0; mb < megabytes; ++mb) {
        auto *words = reinterpret_cast<quint64 *>(block.data());
        for (int i = 0; i < block.size() / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        file.write(block);
        digest.addData(block);
    }
    return QString::fromLatin1(digest.result().toHex());
}

double sha256sumSeconds(const QString &tool, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(tool, {path});
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NavroApp_bench.exe"));
    const QString digest = writePackage(path, megabytes);
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    if (digest.isEmpty() || tool.isEmpty()) {
        std::fprintf(stderr, "bench_update: cannot write the package or find sha256sum\n");
        return 1;
    }

    double bestTool = 1e9;
    double bestVerify = 1e9;
    qint64 longestGapMs = 0;
    bool matched = true;
    for (int run = 0; run < runs; ++run) {
        bestTool = std::min(bestTool, sha256sumSeconds(tool, path));

        // The UI thread's loop: a 1 ms timer notes the longest pause between its turns.
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 gap = 0;
        QTimer tick;
        QObject::connect(
            &tick, &QTimer::timeout, [&] { gap = std::max(gap, sinceTick.restart()); });
        tick.start(1);
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        bool result = false;
        auto task = navro::UpdateService::verifySha256(path, digest);
        task.then([&](bool ok) {
            result = ok;
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        bestVerify = std::min(bestVerify, timer.nsecsElapsed() / 1e9);
        tick.stop();
        longestGapMs = std::max(longestGapMs, gap);
        matched = matched && result;
    }
    std::printf("package: %d MB, best of %d runs\n", megabytes, runs);
    std::printf("verify (SHA-256 off the UI thread): %.0f MB/s\n", megabytes / bestVerify);
    std::printf("baseline sha256sum on the same file: %.0f MB/s\n", megabytes / bestTool);
    std::printf("ratio: %.2f of sha256sum's rate\n", bestTool / bestVerify);
    std::printf("longest pause of the UI thread's loop while verifying: %lld ms\n",
        static_cast<long long>(longestGapMs));
    std::printf("digest %s\n", matched ? "matched" : "DID NOT MATCH");
    return matched ? 0 : 1;
}
