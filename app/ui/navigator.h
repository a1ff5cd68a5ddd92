#pragma once

#include "app/ui/navigator_key.h"
#include "app/ui/poster_hero.h"
#include "app/ui/route.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace navro::ui {

class SnapshotCanvas;

// A stack of routes shown in one area. The top route's page is shown; covered pages stay alive
// (hidden, so their animations pause) and keep their state. push() completes with the value the
// route is popped with. Transitions animate snapshots of the pages on the kit's clock.
// The keyboard focus follows the top page: a pushed page gets it when the page below had it, and
// a pop gives it back to what had it in the page below (or to that page itself).
class Navigator : public QWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr, std::shared_ptr<NavigatorKey> key = {});
    ~Navigator() override;

    // The nearest navigator enclosing w (w itself when it is one), or nullptr.
    static Navigator *of(const QWidget *w);

    // Pushes route (ownership taken) and completes when it is popped, with its result.
    // The first route of a navigator, and any route pushed with animated = false, shows at once.
    QCoro::Task<QVariant> push(Route *route, bool animated = true);
    // Pushes route and removes the current top route (completed with result) once it is shown.
    QCoro::Task<QVariant> pushReplacement(Route *route, QVariant result = {}, bool animated = true);

    // Pops the top route if it may be popped (never the first route; a route may decline).
    bool maybePop(QVariant result = {});
    // Pops routes until the first one is on top.
    void popToFirst();

    int depth() const { return int(m_routes.size()); }
    bool canPop() const { return m_routes.size() > 1; }
    Route *currentRoute() const { return m_routes.isEmpty() ? nullptr : m_routes.last().data(); }
    Route *routeAt(int i) const { return m_routes.value(i).data(); }
    bool isTransitioning() const { return m_transition.active; }
    std::shared_ptr<NavigatorKey> key() const { return m_key; }

    // Ends a running transition at once (its end state).
    void finishTransition();

signals:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void pushRoute(Route *route, bool animated, Route *replacing, const QVariant &replacedResult);
    void popTop(const QVariant &result);
    void startTransition(Route *top, QWidget *topPage, QWidget *belowPage, bool reverse);
    void tick(qint64 now);
    void paintFrame(QPainter &painter, const QRect &area);
    void showOnly(QWidget *page);
    static void handOverFocus(QWidget *from, QWidget *to, QWidget *preferred);
    void removeRoute(Route *route);

    struct Transition
    {
        bool active = false;
        bool reverse = false;
        QPointer<Route> route;
        QPixmap top;
        QPixmap below;
        qint64 startMs = 0;
        int durationMs = 0;
        quint64 ticker = 0;
        QPointer<QWidget> showAtEnd;
        QList<QPointer<Route>> removeAtEnd;
        double value = 0.0;
        QList<PosterHero::Flight> flights;
        QPointer<QWidget> flightCovered;
        QPointer<QWidget> flightTop;
    };

    std::shared_ptr<NavigatorKey> m_key;
    QList<QPointer<Route>> m_routes;
    SnapshotCanvas *m_canvas = nullptr;
    Transition m_transition;
};

} // namespace navro::ui
