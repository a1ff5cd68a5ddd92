#include "app/ui/route.h"

#include "app/core/common/run_later.h"
#include "app/ui/navigator.h"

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
    // Runs on the next turn of the event loop, or as the application object goes when the loop
    // has ended: the waiting push resumes either way and its frame ends.
    runLater([state = m_completion] { finish(state, QVariant()); });
}

} // namespace navro::ui
