/*
 * Builds the rail as a column and keeps its parts in step with the session, the badge figures and
 * the selected section. A click on an entry goes out through the select callback, and the
 * highlight moves when setSelectedIndex() is called. Session changes rebuild the bell and avatar,
 * and badge signals refresh the bell and the update button. The drawer and the notifications
 * pop-over are placed over the whole window from the measured position of their buttons, so the
 * rail itself has to close and delete them.
 */
#include "app/shell/sidebar.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/shell/account_drawer.h"
#include "app/shell/rail_selection_indicator.h"
#include "app/shell/shell_badges.h"
#include "app/shell/shell_screens.h"
#include "app/shell/sidebar_icon_button.h"
#include "app/shell/sidebar_nav_item.h"
#include "app/ui/hairline_frame.h"
#include "app/ui/icon_set.h"
#include "app/ui/logo_monogram_painter.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/spring_hover.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"
#include "app/ui/user_avatar.h"
#include "app/ui/windows_page_route.h"

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::shell {

namespace {

// The logo tile: 36 x 36, faint fill and border, the monogram inset 6 px.
class LogoTile : public QWidget
{
public:
    LogoTile() { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ui::style::whiteF(0.09), 1));
        painter.setBrush(ui::style::whiteF(0.04));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        const QRectF inner = QRectF(rect()).adjusted(6, 6, -6, -6);
        // The monogram painter is given a size but no position, so the origin moves to the inset
        // corner first; 36 less 6 on both sides leaves 24 x 24.
        painter.translate(inner.topLeft());
        ui::LogoMonogramPainter::paint(painter, inner.size());
    }
};

// The bell: a 36 x 36 box 3 px below the top and 4 px from the left of a 44 x 39 canvas, so the
// badge can stick out 3 px above and to the right of the box.
class BellBox : public QWidget
{
public:
    // Also used by Sidebar::bellBox(), so the pop-over is placed by the box as drawn and not by
    // the larger canvas.
    static constexpr QRectF box {4, 3, 36, 36};

    BellBox() { setFixedSize(44, 39); }
    void setUnread(int unread)
    {
        m_unread = unread;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool any = m_unread >= 1;
        const QColor fill
            = any ? ui::style::withAlphaF(ui::style::accent, 0.14) : ui::style::whiteF(0.04);
        const QColor border
            = any ? ui::style::withAlphaF(ui::style::accent, 0.45) : ui::style::whiteF(0.09);
        painter.setPen(QPen(border, 0.8));
        painter.setBrush(fill);
        // The inset is half the 0.8 px pen, which keeps the whole border inside the box.
        painter.drawRoundedRect(box.adjusted(0.4, 0.4, -0.4, -0.4), 12, 12);
        const QRectF glyph(box.center().x() - 10, box.center().y() - 10, 20, 20);
        ui::IconSet::paint(painter,
            any ? QStringLiteral("notifications_active") : QStringLiteral("outlined/notifications"),
            glyph, any ? ui::style::accent : ui::style::whiteF(0.55));
        if (!any)
            return;
        const QFont font = ui::text::countBadge.font(painter.font());
        painter.setFont(font);
        const QString text = SidebarRules::unreadBadgeText(m_unread);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        // The least width equals the height, so a narrow text gets a round badge. The right edge
        // stays at 43 and a longer text grows to the left: a 7 px text gives a pill from 26 to 43,
        // a 20 px text one from 15 to 43.
        const double w = std::max(17.0, textWidth + 8);
        const QRectF pill(box.right() + 3 - w, box.top() - 3, w, 17);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::style::toastError);
        painter.drawRoundedRect(pill, 8.5, 8.5);
        painter.setPen(ui::style::primaryText);
        painter.drawText(pill, Qt::AlignCenter, text);
    }

private:
    int m_unread = 0;
};

// The update box: amber tint, download glyph and a red dot.
class UpdateBox : public QWidget
{
public:
    UpdateBox() { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ui::style::withAlphaF(ui::style::amber, 0.35), 0.8));
        painter.setBrush(ui::style::withAlphaF(ui::style::amber, 0.15));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 12, 12);
        ui::IconSet::paint(
            painter, QStringLiteral("download"), QRectF(8, 8, 20, 20), ui::style::amber);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::style::toastError);
        // The dot spans 25 to 32 across the 36 px box, 4 px from the top and right edges.
        painter.drawEllipse(QRectF(width() - 4 - 7, 4, 7, 7));
    }
};

// A 1-pixel line of faint white with 6 px above and below.
class RailDivider : public QWidget
{
public:
    RailDivider() { setFixedSize(40, 13); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 6, width(), 1), ui::style::whiteF(0.04));
    }
};

