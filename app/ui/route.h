#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <coroutine>
#include <functional>
#include <memory>

class QPainter;
class QPixmap;
class QRect;

namespace navro::ui {

class Navigator;

// One entry of a Navigator's stack: builds its page and knows its transition. Pushing returns a
// task that completes with the value the route is popped with (an empty QVariant when it is
// removed without one, including when its navigator goes away).
class Route : public QObject
{
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget *(QWidget *parent)>;

    // The shared completion of a route; what push() awaits.
    struct Completion
    {
        bool done = false;
        QVariant result;
        std::coroutine_handle<> waiter;
    };
    struct Awaiter
    {
        std::shared_ptr<Completion> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
        QVariant await_resume() const { return state->result; }
    };

    explicit Route(PageBuilder builder, QObject *parent = nullptr);
    ~Route() override;

    QWidget *page() const { return m_page; }
    Navigator *navigator() const;
    // True while this route is the top route of its navigator (or has no navigator).
    bool isCurrent() const;
    bool isCompleted() const { return m_completion->done; }

    virtual int transitionDurationMs() const { return 0; }
    virtual int reverseTransitionDurationMs() const { return 0; }
    virtual QString debugLabel() const { return QStringLiteral("Route"); }
    // Whether a maybePop may remove this route; override to decline.
    virtual bool willPop() { return true; }
    // Paints one transition frame: `animation` is this route's own animation (0 to 1 on push,
    // 1 to 0 on pop); `page` is this route's page, `covered` the page under it.
    virtual void paintTransition(QPainter &painter, const QRect &area, const QPixmap &page,
        const QPixmap &covered, double animation, double screenWidth);

    Awaiter completion() const { return Awaiter {m_completion}; }

private:
    friend class Navigator;
    QWidget *buildPage(Navigator *navigator);
    void complete(const QVariant &result);
    // Completes later, from the event loop (used when the navigator is being destroyed).
    void completeLater();

    PageBuilder m_builder;
    QPointer<QWidget> m_page;
    // What had the keyboard focus in the page below when this route was pushed; it gets the
    // focus back when this route is popped.
    QPointer<QWidget> m_returnFocus;
    QPointer<QWidget> m_navigator;
    std::shared_ptr<Completion> m_completion;
};

} // namespace navro::ui
