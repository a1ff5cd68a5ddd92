/*
 * Fills itself with a page stack and ties that stack to the shell's navigation, in one direction:
 * index changes move the stack.
 */
#include "app/shell/shell_section_host.h"

#include "app/ui/animated_page_stack.h"
#include "app/ui/navigator.h"
#include "app/ui/shell_navigation.h"

#include <QVBoxLayout>

namespace navro::shell {

ShellSectionHost::ShellSectionHost(
    const QList<QWidget *> &pages, ui::ShellNavigation &navigation, QWidget *parent)
    : QWidget(parent)
    , m_stack(new ui::AnimatedPageStack(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // The stack starts at the current section, since the connection below reports later changes
    // only.
    m_stack->setPages(pages, navigation.index());
    connect(&navigation, &ui::ShellNavigation::indexChanged, m_stack, &ui::AnimatedPageStack::goTo);
}

} // namespace navro::shell
