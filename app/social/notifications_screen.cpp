/*
 * Shows the notifications as a full page: a header bar with the unread count and actions above a
 * body that is a spinner, an error, an empty message or a scrolling list. The controller is the
 * shared state. Its changed signal rebuilds header and body, while busyChanged from the opening
 * helper rebuilds the body alone. Rows report back through callbacks that open or delete a
 * notification, and the resulting change returns as a rebuild. The first show starts a load, and
 * scrolling near the end asks the controller for more.
 */
#include "app/social/notifications_screen.h"

#include "app/core/common/detached.h"
#include "app/social/notification_opening.h"
#include "app/social/notification_texts.h"
#include "app/social/notification_type_icon.h"
#include "app/social/notifications_controller.h"
#include "app/social/page_header_bar.h"
#include "app/social/social_icon_button.h"
#include "app/social/social_style.h"
#include "app/ui/clamped_text.h"
#include "app/ui/error_state_view.h"
#include "app/ui/key_activation.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/motion_settings.h"
#include "app/ui/navigator.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"
#include "app/ui/tween.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace navro {

namespace st = social::style;

namespace {

// One notification on the page: type tile, sentence (two lines) over the age, the violet dot
// while unread (a spinner while its post opens), and the delete button while hovered.
class NotificationsScreenRow : public QWidget
{
public:
    // The delete callback is needed twice: m_onDelete takes a copy for the Delete key, and the
    // parameter itself is moved into the button further down. Moving it in the initialiser list
    // would leave the button with an empty function.
    NotificationsScreenRow(const AppNotification &n, bool busy, std::function<void()> onOpen,
        std::function<void()> onDelete, QWidget *parent)
        : QWidget(parent)
        , m_unread(!n.isRead)
        , m_onOpen(std::move(onOpen))
        , m_onDelete(onDelete)
    {
        setObjectName(QStringLiteral("notificationRow"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // By keyboard: Tab stops at the row, Enter opens the notification, Delete deletes it (the
        // delete button shows while the row has the focus, as while the pointer is over it).
        ui::KeyActivation::install(this, ui::style::radiusPanel, [this] {
            if (m_onOpen)
                m_onOpen();
        });
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        row->addWidget(new NotificationTypeIcon(n.type, m_unread, this), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        QFont sentence = font();
        sentence.setPixelSize(
            ui::style::textLarge); // a half step over body text, rounded up to the large size
        sentence.setWeight(m_unread ? QFont::DemiBold : QFont::Medium);
        auto *message = new ui::ClampedText(notificationMessage(n), 2, sentence,
            m_unread ? ui::style::primaryText : st::notificationReadText, this);
        message->setObjectName(QStringLiteral("notificationMessage"));
        message->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(message);
        auto *time = new QLabel(formatNotificationTime(n.created), this);
        time->setTextFormat(Qt::PlainText);
        time->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                                .arg(st::notificationTimeText.name())
                                .arg(ui::style::textSmall));
        time->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(time);
        row->addLayout(texts, 1);
        // An opening row shows the spinner in place of the unread dot, even if it is unread.
        if (busy) {
            row->addWidget(
                new ui::LoadingSpinner(15, st::followViolet, 2.0, this), 0, Qt::AlignVCenter);
        } else if (m_unread) {
            auto *dot = new QWidget(this);
            dot->setObjectName(QStringLiteral("unreadDot"));
            dot->setFixedSize(7, 7);
            dot->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 3px;").arg(st::followViolet.name()));
            row->addWidget(dot, 0, Qt::AlignVCenter);
        }
        // The button stays in the layout all the time and is only faded, so the sentence keeps its
        // width and does not wrap differently when the pointer enters.
        m_delete
            = new SocialIconButton(QStringLiteral("delete"), QStringLiteral("Delete notification"),
                std::move(onDelete), this, st::deleteRed, 32, 8, 16);
        m_delete->setObjectName(QStringLiteral("deleteNotification"));
        m_fade = new QGraphicsOpacityEffect(m_delete);
        m_fade->setOpacity(0.0);
        m_delete->setGraphicsEffect(m_fade);
        // The callback reads m_fadeTween, which is assigned only once the constructor call has
        // returned, so it can serve only changes made after that point. Starting at 0.0 matches
        // the opacity set on the effect above.
        m_fadeTween = new ui::Tween(0.0, st::notificationDeleteFadeMs, QEasingCurve::Linear, this,
            [this] { m_fade->setOpacity(m_fadeTween->value()); });
        // Opacity does not stop clicks: without this, the invisible button could still delete the
        // notification. setHovered() enables it together with the fade-in.
        m_delete->setEnabled(false);
        row->addWidget(m_delete, 0, Qt::AlignVCenter);
    }

    QWidget *deleteButton() const { return m_delete; }

protected:
    // Unread rows get the full fill and a violet border, read rows a fainter fill and a white one.
    // lighter() keeps the alpha, so a hovered read row brightens without turning opaque. The
    // half-pixel inset puts the 1 px pen on pixel centres, so the border stays sharp and is not
    // cut off at the widget's edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = st::notificationRowFill;
        QColor border;
        if (m_unread) {
            border = ui::style::withAlphaF(st::followViolet, st::notificationUnreadBorderOpacity);
        } else {
            fill.setAlphaF(float(st::notificationReadFillOpacity));
            border = ui::style::whiteF(st::notificationReadBorderOpacity);
        }
        if (m_hovered)
            fill = fill.lighter(125);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusPanel,
            ui::style::radiusPanel);
    }
    void enterEvent(QEnterEvent *) override { setHovered(true); }
    // Pointer and focus each hold the row highlighted, so losing one has to check the other. If
    // the row has focus when the pointer leaves, the delete button stays; focusOutEvent() does the
    // same the other way round with underMouse().
    void leaveEvent(QEvent *) override { setHovered(hasFocus()); }
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        setHovered(true);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        setHovered(underMouse());
    }
    // Auto-repeat is left out so that holding the key down asks for one deletion and not a stream
    // of them. Everything else goes to QWidget, which ignores it and so lets the key reach the
    // parent widgets.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Delete && m_onDelete && !event->isAutoRepeat()) {
            m_onDelete();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // The release must land inside the row, so pressing and then dragging away opens nothing.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onOpen)
            m_onOpen();
    }