// Moves a rectangle from the widget's coordinates to its window's, where the overlays are placed.
// For a widget at (10, 500) in the window, a local corner (4, 3) becomes (14, 503).
QRectF inWindow(const QWidget *w, const QRectF &local)
{
    const QPoint origin = w->mapTo(w->window(), QPoint(0, 0));
    return local.translated(origin);
}

// A hidden or still unsized widget has no usable position yet; null counts as not laid out.
bool isLaidOut(const QWidget *w)
{
    return w && w->isVisible() && !w->size().isEmpty();
}

} // namespace

// Lays the column out from top to bottom, then takes the first auth view, connects the signals and
// calls the two refresh methods itself, because the signals report later changes only.
Sidebar::Sidebar(ShellServices services, ui::ShellNavigation &navigation,
    std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_navigation(&navigation)
    , m_onSelect(std::move(onSelect))
    , m_selectedIndex(navigation.index())
{
    // The inset is added once: the column has it on the left but no margin on the right.
    setFixedWidth(railWidth + inset);
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(inset, inset, 0, inset);
    m_column->setSpacing(0);

    m_column->addSpacing(14);
    m_logo = new SidebarIconButton(
        new LogoTile,
        [this] {
            if (m_onSelect)
                m_onSelect(0);
        },
        QStringLiteral("NAVRO Home"), this);
    m_logo->setFixedSize(36, 36);
    m_column->addWidget(m_logo, 0, Qt::AlignHCenter);
    m_column->addSpacing(12);
    m_column->addWidget(makeDivider(), 0, Qt::AlignHCenter);
    m_column->addSpacing(8);

    // The entry area takes the remaining height; its four entries are centred in it and scroll
    // when it is shorter than the block.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the entries themselves
    // layoutEntries() sizes the held widget, so the scroll area must not do it.
    m_scroll->setWidgetResizable(false);
    // The rail shows through: a clear background for the area and what it holds (a palette, not a
    // style sheet, which would be applied to every entry as it is made).
    QPalette clear = m_scroll->palette();
    clear.setBrush(QPalette::Window, Qt::transparent);
    clear.setBrush(QPalette::Base, Qt::transparent);
    m_scroll->setPalette(clear);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The entries are in no layout; the viewport's resizes, seen by eventFilter(), are what
    // repositions them.
    m_scroll->viewport()->installEventFilter(this);
    m_entries = new QWidget;
    m_entries->setAttribute(Qt::WA_TranslucentBackground);
    m_entries->setAutoFillBackground(false);
    m_indicator = new RailSelectionIndicator(m_selectedIndex, m_entries);
    const struct
    {
        QString icon;
        const char *label;
    } sections[] = {
        {QStringLiteral("home"), "Home"},
        {QStringLiteral("explore"), "Browse"},
        {QStringLiteral("menu_book"), "Manga"},
        {QStringLiteral("forum"), "Community"},
    };
    for (int i = 0; i < 4; ++i) {
        // The entry just reports its index. Its highlight changes when setSelectedIndex() comes
        // back.
        auto *item = new SidebarNavItem(
            sections[i].icon, QString::fromLatin1(sections[i].label),
            [this, i] {
                if (m_onSelect)
                    m_onSelect(i);
            },
            m_entries);
        item->setSelected(i == m_selectedIndex);
        m_items.append(item);
    }
    m_scroll->setWidget(m_entries);
    m_column->addWidget(m_scroll, 1);

    m_bellRow = new QWidget(this);
    auto *bellLayout = new QVBoxLayout(m_bellRow);
    bellLayout->setContentsMargins(0, 0, 0, 8);
    bellLayout->setSpacing(0);
    m_column->addWidget(m_bellRow, 0, Qt::AlignHCenter);

    m_updateRow = new QWidget(this);
    auto *updateLayout = new QVBoxLayout(m_updateRow);
    updateLayout->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_updateRow, 0, Qt::AlignHCenter);
    m_column->addWidget(makeDivider(), 0, Qt::AlignHCenter);
    m_column->addSpacing(8);

    m_avatarHolder = new QWidget(this);
    m_avatarHolder->setFixedSize(44, 44);
    auto *avatarLayout = new QVBoxLayout(m_avatarHolder);
    avatarLayout->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_avatarHolder, 0, Qt::AlignHCenter);
    m_column->addSpacing(14);

    AuthSession &session = m_services.session;
    // Kept as the state that onSessionChanged() compares later changes with.
    m_authView = SidebarAuthView::of(session);
    connect(&session, &AuthSession::changed, this, &Sidebar::onSessionChanged);
    connect(&m_services.badges, &ShellBadges::unreadCountChanged, this, &Sidebar::refreshBell);
    connect(&m_services.badges, &ShellBadges::updateChanged, this, &Sidebar::refreshUpdate);

    rebuildAuthParts();
    refreshUpdate();
}

