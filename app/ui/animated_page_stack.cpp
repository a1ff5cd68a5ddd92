/*
 * Shows one page at a time and animates the change between two by painting still pictures of them
 * on a canvas laid over the live pages. goTo() takes the pictures, sets the new current page and
 * starts a ticker; each tick advances m_progress and repaints through paintFrame(), which asks
 * layerFor() where each picture goes. complete() and jumpTo() both end in the same resting state:
 * no ticker, previous equal to current, no pictures, canvas hidden.
 */
#include "app/ui/animated_page_stack.h"

#include "app/ui/animation_driver.h"
#include "app/ui/motion_settings.h"
#include "app/ui/page_transition.h"
#include "app/ui/snapshot_canvas.h"
#include "app/ui/style.h"

#include <QPainter>
#include <algorithm>

namespace navro::ui {

// Works out one page's place at progress t. With a 1920 px window the slide is 28.8 px: at t =
// 0.56, p is 0.5, so the incoming page has scale 0.995 and shift -14.4. The outgoing page is
// dropped once t reaches 0.12, the moment the incoming one starts to move. A page that is neither
// stays invisible.
AnimatedPageStack::Layer AnimatedPageStack::layerFor(
    int k, int current, int previous, double t, double windowWidth, bool reduced)
{
    Layer layer;
    const bool transitioning = previous != current;
    const bool isCurrent = k == current;
    const bool outgoing = transitioning && k == previous && !isCurrent;
    if (isCurrent && (!transitioning || reduced)) {
        layer.visible = true;
        layer.plain = true;
        return layer;
    }
    t = clampUnit(t);
    const double slide = 0.015 * windowWidth;
    const double f = outgoing ? clampUnit(t / 0.12) : 1.0;
    const double p = clampUnit((t - 0.12) / 0.88);
    layer.fade = f;
    layer.scale = isCurrent ? 0.99 + 0.01 * p : 1.0 - 0.015 * t;
    layer.shift = outgoing ? slide * t : -slide * (1.0 - p);
    layer.visible = isCurrent || (outgoing && f < 1.0);
    layer.scrimOpacity = outgoing ? 0.45 * f : 0.0;
    return layer;
}

AnimatedPageStack::AnimatedPageStack(QWidget *parent)
    : QWidget(parent)
    , m_canvas(new SnapshotCanvas(this))
{
    m_canvas->setPaintFunction([this](QPainter &p, const QRect &r) { paintFrame(p, r); });
    connect(&MotionSettings::instance(), &MotionSettings::animationsEnabledChanged, this,
        [this](bool enabled) {
            // Switching animations off in mid-change lands on the target at once; the index stays
            // the same, so no signal is sent.
            if (!enabled && (isTransitioning() || isRunning()))
                jumpTo(m_current);
        });
}

int AnimatedPageStack::clampIndex(int index) const
{
    // Also covers an empty stack, where std::clamp would get an upper bound of -1, below its lower
    // one, which is undefined.
    if (m_pages.size() < 2)
        return 0;
    return std::clamp(index, 0, int(m_pages.size()) - 1);
}

void AnimatedPageStack::setPages(const QList<QWidget *> &pages, int index)
{
    // Must be read before m_pages is refilled. An equal, non-zero count goes through goTo() and
    // may animate; otherwise the index is set with a jump.
    const bool sameCount = pages.size() == m_pages.size() && !m_pages.isEmpty();
    for (const auto &old : std::as_const(m_pages)) {
        // The stack disposes of pages it no longer holds; a page present in both lists survives.
        if (old && !pages.contains(old.data()))
            old->deleteLater();
    }
    m_pages.clear();
    for (QWidget *p : pages) {
        p->setParent(this);
        p->setGeometry(rect());
        m_pages.append(p);
    }
    // Pictures are keyed by index, so old ones would stand for the wrong pages after a swap.
    m_shots.clear();
    // Newly parented pages land on top of their siblings, so the canvas has to be lifted above
    // them again.
    m_canvas->raise();
    if (sameCount)
        goTo(index);
    else
        jumpTo(clampIndex(index));
}

void AnimatedPageStack::goTo(int index)
{
    if (m_pages.isEmpty())
        return;
    const int e = clampIndex(index);
    if (e == m_current && !isRunning())
        return;
    if (!animationsEnabled() || !isVisible()) {
        jumpTo(e);
        return;
    }
    const bool running = isRunning();
    const double from = running ? m_progress : 0.0;
    if (running) {
        // A change interrupted at or past the halfway point leaves from the page it was heading
        // to; before that it keeps the page it started from.
        if (from >= 0.5)
            m_previous = m_current;
    } else {
        m_previous = m_current;
        m_shots.clear();
        m_shots.insert(m_previous, snapshot(m_previous));
    }
    const bool changed = e != m_current;
    m_current = e;
    // A page already captured during this run keeps its picture.
    if (!m_shots.contains(e)) {
        m_shots.insert(e, snapshot(e));
    }
    m_from = from;
    m_progress = from;
    m_startMs = AnimationDriver::instance().now();
    if (!m_ticker)
        m_ticker = AnimationDriver::instance().addTicker(this, [this](qint64 now) { tick(now); });
    applyVisibility();
    if (changed)
        emit currentChanged(m_current);
}

// Uses the index as given; goTo() and setPages() clamp it first.
void AnimatedPageStack::jumpTo(int index)
{
    stopController();
    m_progress = 1.0;
    const bool changed = index != m_current;
    m_current = index;
    m_previous = index;
    m_shots.clear();
    applyVisibility();
    if (changed)
        emit currentChanged(m_current);
}

void AnimatedPageStack::tick(qint64 now)
{
    // An interrupted run keeps its pace: resumed at 0.6 it has 40% of the duration left, and
    // halfway through that the progress is 0.8. The zero check below avoids a division when
    // nothing remains.
    const double remainingMs = durationMs * (1.0 - m_from);
    const double elapsed = double(now - m_startMs);
    m_progress
        = remainingMs <= 0 ? 1.0 : std::min(1.0, m_from + (1.0 - m_from) * elapsed / remainingMs);
    m_canvas->update();
    if (m_progress >= 1.0)
        complete();
}

void AnimatedPageStack::stopController()
{
    if (m_ticker) {
        AnimationDriver::instance().removeTicker(m_ticker);
        m_ticker = 0;
    }
}

void AnimatedPageStack::complete()
{
    stopController();
    m_progress = 1.0;
    m_previous = m_current;
    m_shots.clear();
    applyVisibility();
}

// Also hides the pages that snapshot() had to show, leaving only the current one visible under the
// canvas.
void AnimatedPageStack::applyVisibility()
{
    const bool transitioning = isTransitioning();
    for (int i = 0; i < m_pages.size(); ++i) {
        if (QWidget *p = m_pages[i]) {
            p->setGeometry(rect());
            p->setVisible(i == m_current);
        }
    }
    if (transitioning) {
        m_canvas->setGeometry(rect());
        m_canvas->show();
        m_canvas->raise();
        m_canvas->update();
    } else {
        m_canvas->hide();
    }
}

QPixmap AnimatedPageStack::snapshot(int index)
{
    QWidget *p = page(index);
    if (!p)
        return QPixmap();
    p->setGeometry(rect());
    if (!p->isVisible()) {
        p->show(); // lays the page out; the canvas above hides it
    }
    return p->grab();
}

void AnimatedPageStack::paintFrame(QPainter &painter, const QRect &area)
{
    painter.fillRect(area, style::windowBackground);
    const bool reduced = !animationsEnabled();
    const double windowWidth = window() ? window()->width() : area.width();
    for (int k = 0; k < m_pages.size(); ++k) {
        const Layer layer = layerFor(k, m_current, m_previous, m_progress, windowWidth, reduced);
        // A page without a picture is skipped, leaving the background fill in its place.
        if (!layer.visible || !m_shots.contains(k))
            continue;
        PageTransform t;
        t.dx = layer.shift;
        t.scale = layer.scale;
        t.scrimOpacity = layer.scrimOpacity;
        PageTransition::paint(painter, area, m_shots.value(k), t, style::windowBackground);
    }
}

void AnimatedPageStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const auto &p : std::as_const(m_pages)) {
        if (p)
            p->setGeometry(rect());
    }
    m_canvas->setGeometry(rect());
}

} // namespace navro::ui
