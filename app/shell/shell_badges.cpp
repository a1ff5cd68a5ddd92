/*
 * Stores the badge figures and signals after storing, so listeners read the new values; setting an
 * equal value signals as well.
 */
#include "app/shell/shell_badges.h"

namespace navro::shell {

namespace {

QCoro::Task<void> nothingToRefresh()
{
    co_return;
}

} // namespace

void ShellBadges::setUnreadCount(int count)
{
    m_unreadCount = count;
    emit unreadCountChanged();
}

QCoro::Task<void> ShellBadges::refreshUnreadCount()
{
    // Without a refresher the task returned is already finished, so the caller can await it either
    // way.
    return m_refresher ? m_refresher() : nothingToRefresh();
}

void ShellBadges::setUpdate(std::optional<QString> latestVersionName, bool completed)
{
    m_latestVersionName = std::move(latestVersionName);
    m_updateCompleted = completed;
    emit updateChanged();
}

} // namespace navro::shell