// The bell, update button and avatar come and go after the entries are made, and Qt puts a new
// widget at the end of the tab chain. The whole chain is therefore rebuilt after such a change.
void Sidebar::updateTabOrder()
{
    // Top to bottom, as the rail shows them: logo, entries, bell, update, avatar.
    QList<QWidget *> order {m_logo};
    for (SidebarNavItem *item : std::as_const(m_items))
        order.append(item->hover());
    if (m_bellButton)
        order.append(m_bellButton);
    if (m_updateButton)
        order.append(m_updateButton);
    if (m_avatarButton)
        order.append(m_avatarButton);
    // Links neighbours in pairs; with neither bell nor update button, the last entry leads
    // straight to the avatar.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Both overlays are built on the window and not on the rail, so destroying the rail would leave
// them open. Deleting a null pointer does nothing, so closed ones need no check.
Sidebar::~Sidebar()
{
    delete m_drawer.data();
    delete m_panel.data();
}

QWidget *Sidebar::makeDivider()
{
    return new RailDivider;
}

QWidget *Sidebar::entryArea() const
{
    return m_scroll;
}

// Updates the highlight without calling the select callback, so it can be called in answer to a
// navigation change without starting another. An index that matches no entry leaves them all
// unselected.
void Sidebar::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setSelected(i == index);
    m_indicator->setSelectedIndex(index);
}

void Sidebar::onSessionChanged()
{
    const SidebarAuthView view = SidebarAuthView::of(m_services.session);
    // The session may signal a change that the rail does not show; skipping it keeps the avatar
    // and its focus untouched.
    if (view == m_authView)
        return;
    m_authView = view;
    rebuildAuthParts();
}

// The bell is made or removed when the user signs in or out and otherwise kept. The avatar is
// replaced on every call, because its picture, name, border and tooltip are handed over when it is
// made.
void Sidebar::rebuildAuthParts()
{
    // The avatar entry (and the bell) are made anew; a keyboard user who had the focus on either
    // (it came back to the avatar when the drawer closed for "Sign Out") keeps it on the avatar.
    const bool hadFocus = (m_avatarButton && m_avatarButton->hasFocus())
        || (m_bellButton && m_bellButton->hasFocus());
    // The bell: only for a signed-in user.
    if (m_authView.signedIn && !m_bellButton) {
        auto *bell = new BellBox;
        m_bellButton = new SidebarIconButton(
            bell, [this] { toggleNotificationsPanel(); }, QStringLiteral("Notifications"),
            m_bellRow);
        // The button takes the size of the whole 44 x 39 canvas, so that the badge outside the box
        // is not cut off.
        m_bellButton->setFixedSize(bell->size());
        m_bellRow->layout()->addWidget(m_bellButton);
    } else if (!m_authView.signedIn && m_bellButton) {
        delete m_bellButton;
        // The null pointer is what tells refreshBell(), bellBox() and updateTabOrder() that there
        // is no bell.
        m_bellButton = nullptr;
        // Signed out (also by the service refusing the session): the pop-over goes with its bell.
        closeNotificationsOverlay();
    }
    // A hidden row takes no room in the column, so its 8 px bottom margin goes too and the entries
    // get the space.
    m_bellRow->setVisible(m_bellButton != nullptr);
    // A new bell starts at zero unread, so it is given the current figure at once.
    refreshBell();

    // The avatar entry.
    delete m_avatarButton;
    ui::UserAvatar::Options options;
    // A session can be signed in without user details; the picture and seed then keep their
    // defaults and the avatar goes by its name.
    if (m_authView.signedIn && m_authView.user) {
        options.avatar = m_authView.user->avatar;
        options.seed = m_authView.user->id;
    }
    options.name = SidebarRules::avatarName(m_authView);
    options.size = 36;
    options.border = avatarBorder();
    auto *avatar = new ui::UserAvatar(options);
    avatar->setFixedSize(36, 36);
    m_avatarButton = new SidebarIconButton(
        avatar, [this] { toggleAccountDrawer(); }, SidebarRules::avatarTooltip(m_authView),
        m_avatarHolder);
    m_avatarHolder->layout()->addWidget(m_avatarButton);
    // A widget added under a visible parent starts hidden, so it is shown before it is given the
    // focus below.
    m_avatarButton->show();
    updateTabOrder();
    if (hadFocus)
        m_avatarButton->setFocus(Qt::OtherFocusReason);
}

