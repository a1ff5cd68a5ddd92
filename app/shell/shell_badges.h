#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace navro::shell {

// The figures the rail shows of other areas: the unread notifications and a known update. The
// composition root keeps them current; the rail only reads them and listens for their changes.
class ShellBadges : public QObject
{
    Q_OBJECT
public:
    using Refresher = std::function<QCoro::Task<void>()>;

    using QObject::QObject;

    int unreadCount() const { return m_unreadCount; }
    void setUnreadCount(int count);
    // How the rail asks for a new unread count (nothing happens while none is set).
    void setUnreadRefresher(Refresher refresher) { m_refresher = std::move(refresher); }
    QCoro::Task<void> refreshUnreadCount();

    // The newest known version's name, and whether its update has completed.
    const std::optional<QString> &latestVersionName() const { return m_latestVersionName; }
    bool isUpdateCompleted() const { return m_updateCompleted; }
    void setUpdate(std::optional<QString> latestVersionName, bool completed);

signals:
    void unreadCountChanged();
    void updateChanged();

private:
    int m_unreadCount = 0;
    Refresher m_refresher;
    std::optional<QString> m_latestVersionName;
    bool m_updateCompleted = false;
};

} // namespace navro::shell
