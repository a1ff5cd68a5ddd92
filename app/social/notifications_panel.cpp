/*
 * Builds the notification pop-over: a transparent layer over the window with one card holding a
 * header, one of four list states and a footer link. The controller holds the data. Its changed
 * signal, and busyChanged from the opening helper, run rebuild(), which discards the old content,
 * builds new widgets from the controller's current state and ends in placeCard(). Clicks go back
 * through callbacks: rows to NotificationOpening, links to the controller or the placement. Those
 * callbacks hold QPointers, since the object behind them may be gone when they run. The first
 * showEvent() starts the appear spring and, if needed, the first load.
 */
#include "app/social/notifications_panel.h"

#include "app/core/common/detached.h"
#include "app/shell/shell_screens.h"
#include "app/social/notification_opening.h"
#include "app/social/notification_texts.h"
#include "app/social/notification_type_icon.h"
#include "app/social/notifications_controller.h"
#include "app/social/social_icon_button.h"
#include "app/social/social_style.h"
#include "app/ui/clamped_text.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/motion_settings.h"
#include "app/ui/navigator.h"
#include "app/ui/spring_controller.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"

#include <QFrame>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace navro {

namespace st = social::style;

namespace {

// Draws the card scaled about the middle of its bottom edge, with an opacity.
class AppearEffect : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setValue(double value)
    {
        m_value = value;
        update();
    }

protected:
    // Works from a snapshot of the card, so only the drawing changes and the card's geometry stays
    // put. One value drives both scale and opacity: with a start scale of 0.94, a value of 0.5
    // draws at 0.97 and half opacity. A spring can run past 1, so the opacity is clamped while the
    // scale may overshoot: 1.05 gives 1.003.
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, NoPad);
        const double scale
            = st::notificationsPanelStartScale + (1.0 - st::notificationsPanelStartScale) * m_value;
        const double opacity = qBound(0.0, m_value, 1.0);
        painter->save();
        // The snapshot and its offset are in device coordinates, so the painter's own transform
        // has to go first, or the position would be applied twice. The save and restore around it
        // keep this from leaking into later painting.
        painter->setWorldTransform(QTransform());
        painter->setOpacity(opacity);
        // The pixmap's size counts physical pixels and is divided by its ratio: a width of 760 at
        // ratio 2 puts the anchor 190 right of the offset. Translating to the anchor, scaling and
        // translating back leaves that point unmoved.
        const QPointF anchor(offset.x() + pixmap.width() / (2.0 * pixmap.devicePixelRatio()),
            offset.y() + pixmap.height() / pixmap.devicePixelRatio());
        painter->translate(anchor);
        painter->scale(scale, scale);
        painter->translate(-anchor);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double m_value = 1.0;
};

// Plain text format keeps Qt from reading markup into strings that happen to look like HTML, as
// the default automatic format would. The given style must end with a semicolon, because another
// declaration is appended to it.
QLabel *plain(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style + QStringLiteral(" background: transparent;"));
    return label;
}