private:
    // The button is enabled or disabled at once while only its opacity takes time, so a button
    // that is still fading out no longer reacts. With animations off the tween is set straight to
    // its end value.
    void setHovered(bool hovered)
    {
        m_hovered = hovered;
        m_delete->setEnabled(hovered);
        const double target = hovered ? 1.0 : 0.0;
        if (!ui::MotionSettings::instance().animationsEnabled())
            m_fadeTween->setValue(target);
        else
            m_fadeTween->animateTo(target);
        update();
    }

    bool m_unread;
    bool m_hovered = false;
    std::function<void()> m_onOpen;
    std::function<void()> m_onDelete;
    QWidget *m_delete;
    QGraphicsOpacityEffect *m_fade;
    // One fade for the delete button, so a quick hover in and out turns it around smoothly.
    ui::Tween *m_fadeTween;
};

// "Mark all read": a light grey semi-bold text button.
QPushButton *markAllReadButton(std::function<void()> onPressed, QWidget *parent)
{
    // onPressed is called without a check, so it must hold a function; an empty std::function
    // would throw. In the style sheet, arg() fills the lowest free number and not the next
    // position, which is why %2 can stand last in the text although it is supplied second.
    auto *button = new QPushButton(QStringLiteral("Mark all read"), parent);
    button->setObjectName(QStringLiteral("markAllRead"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; background: transparent; border: none; border-radius: %3px;"
            " padding: 6px 10px; font-size: %4px; font-weight: 600; }"
            "QPushButton:hover { background: %2; color: white; }")
            .arg(ui::style::css(ui::style::iconGrey), ui::style::css(ui::style::subtleFill))
            .arg(ui::style::radiusBadge)
            .arg(ui::style::textBody));
    QObject::connect(button, &QPushButton::clicked, button, [onPressed] { onPressed(); });
    return button;
}

} // namespace

