#include "app/ui/deferred_page.h"

#include <QVBoxLayout>

namespace navro::ui {

DeferredPage::DeferredPage(Builder builder, QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(builder))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void DeferredPage::build()
{
    if (m_content || !m_builder)
        return;
    const Builder builder = std::exchange(m_builder, nullptr);
    m_content = builder(this);
    if (!m_content)
        return;
    layout()->addWidget(m_content);
    // At its place at once: the page may be drawn into a snapshot before the layout runs.
    m_content->setGeometry(rect());
}

void DeferredPage::showEvent(QShowEvent *event)
{
    build();
    QWidget::showEvent(event);
}

} // namespace navro::ui
