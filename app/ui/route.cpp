#include "app/ui/route.h"

#include "app/ui/navigator.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace navro::ui {

namespace {

void finish(const std::shared_ptr<Route::Completion> &state, const QVariant &result)
{
    if (state->done)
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
    auto state = m_completion;
    QTimer::singleShot(0, QCoreApplication::instance(), [state]() { finish(state, QVariant()); });
}

} // namespace navro::ui