std::pair<double, QColor> Sidebar::avatarBorder() const
{
    if (m_authView.signedIn)
        return {1.5, ui::style::accent};
    return {1.0, ui::style::whiteF(0.12)};
}

void Sidebar::refreshBell()
{
    if (!m_bellButton)
        return;
    const int unread = m_services.badges.unreadCount();
    // The cast relies on rebuildAuthParts() being the one place that makes the bell, with a
    // BellBox as its content.
    static_cast<BellBox *>(m_bellButton->content())->setUnread(unread);
    m_bellButton->setTooltip(SidebarRules::notificationsTooltip(unread));
}

QString Sidebar::badgeText() const
{
    if (!m_bellButton)
        return {};
    return SidebarRules::unreadBadgeText(m_services.badges.unreadCount());
}

SidebarIconButton *Sidebar::notificationsButton() const
{
    return m_bellButton;
}

SidebarIconButton *Sidebar::updateButton() const
{
    return m_updateButton;
}

// The button is made or deleted only when its visibility changes. A newer version arriving while
// it is shown changes just the tooltip.
void Sidebar::refreshUpdate()
{
    const ShellBadges &badges = m_services.badges;
    const bool shown
        = SidebarRules::isUpdateButtonShown(badges.latestVersionName(), badges.isUpdateCompleted());
    if (shown && !m_updateButton) {
        // The window is looked up at the click, and the result is ignored: without a registered
        // dialog the click does nothing.
        m_updateButton = new SidebarIconButton(
            new UpdateBox, [this] { m_services.screens.openUpdateDialog(window()); }, QString(),
            m_updateRow);
        m_updateButton->setFixedSize(36, 36);
        m_updateRow->layout()->addWidget(m_updateButton);
    } else if (!shown && m_updateButton) {
        delete m_updateButton;
        m_updateButton = nullptr;
    }
    if (m_updateButton)
        m_updateButton->setTooltip(
            SidebarRules::updateTooltip(badges.latestVersionName().value_or(QString())));
    m_updateRow->setVisible(m_updateButton != nullptr);
    updateTabOrder();
}

bool Sidebar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutEntries();
    // The resize is observed, not consumed, so the viewport still handles it.
    return QWidget::eventFilter(watched, event);
}

// Positions the entries by hand on a canvas at least as tall as their block. When the area is
// taller, the canvas matches it and there is nothing to scroll; when it is shorter, the canvas
// keeps the block's height and scrolls.
void Sidebar::layoutEntries()
{
    const int areaHeight = m_scroll->viewport()->height();
    const int areaWidth = m_scroll->viewport()->width();
    const int blockHeight = int(SidebarRules::entryBlockHeight);
    m_entries->resize(areaWidth, std::max(areaHeight, blockHeight));
    const double top = SidebarRules::entryBlockTop(areaHeight);
    // Centres the 44 px column: in an area 64 px wide the entries start at x = 10 and the
    // indicator's origin, 10 px further left, at 0.
    const int columnX = (areaWidth - 44) / 2;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->move(columnX, int(top + i * SidebarRules::entryStep));
    m_indicator->setGeometry(m_entries->rect());
    m_indicator->setOrigin(columnX - 10, top);
    // The indicator spans the whole canvas, so it has to lie beneath the entries it marks.
    m_indicator->lower();
}

void Sidebar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutEntries();
    if (m_firstFrameDone)
        return;
    // Set before the timer fires, so hiding and showing the rail again in between does not ask
    // twice.
    m_firstFrameDone = true;
    // Once drawn, ask for the unread count once.
    QPointer<Sidebar> self(this);
    // A zero timer waits for control to return to the event loop, which keeps the request out of
    // the show handling.
    QTimer::singleShot(0, this, [self] {
        if (self)
            detached(self->m_services.badges.refreshUnreadCount());
    });
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets centre the 1 px hairline on whole pixels. With an inset of 8 and a
    // height of 600, the panel runs from y = 8.5 to 591.5.
    const QRectF panel(inset + 0.5, inset + 0.5, railWidth - 1, height() - 2 * inset - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::style::panelFill);
    painter.drawRoundedRect(panel, 18, 18);
    ui::strokeRoundedHairline(painter, panel, 18, ui::style::whiteF(0.06));
}

// Measures the holder and not the button, which is replaced on auth changes while the holder
// stays. Before the first layout there is no box, and the placement rules are given that absence.
std::optional<QRectF> Sidebar::avatarBox() const
{
    if (!isLaidOut(m_avatarHolder))
        return std::nullopt;
    return inWindow(m_avatarHolder, QRectF(m_avatarHolder->rect()));
}