// One notification in the pop-over: type tile, sentence (four lines) over the age, and a
// spinner while its post opens or a 6 px violet dot while unread.
class PanelRow : public QWidget
{
public:
    // Read state and busy are fixed when the row is built. There is no way to update a row in
    // place; a change shows up because the panel's rebuild() makes a new one.
    PanelRow(const AppNotification &n, bool busy, std::function<void()> onOpen, QWidget *parent)
        : QWidget(parent)
        , m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("notificationsPanelRow"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        ui::KeyActivation::install(this, ui::style::radiusCard, [this] {
            if (m_onOpen)
                m_onOpen();
        });
        const bool unread = !n.isRead;
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(10);
        row->addWidget(new NotificationTypeIcon(n.type, unread, this), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        QFont sentence = font();
        sentence.setPixelSize(ui::style::textBody);
        sentence.setWeight(unread ? QFont::DemiBold : QFont::Medium);
        auto *message = new ui::ClampedText(notificationMessage(n), 4, sentence,
            unread ? ui::style::primaryText : st::notificationReadText, this);
        message->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(message);
        auto *time = plain(formatNotificationTime(n.created),
            ui::style::textStyleSheet(st::notificationTimeText, ui::style::textSmall), this);
        time->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(time);
        row->addLayout(texts, 1);
        // Busy comes before unread, so an unread row whose post is opening shows the spinner in
        // the dot's place and not both. A read, idle row gets neither, and its text takes the
        // width.
        if (busy) {
            row->addWidget(
                new ui::LoadingSpinner(14, st::followViolet, 2.0, this), 0, Qt::AlignVCenter);
        } else if (unread) {
            auto *dot = new QWidget(this);
            dot->setFixedSize(6, 6);
            dot->setAttribute(Qt::WA_TransparentForMouseEvents);
            dot->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 3px;").arg(st::followViolet.name()));
            row->addWidget(dot, 0, Qt::AlignVCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::style::whiteF(0.05));
        p.drawRoundedRect(QRectF(rect()), ui::style::radiusCard, ui::style::radiusCard);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    // Acts on release and only while the pointer is still inside, so dragging off the row before
    // letting go cancels the click. The press is not handled here and travels up the parents to
    // NotificationsPanel::mousePressEvent().
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onOpen)
            m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

// A full-width strip: the label in violet over… beside the note in grey, centred.
class PanelLink : public QWidget
{
public:
    // Serves "Try again", which passes an empty note and so gets no second label, as well as "See
    // all" with its count. The labels let the mouse through, which makes the full width one
    // target, and the stretch on both sides keeps them in the middle.
    PanelLink(
        const QString &label, const QString &note, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("notificationsPanelLink"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        ui::KeyActivation::install(this, ui::style::radiusCard, [this] {
            if (m_onTap)
                m_onTap();
        });
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 10, 8, 10);
        row->setSpacing(4);
        row->addStretch();
        auto *l = plain(
            label, ui::style::textStyleSheet(st::followViolet, ui::style::textBody, 600), this);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(l);
        if (!note.isEmpty()) {
            auto *n = plain(note,
                ui::style::textStyleSheet(st::notificationTimeText, ui::style::textSmall), this);
            n->setObjectName(QStringLiteral("linkNote"));
            n->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(n);
        }
        row->addStretch();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::style::whiteF(0.04));
        p.drawRoundedRect(QRectF(rect()), ui::style::radiusCard, ui::style::radiusCard);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // The colour goes through css() because QColor::name() leaves out the alpha by default, which
    // would turn a faint line solid white.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(ui::style::css(ui::style::whiteF(0.07))));
    return line;
}

} // namespace

// Order matters here: rebuild() reads m_opening and adds to m_cardLayout, and neither has a value
// before the body below assigns it. Both must therefore exist before the first rebuild() and
// before any resize reaches placeCard().
NotificationsPanel::NotificationsPanel(
    NotificationsController &controller, SocialRoutes routes, Placement placement, QWidget *window)
    : QWidget(window)
    , m_controller(&controller)
    , m_placement(std::move(placement))
    , m_card(new QFrame(this))
    , m_spring(new ui::SpringController(1.0, this))
{
    setObjectName(QStringLiteral("notificationsPanel"));
    // Openings land on the window's navigator, over the whole shell; it is taken now, before the
    // pop-over goes away.
    QPointer<ui::Navigator> navigator = window ? ui::Navigator::of(window) : nullptr;
    // When of() gives nothing for the window, the first navigator found below it is used. With
    // none at all, push drops the route and warnings appear on the window itself.
    if (!navigator && window)
        navigator = window->findChild<ui::Navigator *>();
    QPointer<QWidget> toastContext = window;
    // Takes over the route: it is either passed to the navigator or deleted, so it does not leak
    // when the navigator is gone. The captured pointer is read only before the co_await, and must
    // stay so: a lambda coroutine's captures live in the lambda object, which may no longer exist
    // on resumption.
    auto push = [navigator](ui::Route *route) -> QCoro::Task<void> {
        if (!route)
            co_return;
        if (!navigator) {
            delete route;
            co_return;
        }
        co_await navigator->push(route);
    };
    auto warn = [toastContext, navigator](const QString &message) {
        QWidget *context
            = navigator ? static_cast<QWidget *>(navigator.data()) : toastContext.data();
        if (context)
            ui::showWarningToast(context, message);
    };
    m_opening = new NotificationOpening(&controller, std::move(routes), push, warn, this);
    QPointer<NotificationsPanel> self(this);
    m_opening->setBeforeOpen([self] {
        if (self && self->m_placement.close)
            self->m_placement.close();
    });
    connect(m_opening, &NotificationOpening::busyChanged, this, &NotificationsPanel::rebuild);

    m_card->setObjectName(QStringLiteral("notificationsPanelCard"));
    m_card->setStyleSheet(ui::style::popoverCardStyleSheet(m_card->objectName()));
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(10, 12, 10, 10);
    m_cardLayout->setSpacing(0);
    // The card owns its graphics effect, so the raw pointer in the connection stays valid as long
    // as the card keeps this one. Giving the card another effect would delete it and leave the
    // pointer dangling.
    auto *effect = new AppearEffect(m_card);
    m_card->setGraphicsEffect(effect);
    connect(m_spring, &ui::SpringController::valueChanged, this,
        [effect](double v) { effect->setValue(v); });

    connect(&controller, &NotificationsController::changed, this, &NotificationsPanel::rebuild);
    // This first pass places the card against the widget's default size. Taking the window's
    // rectangle afterwards brings a resize event, and placeCard() then runs again with the real
    // height.
    rebuild();
    if (window)
        setGeometry(window->rect());
}

double NotificationsPanel::appearance() const
{
    return m_spring->value();
}

// m_started limits the animation and the load to the first show; hiding and showing the same panel
// again replays neither. Spring and effect both begin at 1, so with animations off the card is
// simply drawn complete.
void NotificationsPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QPointer<NotificationsPanel> self(this);
    // After the first frame: the spring from 0, and the first load when nothing is held.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        if (ui::MotionSettings::instance().animationsEnabled()) {
            self->m_spring->setValue(0.0);
            self->m_spring->animateTo(1.0);
        }
        if (self->m_controller && !self->m_controller->loadedOnce())
            detached(self->m_controller->load());
    });
}

