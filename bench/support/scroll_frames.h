#pragma once

// What the scrolling benchmarks measure: a scroll area scrolled from top to bottom by a fixed
// distance per frame, each frame timed from the previous one's presentation to its own, with the
// event loop running between frames (so deferred deletes, queued work and timers count where a
// user would meet them); and how many of the pictures in view are still loading or failed.

#include "app/ui/rounded_network_image.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace navro::bench {

struct FrameTimes
{
    double median = 0;
    double p99 = 0;
    double slowest = 0;
    double totalMs = 0; // the whole pass
    int frames = 0;
    int step = 0;
    bool reachedEnd = false;
};

inline FrameTimes summarise(std::vector<double> times, int step, bool reachedEnd)
{
    FrameTimes result;
    result.step = step;
    result.reachedEnd = reachedEnd;
    result.frames = int(times.size());
    if (times.empty())
        return result;
    for (double t : times)
        result.totalMs += t;
    std::sort(times.begin(), times.end());
    result.median = times[times.size() / 2];
    result.p99 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
    result.slowest = times.back();
    return result;
}

// Presents the frame a scroll asked for with one paint: the events the scroll posted paint the
// visible part as they do for a user (on xcb, at once); only when they painted nothing is the
// viewport painted here. Then a round trip to the display server (on xcb the frame counts once
// the server has it). (Painting the whole viewport again after the events had painted it cost
// every frame a second paint that no user pays.)
class FramePresenter : public QObject
{
public:
    explicit FramePresenter(QAbstractScrollArea &area)
        : m_viewport(area.viewport())
    {
        m_viewport->installEventFilter(this);
    }
    ~FramePresenter() override
    {
        if (m_viewport)
            m_viewport->removeEventFilter(this);
    }
    // `allEvents`: the whole event loop turn; else only the posted events.
    void present(bool allEvents)
    {
        m_painted = false;
        if (allEvents)
            QCoreApplication::processEvents();
        else
            QCoreApplication::sendPostedEvents();
        if (!m_painted && m_viewport)
            m_viewport->repaint();
        QGuiApplication::sync();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_viewport;
    bool m_painted = false;
};

// Scrolls the area from the top to the end, `step` pixels a frame, inside a running event loop.
// A frame: the scroll, the events it posted (layouts, new rows), the visible part painted and
// handed to the display, and a round trip to the display server (on xcb the frame counts once
// the server has it). Between frames the loop runs. A frame's time runs from the end of the
// previous frame to its own end, so the loop's work between frames is counted. The pass ends at
// the end of the area (its end may move as the content grows) or after `maxFrames`.
inline FrameTimes scrollToEnd(QAbstractScrollArea &area, int step, int maxFrames = 1000000)
{
    QScrollBar *bar = area.verticalScrollBar();
    FramePresenter presenter(area);
    bar->setValue(0);
    presenter.present(false);

    std::vector<double> times;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    int position = 0;
    bool reachedEnd = false;
    QPointer<QAbstractScrollArea> guard(&area);
    std::function<void()> frame;
    frame = [&]() {
        if (!guard) {
            loop.quit();
            return;
        }
        position = std::min(position + step, bar->maximum());
        bar->setValue(position);
        presenter.present(false);
        const qint64 now = clock.nsecsElapsed();
        times.push_back((now - last) / 1e6);
        last = now;
        if (position >= bar->maximum() || int(times.size()) >= maxFrames) {
            reachedEnd = position >= bar->maximum();
            loop.quit();
            return;
        }
        QMetaObject::invokeMethod(&loop, frame, Qt::QueuedConnection);
    };
    clock.start();
    QMetaObject::invokeMethod(&loop, frame, Qt::QueuedConnection);
    loop.exec();
    return summarise(std::move(times), step, reachedEnd);
}

// Scrolls the area from top to bottom in `frames` frames (maximum / frames pixels a frame, so a
// taller area scrolls more per frame); each frame scrolls, paints the visible part now, hands it
// to the display and waits until the display server has it. For benchmarks that compare views of
// one size with each other; scrollToEnd() measures growth.
inline FrameTimes measureFrames(QAbstractScrollArea &area, int frames)
{
    QScrollBar *bar = area.verticalScrollBar();
    std::vector<double> times;
    times.reserve(size_t(frames));
    const int step = std::max(1, bar->maximum() / std::max(1, frames));
    FramePresenter presenter(area);
    QElapsedTimer t;
    for (int i = 0; i < frames; ++i) {
        t.start();
        bar->setValue((i * step) % (bar->maximum() + 1));
        presenter.present(true);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return summarise(std::move(times), step, true);
}

// The same pass over an empty scroll area with the same viewport and content height: what Qt and
// the display cost by themselves (the baseline of a list's frames).
inline FrameTimes emptyAreaFrames(const QSize &viewport, int contentHeight, int step)
{
    QScrollArea empty;
    empty.setFrameShape(QFrame::NoFrame);
    empty.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    empty.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    empty.resize(
        viewport.width() + empty.verticalScrollBar()->sizeHint().width(), viewport.height());
    auto *blank = new QWidget;
    blank->setFixedSize(viewport.width(), contentHeight);
    empty.setWidget(blank);
    empty.show();
    QCoreApplication::processEvents();
    return scrollToEnd(empty, step);
}

// The pictures the area shows now: how many are still loading and how many failed.
inline std::pair<int, int> visiblePictures(QAbstractScrollArea &area)
{
    using State = ui::RoundedNetworkImage::State;
    int loading = 0;
    int failed = 0;
    const QRect visible = area.viewport()->rect();
    for (const auto *image : area.viewport()->findChildren<ui::RoundedNetworkImage *>()) {
        if (!image->isVisibleTo(area.viewport())
            || !visible.intersects(QRect(image->mapTo(area.viewport(), QPoint()), image->size())))
            continue;
        if (image->state() == State::Loading)
            ++loading;
        else if (image->state() == State::Failed)
            ++failed;
    }
    return {loading, failed};
}

// Runs the event loop (deferred deletes included, which processEvents() outside a running loop
// leaves alone) until `done` holds or `timeoutMs` has passed, looking every `pollMs`; whether it
// holds.
inline bool waitInLoop(const std::function<bool()> &done, int timeoutMs, int pollMs = 10)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(pollMs);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || waited.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

// One slow pass from top to end, `stride` pixels at a time, waiting at each position (up to
// 20 s) until no picture in view is loading, so that every picture has arrived before frames are
// timed. The number of pictures that failed (a stuck one counts as failed).
inline int settlePictures(QAbstractScrollArea &area, int stride)
{
    QScrollBar *bar = area.verticalScrollBar();
    int failed = 0;
    for (int y = 0;; y += stride) {
        bar->setValue(std::min(y, bar->maximum()));
        waitInLoop([&area] { return visiblePictures(area).first == 0; }, 20000);
        const auto [loading, failedNow] = visiblePictures(area);
        failed += loading + failedNow;
        if (y >= bar->maximum())
            break;
    }
    bar->setValue(0);
    waitInLoop([] { return false; }, 50);
    return failed;
}

// `frames` frames that each scroll a fixed `step` px, in ten runs that start at points spread
// evenly from the top to the bottom of the area (so a longer list is not scrolled faster, and
// every part of it is met). Between frames the event loop runs and deferred deletes happen.
inline FrameTimes measureFixedStep(QAbstractScrollArea &area, int frames, int step)
{
    QScrollBar *bar = area.verticalScrollBar();
    std::vector<double> times;
    times.reserve(size_t(frames));
    const int segments = 10;
    const int perSegment = std::max(1, frames / segments);
    FramePresenter presenter(area);
    QElapsedTimer t;
    for (int s = 0; s < segments; ++s) {
        const int start = int(qint64(bar->maximum()) * s / segments);
        bar->setValue(start);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < perSegment; ++i) {
            t.start();
            bar->setValue(std::min(bar->maximum(), start + (i + 1) * step));
            presenter.present(true);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    return summarise(std::move(times), step, true);
}

} // namespace navro::bench
