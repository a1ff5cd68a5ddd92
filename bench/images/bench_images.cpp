// Decodes the stand-in's poster pictures at card size (300 x 450, as the poster cards ask) and at
// full size, and prints pictures per second and milliseconds per picture for both.

#include "app/media/image_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThreadPool>
#include <atomic>
#include <cstdio>

namespace {

void run(const char *label, const QList<QByteArray> &files, const QSize &size, int rounds)
{
    QElapsedTimer t;
    t.start();
    qint64 pixels = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const QByteArray &bytes : files) {
            const QImage image = navro::ui::ImageLoader::decode(bytes, size);
            pixels += qint64(image.width()) * image.height();
        }
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const int count = int(files.size()) * rounds;
    std::printf("%-28s %6d pictures  %8.1f pictures/s  %6.3f ms each  (%.1f Mpx decoded)\n", label,
        count, count / (ms / 1000.0), ms / count, pixels / 1e6);
}

void runPool(const QList<QByteArray> &files, const QSize &size, int rounds)
{
    QElapsedTimer t;
    t.start();
    std::atomic<int> done {0};
    for (int r = 0; r < rounds; ++r) {
        for (const QByteArray &bytes : files) {
            QThreadPool::globalInstance()->start([bytes, size, &done]() {
                navro::ui::ImageLoader::decode(bytes, size);
                ++done;
            });
        }
    }
    QThreadPool::globalInstance()->waitForDone();
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%-28s %6d pictures  %8.1f pictures/s  (%d threads)\n", "card size, thread pool",
        done.load(), done / (ms / 1000.0), QThreadPool::globalInstance()->maxThreadCount());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QDir dir(QStringLiteral(NAVRO_MEDIA_DIR "/poster"));
    QList<QByteArray> files;
    for (const QString &name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")})) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files << f.readAll();
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no poster pictures in %s (build the stand-in's media first)\n",
            qPrintable(dir.path()));
        return 1;
    }
    const QImage probe = QImage::fromData(files.first());
    std::printf("bench_images: %d poster files (first %dx%d), %d rounds\n", int(files.size()),
        probe.width(), probe.height(), rounds);
    run("warm-up", files, QSize(), 1);
    run("card size 300x450", files, QSize(300, 450), rounds);
    run("small card 150x225", files, QSize(150, 225), rounds);
    run("full size", files, QSize(), rounds);
    runPool(files, QSize(300, 450), rounds);
    return 0;
}