// m_opening, m_header and m_bodyLayout are all used by rebuild(), so its first call has to stay at
// the end.
NotificationsScreen::NotificationsScreen(
    NotificationsController &controller, SocialRoutes routes, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
{
    setObjectName(QStringLiteral("notificationsScreen"));
    // Escape or Alt+Left goes back, as the header's back button does.
    ui::PageBackKeys::install(this);
    QPointer<NotificationsScreen> self(this);
    // The navigator is looked up when a route is pushed, not when the page is built, so the page's
    // place in the window at that moment counts. If the page is gone or has no navigator, the
    // route is deleted here, because nobody else would take it over.
    auto push = [self](ui::Route *route) -> QCoro::Task<void> {
        ui::Navigator *navigator = self ? ui::Navigator::of(self) : nullptr;
        if (!route)
            co_return;
        if (!navigator) {
            delete route;
            co_return;
        }
        co_await navigator->push(route);
    };
    auto warn = [self](const QString &message) {
        if (self)
            ui::showWarningToast(self, message);
    };
    m_opening = new NotificationOpening(&controller, std::move(routes), push, warn, this);
    // Only the body shows which post is opening, so the header and its buttons are left alone.
    connect(m_opening, &NotificationOpening::busyChanged, this, &NotificationsScreen::rebuildBody);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PageHeaderBar(QStringLiteral("Notifications"), std::nullopt, {}, this);
    column->addWidget(m_header);
    m_bodyHost = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_bodyHost, 1);

    connect(&controller, &NotificationsController::changed, this, &NotificationsScreen::rebuild);
    rebuild();
}

// Finds the rows by the object name their constructor sets, so the two strings must match. Direct
// children come in the order they were created, which is the list order. In the other body states
// m_listColumn is null and the result is empty; rows of a discarded body are not included.
QList<QWidget *> NotificationsScreen::rows() const
{
    QList<QWidget *> rows;
    if (!m_listColumn)
        return rows;
    for (QWidget *w : m_listColumn->findChildren<QWidget *>(
             QStringLiteral("notificationRow"), Qt::FindDirectChildrenOnly))
        rows << w;
    return rows;
}

// Later shows do not load again. Unlike the pop-over, the page does not ask loadedOnce() first, so
// opening it calls load() even when a list is already held.
void NotificationsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // After the first frame.
    QPointer<NotificationsScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_controller)
            detached(self->m_controller->load());
    });
}

void NotificationsScreen::rebuild()
{
    rebuildHeader();
    rebuildBody();
}

// The actions are made anew on each change, so "Mark all read" is present exactly while something
// is unread. At 0 unread the subtitle is removed instead of reading "0 unread".
void NotificationsScreen::rebuildHeader()
{
    if (!m_controller)
        return;
    const int unread = m_controller->unreadCount();
    m_header->setSubtitle(unread >= 1
            ? std::optional<QString>(QString::number(unread) + QStringLiteral(" unread"))
            : std::nullopt);
    QPointer<NotificationsController> controller = m_controller;
    QList<QWidget *> actions;
    if (unread >= 1)
        actions << markAllReadButton(
            [controller] {
                if (controller)
                    detached(controller->markRead(std::nullopt, true));
            },
            nullptr);
    actions << new SocialIconButton(
        QStringLiteral("refresh"), QStringLiteral("Refresh"), [controller] {
            if (controller)
                detached(controller->load(true));
        });
    m_header->setActions(actions);
}