// Replaces the whole content instead of patching it, so header, body and footer always come from
// the same controller state. The old content goes through deleteLater() because one of its widgets
// may still be handling the click that led here. Hiding it first matters for placeCard(): layouts
// skip hidden widgets, so only the new content counts towards the height.
void NotificationsPanel::rebuild()
{
    if (!m_controller)
        return;
    NotificationsController &c = *m_controller;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(m_card);
    m_content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Header
    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(plain(QStringLiteral("Notifications"),
        ui::style::textStyleSheet(ui::style::primaryText, ui::style::textHeading, 600), m_content));
    if (c.unreadCount() > 0)
        titles->addWidget(plain(QString::number(c.unreadCount()) + QStringLiteral(" unread"),
            ui::style::textStyleSheet(st::notificationTimeText, ui::style::textSmall), m_content));
    header->addLayout(titles, 1);
    QPointer<NotificationsController> controller = m_controller;
    // The header follows isLoading() alone, whichever body is chosen below. While loading, the
    // spinner replaces the refresh button, so no second refresh can be started from here.
    if (c.isLoading()) {
        header->addWidget(
            new ui::LoadingSpinner(16, st::followViolet, 2.0, m_content), 0, Qt::AlignVCenter);
    } else {
        header->addWidget(new SocialIconButton(
                              QStringLiteral("refresh"), QStringLiteral("Refresh"),
                              [controller] {
                                  if (controller)
                                      detached(controller->load(true));
                              },
                              m_content, st::notificationReadText, 30, 8, 16),
            0, Qt::AlignVCenter);
    }
    column->addLayout(header);
    column->addWidget(divider(m_content));

    // List area
    m_body = notificationsBody(c.isLoading(), c.loadedOnce(), c.error(), !c.items().isEmpty());
    // Cleared on each pass, since only the list case counts rows and only the footer sets the
    // note; otherwise values from an earlier list would remain.
    m_rowCount = 0;
    m_moreNote.clear();
    switch (m_body) {
    case NotificationsBody::spinner: {
        auto *holder = new QWidget(m_content);
        holder->setMinimumHeight(120);
        auto *l = new QVBoxLayout(holder);
        l->addWidget(new ui::LoadingSpinner(24, st::followViolet, 2.5, holder), 0, Qt::AlignCenter);
        column->addWidget(holder);
        break;
    }
    case NotificationsBody::error: {
        auto *holder = new QWidget(m_content);
        auto *l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 24, 0, 16);
        auto *text = plain(QStringLiteral("Could not load notifications"),
            ui::style::textStyleSheet(st::notificationsErrorText, ui::style::textBody), holder);
        text->setAlignment(Qt::AlignCenter);
        l->addWidget(text);
        l->addWidget(new PanelLink(
            QStringLiteral("Try again"), QString(),
            [controller] {
                if (controller)
                    detached(controller->load(true));
            },
            holder));
        column->addWidget(holder);
        break;
    }
    case NotificationsBody::empty: {
        auto *holder = new QWidget(m_content);
        auto *l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 24, 0, 24);
        l->setSpacing(6);
        auto *bell = new QLabel(holder);
        bell->setPixmap(ui::IconSet::pixmap(QStringLiteral("outlined/notifications"), 28,
            ui::style::whiteF(0.4), devicePixelRatioF()));
        bell->setAlignment(Qt::AlignCenter);
        l->addWidget(bell);
        auto *title = plain(QStringLiteral("Nothing yet"),
            ui::style::textStyleSheet(ui::style::primaryText, ui::style::textLarge, 600), holder);
        title->setAlignment(Qt::AlignCenter);
        l->addWidget(title);
        auto *text = plain(QStringLiteral("Replies and mentions will show up here."),
            ui::style::textStyleSheet(st::notificationTimeText, ui::style::textSmall), holder);
        text->setAlignment(Qt::AlignCenter);
        l->addWidget(text);
        column->addWidget(holder);
        break;
    }
    case NotificationsBody::list: {
        auto *scroll = new QScrollArea(m_content);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Made without a parent because setWidget() below hands it to the scroll area, which then
        // owns it.
        auto *rows = new QWidget;
        rows->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(4);
        const std::optional<qint64> busy = m_opening->busyPostId();
        for (const AppNotification &n : c.items().mid(0, st::notificationsPanelRows)) {
            QPointer<NotificationOpening> opening = m_opening;
            // The notification is captured by value, so a click still has its data after the
            // controller's list has changed.
            auto open = [opening, n] {
                if (opening)
                    detached(opening->open(n));
            };
            list->addWidget(
                new PanelRow(n, busy && (n.actionId == busy || n.id == *busy), open, rows));
            ++m_rowCount;
        }
        list->addStretch(1);
        scroll->setWidget(rows);
        column->addWidget(scroll, 1);
        break;
    }
    }

    // Footer
    const qsizetype more = c.items().size() - st::notificationsPanelRows;
    if (more > 0) {
        m_moreNote = QStringLiteral("+") + QString::number(more) + QStringLiteral(" more");
        column->addWidget(divider(m_content));
        QPointer<NotificationsPanel> self(this);
        column->addWidget(new PanelLink(
            QStringLiteral("See all"), m_moreNote,
            [self] {
                if (self && self->m_placement.seeAll)
                    self->m_placement.seeAll();
            },
            m_content));
    }
    m_cardLayout->addWidget(m_content);
    // A child created under an already visible parent starts hidden. It has to be shown before
    // placeCard(), or the layout would leave it out of the size hint.
    m_content->show();
    placeCard();
}

// The card keeps its bottom edge and grows upwards. Its height is what the content wants, at least
// 200, but never more than the room: with 480 of room, a wish of 350 stays 350 and 90 becomes 200,
// while with 150 of room both become 150. In a layer 800 high with bottom 60, a 350 high card
// starts at 390.
void NotificationsPanel::placeCard()
{
    const int w = st::notificationsPanelWidth;
    const int wanted = m_cardLayout->sizeHint().height();
    const double room = shell::ShellScreens::cardRoom(
        height(), m_placement.bottom, m_placement.maxHeight, m_placement.ceiling);
    const int h = qMax(0, qMin(int(room), qMax(wanted, 200)));
    const int bottomEdge = height() - int(m_placement.bottom);
    m_card->setGeometry(int(m_placement.left), bottomEdge - h, w, h);
}

// Presses that rows and links leave unhandled arrive here too, so the geometry test is what keeps
// a click inside the card from closing it. Nothing follows close(), as the callback may take the
// panel away.
void NotificationsPanel::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()) && m_placement.close) {
        event->accept();
        m_placement.close();
    }
}

void NotificationsPanel::resizeEvent(QResizeEvent *)
{
    placeCard();
}

} // namespace navro
