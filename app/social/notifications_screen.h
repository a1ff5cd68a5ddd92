#pragma once

#include "app/social/notifications_body.h"
#include "app/social/social_routes.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace navro {

class NotificationOpening;
class NotificationsController;
class PageHeaderBar;

// The notifications page: the page header ("Notifications", "n unread", "Mark all read" while
// anything is unread, "Refresh"), then a spinner, the error view, the empty panel or the list
// (at most 820 wide) with a spinner row while more exist; scrolling within 300 px of the end
// loads more. Rows open their notification; their delete button shows while hovered. It loads
// after its first frame.
class NotificationsScreen : public QWidget
{
    Q_OBJECT
public:
    NotificationsScreen(
        NotificationsController &controller, SocialRoutes routes, QWidget *parent = nullptr);

    NotificationsBody body() const { return m_body; }
    PageHeaderBar *header() const { return m_header; }
    NotificationOpening *opening() const { return m_opening; }
    // The rows shown, in order (tests).
    QList<QWidget *> rows() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void rebuildHeader();
    void rebuildBody();
    void onScrolled();

    QPointer<NotificationsController> m_controller;
    NotificationOpening *m_opening;
    PageHeaderBar *m_header;
    QWidget *m_bodyHost;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_bodyWidget = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listColumn = nullptr;
    NotificationsBody m_body = NotificationsBody::spinner;
    bool m_loadStarted = false;
};

} // namespace navro
