// Page turns in the chapter reader with 1,500 x 2,200 page pictures from the local stand-in:
// milliseconds of UI-thread work per frame of a turn (the frame's events, including adopting
// pictures decoded off the thread, the pager's layout and a full repaint of the reader), median,
// 99th percentile and the share of frames over 16.7 ms, beside a baseline measured in the same
// run: the same window repainting one pre-scaled picture of the page's size.
//
// The reader turns like a person reading: between turns it waits until the pages next to the one
// on show have been decoded (as reading the page gives them time to).
//   <build>/bench/reader/bench_reader [turns]

#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/manga/manga_reader_screen.h"
#include "app/manga/reader_page_view.h"
#include "app/manga/reader_paged_view.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int framesPerTurn = 15; // 250 ms at 60 Hz

struct Figures
{
    double median = 0;
    double p99 = 0;
    double overBudget = 0;
};

Figures figuresOf(std::vector<double> ms)
{
    Figures f;
    if (ms.empty())
        return f;
    std::sort(ms.begin(), ms.end());
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    f.overBudget = double(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.7; }))
        / double(ms.size());
    return f;
}

// The baseline: one picture, already at its shown size, painted at a moving offset.
class OnePicture : public QWidget
{
public:
    QPixmap picture;
    double offset = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(9, 10, 12));
        const QSizeF size = picture.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - size.width()) / 2 + offset, (height() - size.height()) / 2),
            picture);
    }
};

QCoro::Task<QList<navro::ChapterPage>> givePages(QList<navro::ChapterPage> pages)
{
    co_return pages;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(2, atoi(argv[1])) : 12;

    QTemporaryDir dir;
    navro::platform::PluginRegistry registry;
    registry.setPreferences(
        navro::platform::Preferences::open(dir.filePath(QStringLiteral("preferences.json"))));
    navro::platform::setRegistry(&registry);
    navro::cache::ImageDiskStore::setInstance(
        std::make_unique<navro::cache::ImageDiskStore>(dir.filePath(QStringLiteral("support"))));
    auto &stand = navro::test::standIn();

    QList<navro::ChapterPage> pages;
    for (int i = 0; i <= turns; ++i) {
        navro::ChapterPage page;
        page.id = i + 1;
        page.chapterId = 1;
        page.pageIndex = i;
        page.imageUrl
            = stand.url(QStringLiteral("/public/upload/manga/bigpage_%1.jpg").arg(i % 4 + 1))
                  .toString()
            + QStringLiteral("?page=") + QString::number(i); // distinct pictures, as in a chapter
        pages.append(page);
    }
    navro::MangaChapter chapter;
    chapter.id = 1;
    chapter.mangaId = 91;
    chapter.chapterNumber = 1;
    auto fetch = [pages](qint64) { return givePages(pages); };
    navro::MangaReaderFlow::Options options;
    options.hideDelay = std::chrono::hours(1);
    navro::MangaReaderScreen reader(fetch, QStringLiteral("Bench"), chapter, {chapter}, options);
    reader.resize(1600, 1000);
    reader.show();
    navro::ReaderPagedView *pager = reader.pagedView();
    auto loaded = [&](int index) {
        navro::ReaderPageView *view = pager->pageView(index);
        return !view || view->state() == navro::ReaderPageView::State::loaded
            || view->state() == navro::ReaderPageView::State::failed;
    };
    if (!QTest::qWaitFor(
            [&] { return pager->pageCount() == pages.size() && loaded(0) && loaded(1); }, 60000)) {
        std::fprintf(stderr, "the first pages did not load\n");
        return 1;
    }

    const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
        return c;
    }();
    std::vector<double> reading;
    QElapsedTimer clock;
    for (int turn = 0; turn < turns; ++turn) {
        // Reading the page: the pages next to it are decoded meanwhile.
        if (!QTest::qWaitFor([&] { return loaded(turn + 1) && loaded(turn + 2); }, 60000)) {
            std::fprintf(stderr, "page %d did not load\n", turn + 2);
            return 1;
        }
        for (int frame = 1; frame <= framesPerTurn; ++frame) {
            clock.start();
            QCoreApplication::processEvents();
            pager->showPosition(turn + curve.valueForProgress(double(frame) / framesPerTurn));
            reader.repaint();
            reading.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        pager->jumpTo(turn + 1);
    }

    // Baseline: one pre-scaled picture of the same size, moved and repainted as often.
    OnePicture baseline;
    baseline.resize(reader.size());
    navro::ReaderPageView *shown = pager->pageView(1);
    baseline.picture = shown && !shown->image().isNull() ? QPixmap::fromImage(shown->image())
                                                         : QPixmap(680, 1000);
    baseline.show();
    reader.hide();
    std::vector<double> plain;
    for (int i = 0; i < turns * framesPerTurn; ++i) {
        clock.start();
        QCoreApplication::processEvents();
        baseline.offset = -(i % framesPerTurn) * 40.0;
        baseline.repaint();
        plain.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    const Figures r = figuresOf(reading);
    const Figures b = figuresOf(plain);
    std::printf("platform %s, %d turns of 1500x2200 pages, %d frames each, window 1600x1000\n",
        qPrintable(QGuiApplication::platformName()), turns, framesPerTurn);
    std::printf("reader page turn:   median %.2f ms  p99 %.2f ms  frames over 16.7 ms %.1f %%\n",
        r.median, r.p99, r.overBudget * 100);
    std::printf("baseline (1 image): median %.2f ms  p99 %.2f ms  frames over 16.7 ms %.1f %%\n",
        b.median, b.p99, b.overBudget * 100);
    std::printf("ratio of medians: %.2f\n", b.median > 0 ? r.median / b.median : 0.0);
    return 0;
}
