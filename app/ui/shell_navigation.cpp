/*
 * Keeps the selected section and passes route calls to the navigator the key finds at that moment.
 */
#include "app/ui/shell_navigation.h"

#include "app/ui/navigator.h"

namespace navro::ui {

ShellNavigation::ShellNavigation(QObject *parent)
    : QObject(parent)
    , m_key(NavigatorKey::create())
{ }

void ShellNavigation::setIndex(int index)
{
    if (index == m_index)
        return;
    // Stored before the signals, so a slot that calls index() reads the new section.
    m_index = index;
    emit indexChanged(index);
    emit changed();
}

void ShellNavigation::popToFirst()
{
    if (Navigator *nav = m_key->currentNavigator())
        nav->popToFirst();
}

QCoro::Task<QVariant> ShellNavigation::push(Route *route)
{
    Navigator *nav = m_key->currentNavigator();
    if (!nav) {
        // The route is deleted here, so the caller must not use it after push.
        delete route;
        co_return QVariant();
    }
    co_return co_await nav->push(route);
}

} // namespace navro::ui