// Builds a new body for the current state and drops the old one with deleteLater(), since a row in
// it may still be running the click or key press that caused the rebuild. It is hidden at once, so
// old and new are not laid out together until the deletion happens.
void NotificationsScreen::rebuildBody()
{
    if (!m_controller)
        return;
    NotificationsController &c = *m_controller;
    const NotificationsBody body
        = notificationsBody(c.isLoading(), c.loadedOnce(), c.error(), !c.items().isEmpty());
    // Offset and previous state are read before the old widgets and m_body are overwritten. The
    // offset carries over only from list to list; a list that follows a spinner or an error starts
    // at the top.
    const int scrollValue = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    const bool keepScroll = body == NotificationsBody::list && m_body == NotificationsBody::list;
    m_body = body;
    if (m_bodyWidget) {
        m_bodyWidget->hide();
        m_bodyWidget->deleteLater();
    }
    // Reset before the switch because only the list case sets m_scroll and m_listColumn; rows()
    // and onScrolled() take null to mean that no list is shown. Each case must set m_bodyWidget,
    // which is used unchecked at the end.
    m_bodyWidget = nullptr;
    m_scroll = nullptr;
    m_listColumn = nullptr;
    QPointer<NotificationsController> controller = m_controller;
    auto reload = [controller] {
        if (controller)
            detached(controller->load(true));
    };
    switch (body) {
    case NotificationsBody::spinner: {
        auto *holder = new QWidget(m_bodyHost);
        auto *l = new QVBoxLayout(holder);
        l->addWidget(new ui::LoadingSpinner(26, st::followViolet, 3.0, holder), 0, Qt::AlignCenter);
        m_bodyWidget = holder;
        break;
    }
    case NotificationsBody::error:
        m_bodyWidget = new ui::ErrorStateView(
            reload, c.error(), QStringLiteral("Could not load notifications"), m_bodyHost);
        break;
    case NotificationsBody::empty:
        m_bodyWidget = new ui::StatusMessagePanel(QStringLiteral("outlined/notifications"),
            QStringLiteral("Nothing yet"),
            QStringLiteral("Replies to your comments and mentions will show up here."),
            std::nullopt, {}, m_bodyHost);
        break;
    case NotificationsBody::list: {
        m_scroll = new QScrollArea(m_bodyHost);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *content = new QWidget;
        content->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *centre = new QHBoxLayout(content);
        centre->setContentsMargins(16, 16, 16, 16);
        m_listColumn = new QWidget(content);
        m_listColumn->setMaximumWidth(st::notificationsPageMaxWidth);
        auto *list = new QVBoxLayout(m_listColumn);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        const std::optional<qint64> busy = m_opening->busyPostId();
        for (const AppNotification &n : c.items()) {
            QPointer<NotificationOpening> opening = m_opening;
            const qint64 id = n.id;
            // The notification is copied into the callback, so opening it does not depend on the
            // controller's list staying as it is. Deleting needs just the id.
            auto open = [opening, n] {
                if (opening)
                    detached(opening->open(n));
            };
            auto remove = [controller, id] {
                if (controller)
                    detached(controller->deleteNotification(id));
            };
            // Testing busy first means that no row counts as busy while nothing is being opened.
            // Several notifications about the same post share its id, so all of them show the
            // spinner.
            list->addWidget(new NotificationsScreenRow(
                n, busy && n.actionId == busy, open, remove, m_listColumn));
        }
        // Stands at the end as long as more can be fetched, whether or not a request is running
        // yet.
        if (c.hasMore())
            list->addWidget(new ui::LoadingSpinner(22, st::followViolet, 2.5, m_listColumn), 0,
                Qt::AlignCenter);
        list->addStretch(1);
        centre->addWidget(m_listColumn, 1);
        m_scroll->setWidget(content);
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &NotificationsScreen::onScrolled);
        // Comes after setWidget() because the bar clamps a value to its range, and the range
        // depends on the content. The slot is already connected, so restoring an offset near the
        // end can also request the next page.
        if (keepScroll)
            m_scroll->verticalScrollBar()->setValue(scrollValue);
        m_bodyWidget = m_scroll;
        break;
    }
    }
    m_bodyLayout->addWidget(m_bodyWidget);
    // Under a page that is already visible, a new child starts hidden and needs an explicit
    // show().
    m_bodyWidget->show();
}

// Asks for more once fewer than 300 px remain below the view: with a maximum of 2000, a value of
// 1750 leaves 250 and loads, while 1600 leaves 400 and does not. The signal fires for every scroll
// step, so isLoadingMore() is what keeps one approach to the end from starting several requests.
void NotificationsScreen::onScrolled()
{
    if (!m_scroll || !m_controller)
        return;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->maximum() - bar->value() < 300 && m_controller->hasMore()
        && !m_controller->isLoadingMore())
        detached(m_controller->loadMore());
}

void NotificationsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), st::notificationsPageBackground);
}

} // namespace navro
