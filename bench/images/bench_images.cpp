// Decodes poster pictures of the sizes the service really serves (1,000 x 1,500 and
// 2,000 x 3,000 JPEGs, generated here) to card size (300 x 450, as the poster cards ask) and
// prints the time per picture beside a full-size decode of the same files (the baseline, measured
// in the same run), then the card-size throughput on the thread pool.
// Usage: bench_images [rounds]

#include "app/media/image_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <atomic>
#include <cstdio>

namespace {

// A photo-like poster: gradients, shapes and grain, so the JPEG holds real detail to decode.
QByteArray posterJpeg(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    // The modulo keeps the hue within the 0 to 359 that fromHsv takes. Seed 1 gives hues 37 and
    // 157, seed 4 gives 148 and 268, so each poster has its own pair of colours.
    sky.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 160, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 60));
    painter.fillRect(image.rect(), sky);
    // Seeded from the poster's number rather than the clock, so a repeated run decodes the same
    // pictures and its times can be compared.
    QRandomGenerator random {quint32(seed)};
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 180, 200, 140));
        painter.setPen(Qt::NoPen);
        // For a 1,000 px wide poster this is 10 to 342 px, so the shapes grow with the picture;
        // those that cross an edge are clipped.
        const int d = random.bounded(size.width() / 3) + 10;
        painter.drawEllipse(random.bounded(size.width()), random.bounded(size.height()), d, d);
    }
    // Ends the painting before the loop below writes to the pixels directly.
    painter.end();
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Grain runs from -12 to 11 and is the same for all three channels, so it changes
            // brightness more than colour. The clamp stops a channel wrapping: 250 + 11 stays at
            // 255.
            const int grain = int(random.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                qBound(0, qBlue(p) + grain, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Milliseconds per picture for decoding every file at `size` (empty: full size), `rounds` times.
double msPerPicture(const QList<QByteArray> &files, const QSize &size, int rounds, QSize *decoded)
{
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QByteArray &bytes : files) {
            const QImage image = navro::ui::ImageLoader::decode(bytes, size);
            // One undecodable file ends the whole measurement with -1, which main counts as a
            // failure; decoded then keeps the size of the last picture that worked, if there was
            // one.
            if (image.isNull())
                return -1;
            *decoded = image.size();
        }
    }
    return t.nsecsElapsed() / 1e6 / double(files.size() * rounds);
}

// Queues every decode at once and divides the successes by the wall time until the pool is idle. A
// failed decode is not reported here, it only lowers the rate.
double picturesPerSecondInPool(const QList<QByteArray> &files, const QSize &size, int rounds)
{
    QElapsedTimer t;
    t.start();
    std::atomic<int> done {0};
    for (int r = 0; r < rounds; ++r) {
        for (const QByteArray &bytes : files) {
            // The task holds its own QByteArray, which shares the data instead of copying it, but
            // refers to the local counter done.
            QThreadPool::globalInstance()->start([bytes, size, &done]() {
                if (!navro::ui::ImageLoader::decode(bytes, size).isNull())
                    ++done;
            });
        }
    }
    // Must come before the return: the tasks still write to done, and the elapsed time has to
    // cover the last of them.
    QThreadPool::globalInstance()->waitForDone();
    return done / (t.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so the division by the number of
    // decodes stays valid.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QSize card(300, 450);
    std::printf("bench_images: poster JPEGs decoded to card size %dx%d, %d rounds, %d threads\n",
        card.width(), card.height(), rounds, QThreadPool::globalInstance()->maxThreadCount());
    int failures = 0;
    for (const QSize source : {QSize(1000, 1500), QSize(2000, 3000)}) {
        QList<QByteArray> files;
        qint64 total = 0;
        for (int i = 0; i < 4; ++i) {
            files << posterJpeg(source, i + 1);
            total += files.last().size();
        }
        QSize cardDecoded;
        QSize fullDecoded;
        msPerPicture(files, card, 1, &cardDecoded); // warm-up
        const double cardMs = msPerPicture(files, card, rounds, &cardDecoded);
        const double fullMs = msPerPicture(files, QSize(), rounds, &fullDecoded);
        // Four times the rounds gives the threads a longer queue: 3 rounds of 4 files become 48
        // decodes.
        const double poolRate = picturesPerSecondInPool(files, card, rounds * 4);
        // A card decode may come out larger than the card but not smaller in either direction,
        // while the full decode must match the source exactly.
        if (cardMs < 0 || fullMs < 0 || cardDecoded.width() < card.width()
            || cardDecoded.height() < card.height() || fullDecoded != source)
            ++failures;
        std::printf("  %dx%d (%lld KB each):\n", source.width(), source.height(),
            static_cast<long long>(total / files.size() / 1024));
        std::printf("    card size -> %dx%d: %7.2f ms per picture\n", cardDecoded.width(),
            cardDecoded.height(), cardMs);
        std::printf("    full size (baseline) -> %dx%d: %7.2f ms per picture (card size takes "
                    "%.0f %% of it)\n",
            fullDecoded.width(), fullDecoded.height(), fullMs, 100.0 * cardMs / fullMs);
        std::printf("    card size on the thread pool: %.1f pictures/s\n", poolRate);
    }
    if (failures)
        std::printf("FAILED: a decode gave no picture or the wrong size\n");
    return failures ? 1 : 0;
}
