#pragma once

// What the scrolling benchmarks measure: the time of each frame while a scroll area is scrolled
// from top to bottom, and how many of the pictures on screen are still loading or failed.

#include "app/ui/rounded_network_image.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <vector>

namespace navro::bench {

struct FrameTimes
{
    double median = 0;
    double p99 = 0;
    int step = 0;
};

// Scrolls the area from top to bottom in `frames` frames; each frame scrolls, paints the visible
// part now, hands it to the display and waits until the display server has it.
inline FrameTimes measureFrames(QAbstractScrollArea &area, int frames)
{
    QScrollBar *bar = area.verticalScrollBar();
    std::vector<double> times;
    times.reserve(size_t(frames));
    const int step = std::max(1, bar->maximum() / frames);
    QElapsedTimer t;
    for (int i = 0; i < frames; ++i) {
        t.start();
        bar->setValue((i * step) % (bar->maximum() + 1));
        QCoreApplication::processEvents();
        area.viewport()->repaint();
        QGuiApplication::sync();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2],
        times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))], step};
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
    QElapsedTimer t;
    for (int s = 0; s < segments; ++s) {
        const int start = int(qint64(bar->maximum()) * s / segments);
        bar->setValue(start);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < perSegment; ++i) {
            t.start();
            bar->setValue(std::min(bar->maximum(), start + (i + 1) * step));
            QCoreApplication::processEvents();
            area.viewport()->repaint();
            QGuiApplication::sync();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2],
        times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))], step};
}

} // namespace navro::bench
