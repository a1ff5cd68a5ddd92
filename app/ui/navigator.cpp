/*
 * Keeps a stack of routes and plays the change between two pages as snapshots on a canvas raised
 * above them. The stack itself changes at once, while a page that leaves with an animation is
 * removed only when finishTransition() runs, from the last tick or early. Pushes and pops call
 * finishTransition() first, so at most one transition exists. They announce the new stack before
 * completing the route that left, so whoever awaits its result finds the stack settled.
 */
#include "app/ui/navigator.h"

#include "app/ui/animation_driver.h"
#include "app/ui/snapshot_canvas.h"
#include "app/ui/style.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace navro::ui {

Navigator::Navigator(QWidget *parent, std::shared_ptr<NavigatorKey> key)
    : QWidget(parent)
    , m_key(std::move(key))
    , m_canvas(new SnapshotCanvas(this))
{
    if (m_key)
        m_key->m_navigator = this;
    m_canvas->setPaintFunction([this](QPainter &p, const QRect &r) { paintFrame(p, r); });
}

Navigator::~Navigator()
{
    // The ticker's callback captures this, so it must not outlive the navigator.
    if (m_transition.ticker)
        AnimationDriver::instance().removeTicker(m_transition.ticker);
    // Pending pushes complete (with no result) from the event loop, once this is gone.
    for (const auto &route : std::as_const(m_routes)) {
        if (route)
            route->completeLater();
    }
}

Navigator *Navigator::of(const QWidget *w)
{
    for (auto *p = const_cast<QWidget *>(w); p; p = p->parentWidget()) {
        if (auto *nav = qobject_cast<Navigator *>(p))
            return nav;
    }
    return nullptr;
}

QCoro::Task<QVariant> Navigator::push(Route *route, bool animated)
{
    // Taken before the push, because pushRoute() emits routesChanged() and a slot could pop the
    // route there.
    Route::Awaiter awaiter = route->completion();
    pushRoute(route, animated, nullptr, QVariant());
    co_return co_await awaiter;
}

QCoro::Task<QVariant> Navigator::pushReplacement(Route *route, QVariant result, bool animated)
{
    Route::Awaiter awaiter = route->completion();
    // On an empty stack currentRoute() is null, and this becomes a plain push.
    pushRoute(route, animated, currentRoute(), result);
    co_return co_await awaiter;
}

void Navigator::pushRoute(
    Route *route, bool animated, Route *replacing, const QVariant &replacedResult)
{
    // Must come first: startTransition() overwrites m_transition, which would lose the old ticker
    // and the routes waiting for removal.
    finishTransition();
    route->setParent(this);
    Route *below = currentRoute();
    QWidget *belowPage = below ? below->page() : nullptr;
    // A replacement sits on the same page as the route it replaces, so it inherits that route's
    // return focus. Otherwise the focused widget is remembered only if it lies inside the page
    // below.
    if (replacing)
        route->m_returnFocus = replacing->m_returnFocus;
    else if (QWidget *focus = QApplication::focusWidget();
             belowPage && focus && belowPage->isAncestorOf(focus))
        route->m_returnFocus = focus;
    QWidget *page = route->buildPage(this);
    page->setGeometry(rect());
    m_routes.append(route);

    // The first route has no page below to animate from, and a hidden navigator would animate
    // unseen.
    const bool animate = belowPage && animated && route->transitionDurationMs() > 0 && isVisible();
    if (!animate) {
        page->show();
        // The new page takes the focus before showOnly() hides the old one, for the reason given
        // in popTop().
        handOverFocus(belowPage, page, nullptr);
        showOnly(page);
        if (replacing)
            removeRoute(replacing);
    } else {
        page->show();
        handOverFocus(belowPage, page, nullptr);
        startTransition(route, page, belowPage, false);
        m_transition.showAtEnd = page;
        if (replacing)
            m_transition.removeAtEnd.append(replacing);
    }
    // Replacing B by C on [A, B] passes through [A, B, C] and leaves [A, C]. In the animated case
    // B's page lives on until the transition ends.
    if (replacing)
        m_routes.removeAll(replacing);
    emit routesChanged();
    if (replacing)
        replacing->complete(replacedResult);
}

bool Navigator::maybePop(QVariant result)
{
    if (m_routes.size() <= 1)
        return false;
    Route *top = currentRoute();
    if (top && !top->willPop())
        return false;
    popTop(result);
    return true;
}

// Only the last route pops with a transition; those between it and the first vanish at once. On
// [A, B, C, D], B and C are removed, then D pops over A. D completes first, inside popTop(), then
// B and C with empty results.
void Navigator::popToFirst()
{
    finishTransition();
    if (m_routes.size() <= 1)
        return;
    QList<QPointer<Route>> dropped;
    // The focus goes back to where it was before the first of the popped routes was pushed.
    if (m_routes.size() > 2 && m_routes.last() && m_routes.at(1))
        m_routes.last()->m_returnFocus = m_routes.at(1)->m_returnFocus;
    while (m_routes.size() > 2) {
        QPointer<Route> r = m_routes.takeAt(1);
        dropped.append(r);
        if (r)
            removeRoute(r);
    }
    popTop(QVariant());
    for (const auto &r : std::as_const(dropped)) {
        if (r)
            r->complete(QVariant());
    }
}

