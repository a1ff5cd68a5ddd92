#include "app/ui/route.h"

#include "app/ui/navigator.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

namespace navro::ui {

namespace {

void finish(const std::shared_ptr<Route::Completion> &state, const QVariant &result)
{
    if (!state || state->done)
        return;
    state->done = true;
    state->result = result;
    if (auto waiter = std::exchange(state->waiter, {}))
        waiter.resume();
}

// Finishes a completion with no result when the last copy of it goes away, unless it was
// finished before: the queued call below either runs or is dropped with the application object,
// and in both cases the waiting coroutine resumes and its frame ends.
class FinishWhenDropped
{
public:
    explicit FinishWhenDropped(std::shared_ptr<Route::Completion> state)
        : m_state(std::move(state))
    { }
    FinishWhenDropped(const FinishWhenDropped &) = delete;
    FinishWhenDropped &operator=(const FinishWhenDropped &) = delete;
    ~FinishWhenDropped() { finish(m_state, QVariant()); }

    void run() { finish(m_state, QVariant()); }

private:
    std::shared_ptr<Route::Completion> m_state;
};

} // namespace

Route::Route(PageBuilder builder, QObject *parent)
    : QObject(parent)
    , m_builder(std::move(builder))
    , m_completion(std::make_shared<Completion>())
{ }

Route::~Route()
{
    completeLater();
}

Navigator *Route::navigator() const
{
    return static_cast<Navigator *>(m_navigator.data());
}

bool Route::isCurrent() const
{
    Navigator *nav = navigator();
    return !nav || nav->currentRoute() == this;
}

void Route::paintTransition(
    QPainter &painter, const QRect &area, const QPixmap &page, const QPixmap &, double, double)
{
    painter.drawPixmap(area.topLeft(), page);
}

QWidget *Route::buildPage(Navigator *navigator)
{
    m_navigator = navigator;
    if (!m_page) {
        m_page = m_builder ? m_builder(navigator) : nullptr;
        if (!m_page)
            m_page = new QWidget(navigator);
        if (m_page->parentWidget() != navigator)
            m_page->setParent(navigator);
    }
    return m_page;
}

void Route::complete(const QVariant &result)
{
    finish(m_completion, result);
}

void Route::completeLater()
{
    if (m_completion->done || !m_completion->waiter)
        return;
    auto pending = std::make_shared<FinishWhenDropped>(m_completion);
    // Without an application object no event loop will run again: `pending` finishes at once.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [pending] { pending->run(); }, Qt::QueuedConnection);
}

} // namespace navro::ui