double Sidebar::titleBarBottom() const
{
    // The rail starts right below the title bar.
    return mapTo(window(), QPoint(0, 0)).y();
}

std::optional<QRectF> Sidebar::bellBox() const
{
    if (!m_bellButton || !isLaidOut(m_bellButton))
        return std::nullopt;
    // The button is as large as the bell's canvas, so the canvas coordinates of the box hold for
    // the button as well.
    return inWindow(m_bellButton, BellBox::box);
}

// Opens the drawer, or closes the open one. The placement is worked out anew at each opening, from
// where the avatar and title bar are at that moment.
void Sidebar::toggleAccountDrawer()
{
    if (m_drawer) {
        delete m_drawer.data();
        return;
    }
    QWidget *host = window();
    m_drawerPlacement
        = SidebarRules::drawerPlacement(avatarBox(), QSizeF(host->size()), titleBarBottom());
    // The drawer belongs to the window and may still run its close action when the rail is gone,
    // so the action checks first.
    QPointer<Sidebar> self(this);
    auto *drawer = new AccountDrawer(
        m_services, *m_navigation, m_drawerPlacement,
        [self] {
            // The close action is called from the drawer's own code, so deletion waits for the
            // event loop; deleting here would destroy an object still in use.
            if (self && self->m_drawer)
                self->m_drawer->deleteLater();
            // Cleared at once, so the next click opens a new drawer instead of closing the one
            // waiting for deletion.
            if (self)
                self->m_drawer = nullptr;
        },
        host);
    m_drawer = drawer;
    drawer->setGeometry(host->rect());
    // Without an overlay layer the drawer still opens, but it neither holds the keyboard nor
    // follows the window's size.
    if (ui::OverlayLayer *layer = ui::OverlayLayer::of(host)) {
        // The drawer takes the keyboard: Tab stays in it, Escape closes it.
        layer->present(drawer, [drawer] { drawer->close(); });
        // With the drawer as the receiver, the connection ends when the drawer is destroyed.
        connect(layer, &ui::OverlayLayer::hostResized, drawer,
            [drawer](QSize size) { drawer->resize(size); });
    }
    drawer->show();
    drawer->raise();
}

// Also runs from the pop-over's own close and see-all actions, hence the deferred deletion. With
// nothing open it has no effect.
void Sidebar::closeNotificationsOverlay()
{
    if (m_panel) {
        m_panel->hide(); // gone at once; the focus returns to the bell
        m_panel->deleteLater();
    }
    m_panel = nullptr;
}

void Sidebar::toggleNotificationsPanel()
{
    if (m_panel) {
        closeNotificationsOverlay();
        return;
    }
    QWidget *host = window();
    m_panelPlacement
        = SidebarRules::panelPlacement(bellBox(), QSizeF(host->size()), titleBarBottom());
    // A pop-over that was closed but not yet deleted is no longer tracked by the rail and can
    // outlive it, so its actions check that the rail still exists.
    QPointer<Sidebar> self(this);
    ShellScreens::PanelArgs args;
    args.left = m_panelPlacement.left;
    args.bottom = m_panelPlacement.bottom;
    args.maxHeight = m_panelPlacement.maxHeight;
    args.ceiling = m_panelPlacement.ceiling;
    args.close = [self] {
        if (self)
            self->closeNotificationsOverlay();
    };
    args.seeAll = [self] {
        if (self)
            self->openNotificationsScreen();
    };
    QWidget *panel = m_services.screens.notificationsPanel(host, args);
    // A registered builder may return nothing; the pointer then stays null and the next click
    // tries again.
    if (!panel)
        return;
    m_panel = panel;
    panel->setGeometry(host->rect());
    if (ui::OverlayLayer *layer = ui::OverlayLayer::of(host)) {
        // The pop-over takes the keyboard: Tab stays in it, Escape closes it.
        layer->present(panel, args.close);
        connect(layer, &ui::OverlayLayer::hostResized, panel,
            [panel](QSize size) { panel->resize(size); });
    }
    panel->show();
    panel->raise();
}

// The pop-over closes first, so it goes away even when no screen can be opened. The route is built
// last, once there is a mounted navigator to take it; an unregistered screen gives null and
// nothing is pushed.
void Sidebar::openNotificationsScreen()
{
    closeNotificationsOverlay();
    if (!m_navigation || !m_navigation->navigatorKey()->isMounted())
        return;
    if (ui::Route *route = m_services.screens.route(ShellDestination::notifications))
        detached(m_navigation->push(route));
}

} // namespace navro::shell
