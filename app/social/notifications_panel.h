#pragma once

#include "app/social/notifications_body.h"
#include "app/social/social_routes.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QVBoxLayout;

namespace navro {

class NotificationOpening;
class NotificationsController;

namespace ui {
class SpringController;
}

// The bell's pop-over: a full-window transparent layer whose click closes it, and the 380 px card
// with its left and bottom edges where the shell placed them (never taller than the given
// height). The card scales in from 0.94 and fades in on the application spring (at once with
// reduced motion), and loads the list when nothing has loaded since sign-in. Content: the header
// ("Notifications", "n unread", refresh or a spinner), the list area (spinner, "Could not load
// notifications" with "Try again", "Nothing yet", or the first 10 rows) and, with more than 10
// held, "See all" with "+k more". Selecting a row marks it read, closes the pop-over and opens
// its target on the window's navigator.
class NotificationsPanel : public QWidget
{
    Q_OBJECT
public:
    struct Placement
    {
        double left = 0.0;
        double bottom = 0.0;
        double maxHeight = 0.0;
        // Where the card's top stops when the window gets shorter while it is open (from the
        // window's top); none: maxHeight at any height.
        std::optional<double> ceiling;
        std::function<void()> close;
        std::function<void()> seeAll;
    };

    NotificationsPanel(NotificationsController &controller, SocialRoutes routes,
        Placement placement, QWidget *window);

    QFrame *card() const { return m_card; }
    NotificationsBody body() const { return m_body; }
    NotificationOpening *opening() const { return m_opening; }
    // The rows shown (tests).
    int rowCount() const { return m_rowCount; }
    // The "+k more" note, empty without a footer (tests).
    QString moreNote() const { return m_moreNote; }
    // The card's drawn scale (0.94 … 1) and opacity.
    double appearance() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void placeCard();

    QPointer<NotificationsController> m_controller;
    Placement m_placement;
    NotificationOpening *m_opening;
    QFrame *m_card;
    QVBoxLayout *m_cardLayout;
    QWidget *m_content = nullptr;
    ui::SpringController *m_spring;
    NotificationsBody m_body = NotificationsBody::spinner;
    int m_rowCount = 0;
    QString m_moreNote;
    bool m_started = false;
};

} // namespace navro