// Needs a stack that is not empty, as takeLast() requires; both callers check for more than one
// route first.
void Navigator::popTop(const QVariant &result)
{
    finishTransition();
    QPointer<Route> top = m_routes.takeLast();
    Route *below = currentRoute();
    QWidget *belowPage = below ? below->page() : nullptr;
    QWidget *topPage = top ? top->page() : nullptr;
    const bool animate
        = top && topPage && belowPage && top->reverseTransitionDurationMs() > 0 && isVisible();
    if (animate) {
        belowPage->setGeometry(rect());
        belowPage->show();
        // The focus moves before the animation, so keys already go to the page below while the
        // snapshots play.
        handOverFocus(topPage, belowPage, top->m_returnFocus);
        startTransition(top, topPage, belowPage, true);
        m_transition.showAtEnd = belowPage;
        m_transition.removeAtEnd.append(top);
    } else {
        // The page below shows and takes the focus before the top page hides: a focused widget
        // that hides passes the focus on along the window's tab chain (the rail, for instance).
        if (belowPage) {
            showOnly(belowPage);
            handOverFocus(topPage, belowPage, top ? top->m_returnFocus : nullptr);
        }
        if (top)
            removeRoute(top);
    }
    emit routesChanged();
    if (top)
        top->complete(result);
}

// Both pages must be shown and sized by the caller, because their snapshots are taken here. In the
// transition's value, 0 is the start of a push and 1 its end; a pop runs from 1 to 0.
void Navigator::startTransition(Route *top, QWidget *topPage, QWidget *belowPage, bool reverse)
{
    m_transition = Transition();
    m_transition.active = true;
    m_transition.reverse = reverse;
    m_transition.route = top;
    m_transition.flights = PosterHero::beginFlights(belowPage, topPage, this);
    m_transition.flightCovered = belowPage;
    m_transition.flightTop = topPage;
    // The grabs stand between beginFlights() and endFlights(), so the snapshots show the pages as
    // they are during the flights. Keep this order.
    m_transition.top = topPage->grab();
    m_transition.below = belowPage->grab();
    if (!m_transition.flights.isEmpty())
        PosterHero::endFlights(belowPage, topPage);
    m_transition.startMs = AnimationDriver::instance().now();
    m_transition.durationMs
        = reverse ? top->reverseTransitionDurationMs() : top->transitionDurationMs();
    m_transition.value = reverse ? 1.0 : 0.0;
    m_canvas->setGeometry(rect());
    m_canvas->show();
    // A page built after the canvas is stacked above it and would hide the animation.
    m_canvas->raise();
    m_canvas->update();
    m_transition.ticker
        = AnimationDriver::instance().addTicker(this, [this](qint64 now) { tick(now); });
}

void Navigator::tick(qint64 now)
{
    if (!m_transition.active)
        return;
    // With 300 ms and 75 ms elapsed, a is 0.25, so a push is at 0.25 and a pop at 0.75. A duration
    // of zero ends at the first tick.
    const double a = m_transition.durationMs > 0
        ? std::clamp(double(now - m_transition.startMs) / m_transition.durationMs, 0.0, 1.0)
        : 1.0;
    m_transition.value = m_transition.reverse ? 1.0 - a : a;
    m_canvas->update();
    if (a >= 1.0)
        finishTransition();
}

void Navigator::finishTransition()
{
    if (!m_transition.active)
        return;
    if (m_transition.ticker)
        AnimationDriver::instance().removeTicker(m_transition.ticker);
    // The state is moved out and reset before any page changes, so a nested call finds no active
    // transition and returns.
    Transition done = std::move(m_transition);
    m_transition = Transition();
    m_canvas->hide();
    for (const auto &r : std::as_const(done.removeAtEnd)) {
        if (r)
            removeRoute(r);
    }
    // The stack decides which page stays; showAtEnd serves only when there is no top route.
    if (Route *top = currentRoute())
        showOnly(top->page());
    else if (done.showAtEnd)
        showOnly(done.showAtEnd);
}

void Navigator::paintFrame(QPainter &painter, const QRect &area)
{
    if (!m_transition.active || !m_transition.route) {
        painter.fillRect(area, style::black(255));
        return;
    }
    const double screenWidth = window() ? window()->width() : area.width();
    m_transition.route->paintTransition(
        painter, area, m_transition.top, m_transition.below, m_transition.value, screenWidth);
    PosterHero::paintFlights(painter, m_transition.flights, m_transition.value);
}

// Sizes the page of each route and hides all but the given one; null hides them all. The page is
// shown separately below in case no route in the stack holds it.
void Navigator::showOnly(QWidget *page)
{
    for (const auto &route : std::as_const(m_routes)) {
        if (!route || !route->page())
            continue;
        QWidget *p = route->page();
        p->setGeometry(rect());
        p->setVisible(p == page);
    }
    if (page) {
        page->setGeometry(rect());
        page->show();
    }
}

// Moves the focus only if it is on or inside from, so a focused widget elsewhere in the window
// keeps it. The preferred widget must still be inside to, visible within it and enabled; otherwise
// to itself gets the focus.
void Navigator::handOverFocus(QWidget *from, QWidget *to, QWidget *preferred)
{
    QWidget *focus = QApplication::focusWidget();
    if (!from || !to || !focus || (focus != from && !from->isAncestorOf(focus)))
        return;
    const bool preferredFits = preferred && to->isAncestorOf(preferred)
        && preferred->isVisibleTo(to) && preferred->isEnabled();
    (preferredFits ? preferred : to)->setFocus(Qt::OtherFocusReason);
}

// The page hides at once, but deletion waits for the event loop: callers still complete the route
// afterwards, and the pop may have been asked for by a widget of that very page.
void Navigator::removeRoute(Route *route)
{
    m_routes.removeAll(route);
    if (QWidget *page = route->page()) {
        page->hide();
        page->deleteLater();
    }
    route->deleteLater();
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Covered pages are resized too, so they have the right size when they show again.
    for (const auto &route : std::as_const(m_routes)) {
        if (route && route->page())
            route->page()->setGeometry(rect());
    }
    m_canvas->setGeometry(rect());
}

} // namespace navro::ui
