/*
 * Builds the account drawer, a window-sized overlay that holds a card with the user's details, a
 * scrolling menu and, when signed in, a sign-out button. The constructor reads the session once
 * and fixes the texts and menu targets from it; buildUserCard relies on those values being set
 * first. Taps on the card, a menu row or the sign-out button close the drawer before they navigate
 * or sign out, and close() runs its action once. The card sits in no layout of the drawer:
 * placeCard computes its geometry again whenever the drawer is resized or the menu's layout
 * changes.
 */
#include "app/shell/account_drawer.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/bidi_isolation.h"
#include "app/core/common/detached.h"
#include "app/core/records/level_progress.h"
#include "app/shell/account_drawer_menu_item.h"
#include "app/shell/shell_style.h"
#include "app/ui/icon_set.h"
#include "app/ui/navigator.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/user_avatar.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro::shell {

namespace {

// What remains of the card for the name and hint: less 2 x 18 padding, the 42 avatar, a 14 gap,
// the 28 close button and an 8 gap, 128 px in all. These figures repeat those in buildUserCard and
// have to change with them.
constexpr int textColumnWidth = AccountDrawer::cardWidth - 2 * 18 - 42 - 14 - 28 - 8;

void paintFocusRing(QPainter &painter, const QRectF &area, double radius)
{
    // A pen stroke is centred on its path, so the path moves in by half the width to keep the
    // whole ring inside `area`.
    const double inset = ui::style::focusRingWidth / 2;
    painter.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// A plain area that runs its action when a press is released inside it, or on Enter or Space
// while it has the keyboard focus (then it shows a focus ring).
class TapArea : public QWidget
{
public:
    explicit TapArea(std::function<void()> onTap, double ringInset, double ringRadius)
        : m_onTap(std::move(onTap))
        , m_ringInset(ringInset)
        , m_ringRadius(ringRadius)
    {
        setCursor(Qt::PointingHandCursor);
        // Tab focus only: a mouse click does not move the focus here, so clicking shows no ring.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocusRing(painter,
            QRectF(rect()).adjusted(m_ringInset, m_ringInset, -m_ringInset, -m_ringInset),
            m_ringRadius);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keypad Enter carries KeypadModifier, which is masked out so that it works like Return.
        // With Ctrl, Shift or another modifier held, the key goes to the base class instead.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        const int key = event->key();
        if (mods == Qt::NoModifier
            && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            tap();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // Accepting the press keeps it from travelling on to the parent widgets, such as from the
    // close button to the user card around it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release reaches the pressed widget even when the pointer has left it, so sliding off
        // before letting go cancels the tap.
        if (rect().contains(event->position().toPoint()))
            tap();
    }

private:
    void tap()
    {
        // The local copy keeps the callable and what it captured alive until the call returns,
        // even if m_onTap is destroyed meanwhile. No member may be used after the call. An empty
        // function is skipped.
        if (auto onTap = m_onTap) // the action may delete this area
            onTap();
    }

    std::function<void()> m_onTap;
    double m_ringInset;
    double m_ringRadius;
};

// The round close button of the user card.
class DrawerCloseButton : public TapArea
{
public:
    // The ring radius 14 is half the 28 px side, which makes the focus ring a circle along the
    // edge of the disc. The 16 px icon is centred in it: 6 + 16 + 6 = 28.
    explicit DrawerCloseButton(std::function<void()> onTap)
        : TapArea(std::move(onTap), 0, 14)
    {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // This painter lives in its own block because TapArea::paintEvent opens another on the
            // same widget, and Qt allows only one active painter per widget. Drawing the ring last
            // also puts it on top of the disc.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ui::style::whiteF(0.06));
            painter.drawEllipse(QRectF(rect()));
            ui::IconSet::paint(
                painter, QStringLiteral("close"), QRectF(6, 6, 16, 16), ui::style::whiteF(0.7));
        }
        TapArea::paintEvent(event); // the focus ring
    }
};

// The tappable user card.
using UserCardArea = TapArea;

// The 4 px level bar: faint track, accent fill.
class LevelBar : public QWidget
{
public:
    // Clamping keeps the fill within the track: 1.2 fills the bar and a negative value leaves it
    // empty.
    explicit LevelBar(double progress)
        : m_progress(std::clamp(progress, 0.0, 1.0))
    {
        setFixedHeight(4);
    }
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::style::whiteF(0.08));
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
        if (m_progress <= 0.0)
            return;
        painter.setBrush(ui::style::accent);
        // The fill is a share of the current width, so it follows a resize: 0.25 on a 200 px bar
        // fills 50 px.
        painter.drawRoundedRect(QRectF(0, 0, width() * m_progress, height()), 3, 3);
    }

private:
    double m_progress;
};

// placeCard counts the line under the user card as a literal 1, so a change of this height has to
// be made there too.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(ui::style::css(ui::style::white(18))));
    return line;
}

// Plain text is set before the text itself, so a user name with markup in it, such as "<b>", is
// shown as typed and not interpreted. Size and weight come from the style sheet, which is why
// elided() has to be given the same values to measure with.
QLabel *label(const QString &text, int pixelSize, const QColor &colour, bool bold, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1;"
                                    " font-size: %2px; font-weight: %3;")
                         .arg(ui::style::css(colour))
                         .arg(pixelSize)
                         .arg(bold ? 700 : 400));
    return l;
}

// Cuts the text to `width` with an ellipsis, measured in the default font family at the given size
// and weight. Isolation comes after the cut, so nothing it adds can be cut away.
QString elided(const QString &text, int pixelSize, bool bold, int width)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return bidiIsolated(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
}

} // namespace

AccountDrawer::AccountDrawer(ShellServices services, ui::ShellNavigation &navigation,
    const OverlayPlacement &placement, std::function<void()> closeAction, QWidget *window)
    : QWidget(window)
    , m_services(services)
    , m_navigation(&navigation)
    , m_placement(placement)
    , m_closeAction(std::move(closeAction))
{
    setObjectName(QStringLiteral("accountDrawer"));
    const AuthSession &session = m_services.session;
    // A snapshot: the texts, the menu targets and the footer all follow this value, and a later
    // change of the session does not rebuild them.
    m_signedIn = session.isAuthenticated();
    const std::optional<User> user = m_signedIn ? session.state().user : std::nullopt;
    m_name = user ? user->username : QStringLiteral("Guest User");
    m_hint
        = (user && !user->email.isEmpty()) ? user->email : QStringLiteral("Tap to sign in & sync");
    // Overrides both texts chosen above, so a session still waiting for its profile shows neither
    // the guest name nor the invitation to sign in.
    if (m_signedIn && session.isProfilePending()) {
        // A stored session whose profile has not arrived yet: signed in, not a guest.
        m_name = SidebarRules::loadingProfileText;
        m_hint = QStringLiteral("Signed in");
    }

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("accountDrawerCard"));
    m_card->setStyleSheet(ui::style::popoverCardStyleSheet(m_card->objectName()));
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(28);
    shadow->setOffset(8, 4);
    shadow->setColor(style::drawerShadow);
    m_card->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    buildUserCard(m_card);
    // The user card keeps its height; the menu takes what remains.
    m_userCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_userCard);
    column->addWidget(divider(m_card));

    // The menu groups scroll in what height remains.
    m_menuArea = new QScrollArea(m_card);
    m_menuArea->setFrameShape(QFrame::NoFrame);
    m_menuArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The menu takes the width of the viewport, which gives the rows a definite width to wrap in;
    // with the horizontal bar off, nothing could be reached sideways.
    m_menuArea->setWidgetResizable(true);
    m_menuArea->setFocusPolicy(Qt::NoFocus); // its entries take the focus and scroll into view
    m_menuArea->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }")
        + ui::style::slimScrollBarStyleSheet(6, 2));
    m_menuArea->viewport()->setAutoFillBackground(false);
    m_menu = new QWidget;
    auto *menuLayout = new QVBoxLayout(m_menu);
    menuLayout->setContentsMargins(0, 8, 0, 8);
    menuLayout->setSpacing(0);

    struct Entry
    {
        QString icon;
        const char *title;
        const char *subtitle;
        ShellDestination destination;
        bool needsAccount;
    };
    const Entry activity[] = {
        {QStringLiteral("history"), "Watch History", "Recently watched episodes & movies",
            ShellDestination::watchHistory, true},
        {QStringLiteral("favorite_border"), "Liked Content", "Your favorite movies & series",
            ShellDestination::likedContent, true},
        {QStringLiteral("collections_bookmark"), "Collections",
            "Custom playlists & organized content", ShellDestination::collections, true},
        {QStringLiteral("add_to_queue"), "Request Content", "Submit anime & manga requests",
            ShellDestination::contentRequests, true},
    };
    const Entry settings[] = {
        {QStringLiteral("settings"), "Settings", "App preferences, video & performance",
            ShellDestination::settings, false},
        {QStringLiteral("help_outline"), "Help & Support", "Get assistance, guides & FAQs",
            ShellDestination::help, false},
        {QStringLiteral("outlined/report_problem"), "Report & Suggest",
            "Submit bugs or feature requests", ShellDestination::feedback, false},
    };
    auto addGroup = [&](const QString &title, const Entry *entries, int count) {
        auto *groupTitle = label(title, ui::style::textTiny, ui::style::white(102), true, m_menu);
        groupTitle->setContentsMargins(18, 12, 18, 6);
        m_groupLabels.append(groupTitle);
        menuLayout->addWidget(groupTitle);
        for (int i = 0; i < count; ++i) {
            const Entry entry = entries[i];
            // The target is settled while the menu is built: a guest's "Watch History" row leads
            // to the sign-in screen, while "Settings" opens directly for both. The row's action
            // captures the result by value.
            const ShellDestination target = (entry.needsAccount && !m_signedIn)
                ? ShellDestination::signIn
                : entry.destination;
            auto *item = new AccountDrawerMenuItem(
                entry.icon, QString::fromUtf8(entry.title), QString::fromUtf8(entry.subtitle),
                [this, target] { openScreen(target); }, m_menu);
            m_items.append(item);
            menuLayout->addWidget(item);
        }
    };
    // The counts are the lengths of the arrays above. The function gets only a pointer, so an
    // added entry stays out of the menu until its count is raised, and a count that is too high
    // reads past the array.
    addGroup(QStringLiteral("ACTIVITY"), activity, 4);
    addGroup(QStringLiteral("APP SETTINGS"), settings, 3);
    // The scroll area takes ownership of the menu here and turns its autoFillBackground on, so
    // switching that off has to come after this call.
    m_menuArea->setWidget(m_menu);
    // A row whose subtitle takes a second line grows once it knows its width: the card grows
    // with it.
    m_menu->installEventFilter(this);
    // The card's own fill shows behind the groups: a list that filled (or cleared) its own
    // background would let the page show through the card.
    m_menu->setAutoFillBackground(false);
    // Ignored makes the layout disregard the area's own size hint, so it shrinks or grows to the
    // height left between the user card and the footer. placeCard therefore measures m_menu
    // instead of this area.
    m_menuArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(m_menuArea, 1);

    // Guests get no footer, and m_footer then adds nothing to the height in placeCard.
    if (m_signedIn) {
        m_footer = new QWidget(m_card);
        auto *footer = new QVBoxLayout(m_footer);
        footer->setContentsMargins(0, 0, 0, 0);
        footer->setSpacing(0);
        footer->addWidget(divider(m_footer));
        auto *buttonRow = new QVBoxLayout;
        buttonRow->setContentsMargins(10, 8, 10, 10);
        m_signOut = new QPushButton(QStringLiteral("Sign Out"), m_footer);
        m_signOut->setObjectName(QStringLiteral("signOutButton"));
        m_signOut->setFixedHeight(38);
        m_signOut->setCursor(Qt::PointingHandCursor);
        // The first arg() call fills %1 to %6 together; the next two fill the lowest numbers left,
        // the radius in %7 and the text size in %8. The red fill deepens from alpha 26 at rest to
        // 40 on hover and 56 when pressed. The pressed rule stands last so that it wins over
        // hover, which applies at the same time.
        m_signOut->setStyleSheet(
            QStringLiteral("#signOutButton { color: %1; background: %2; border: 1px solid %3;"
                           " border-radius: %7px; font-size: %8px; font-weight: 600; }"
                           "#signOutButton:hover { background: %4; }"
                           "#signOutButton:focus { border: 1px solid %5; }"
                           "#signOutButton:pressed { background: %6; }")
                .arg(ui::style::negative.name(),
                    ui::style::css(ui::style::withAlpha(ui::style::negative, 26)),
                    ui::style::css(ui::style::withAlpha(ui::style::negative, 64)),
                    ui::style::css(ui::style::withAlpha(ui::style::negative, 40)),
                    ui::style::accentLight.name(),
                    ui::style::css(ui::style::withAlpha(ui::style::negative, 56)))
                .arg(ui::style::radiusCard)
                .arg(ui::style::textSmallPlus));
        m_signOut->setFocusPolicy(Qt::TabFocus);
        m_signOut->setAutoDefault(true); // Enter presses it, as Space does
        connect(m_signOut, &QPushButton::clicked, this, &AccountDrawer::signOut);
        buttonRow->addWidget(m_signOut);
        footer->addLayout(buttonRow);
        m_footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        column->addWidget(m_footer);
    }

    if (window)
        setGeometry(window->rect());
    // Needed although resizeEvent places the card too: a hidden widget gets its resize event only
    // when it is shown, and without a window no geometry was set above.
    placeCard();
}

// Creates m_userCard but leaves adding it to the card's layout to the constructor. It reads
// m_signedIn, m_name and m_hint, which have to be set before the call. m_levelBox is created only
// when a user is known.
void AccountDrawer::buildUserCard(QWidget *parent)
{
    // Its focus ring follows the card's rounded top corners, 5 px in.
    m_userCard = new UserCardArea([this] { openUserCard(); }, 5, 14);
    m_userCard->setParent(parent);
    auto *outer = new QVBoxLayout(m_userCard);
    outer->setContentsMargins(18, 18, 18, 18);
    outer->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    const AuthSession &session = m_services.session;
    const std::optional<User> user = m_signedIn ? session.state().user : std::nullopt;
    ui::UserAvatar::Options options;
    if (user) {
        options.avatar = user->avatar;
        options.seed = user->id;
    }
    // The user's own name is preferred to m_name, which may hold the loading text while the
    // profile is pending. Without a user, m_name is what the avatar gets.
    options.name = user ? user->username : m_name;
    options.size = 42;
    options.border = std::make_pair(2.0, ui::style::withAlphaF(ui::style::accent, 0.5));
    auto *avatar = new ui::UserAvatar(options, m_userCard);
    avatar->setFixedSize(42, 42);
    // Clicks on the avatar pass through to the user card, so the picture is part of the tappable
    // area.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar);
    row->addSpacing(14);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addStretch();
    auto *name = label(elided(m_name, ui::style::textHeading, true, textColumnWidth),
        ui::style::textHeading, ui::style::primaryText, true, m_userCard);
    name->setToolTip(QString());
    auto *hint = label(elided(m_hint, ui::style::textSmall, false, textColumnWidth),
        ui::style::textSmall, ui::style::white(115), false, m_userCard);
    texts->addWidget(name);
    texts->addWidget(hint);
    texts->addStretch();
    row->addLayout(texts, 1);
    row->addSpacing(8);
    // The button handles its press and release itself, so closing the drawer does not also open
    // the profile or sign-in screen.
    auto *closeButton = new DrawerCloseButton([this] { close(); });
    closeButton->setParent(m_userCard);
    row->addWidget(closeButton, 0, Qt::AlignVCenter);
    outer->addLayout(row);

    // With no user there are no points to show: guests and sessions without a loaded user end
    // here, without a level box.
    if (!m_signedIn || !user)
        return;
    // A user without an XP value is shown as having 0 XP.
    const LevelProgress level = LevelProgress::fromXp(user->xp.value_or(0));
    outer->addSpacing(12);
    m_levelBox = new QFrame(m_userCard);
    m_levelBox->setObjectName(QStringLiteral("levelBox"));
    m_levelBox->setStyleSheet(QStringLiteral(
        "#levelBox { background: transparent; border: 0.8px solid %1; border-radius: %2px; }")
                                  .arg(ui::style::css(ui::style::white(15)))
                                  .arg(ui::style::radiusControl));
    auto *box = new QVBoxLayout(m_levelBox);
    box->setContentsMargins(10, 8, 10, 8);
    box->setSpacing(6);
    auto *figures = new QHBoxLayout;
    figures->addWidget(label(QStringLiteral("Level ") + QString::number(level.level),
        ui::style::textCaption, ui::style::accent, true, m_levelBox));
    figures->addStretch();
    figures->addWidget(label(QString::number(level.xpIntoLevel) + QStringLiteral(" / ")
            + QString::number(level.levelSpan) + QStringLiteral(" XP"),
        ui::style::textTiny, ui::style::white(140), false, m_levelBox));
    box->addLayout(figures);
    auto *bar = new LevelBar(level.progress);
    bar->setObjectName(QStringLiteral("levelBar"));
    bar->setParent(m_levelBox);
    box->addWidget(bar);
    outer->addWidget(m_levelBox);
}

QStringList AccountDrawer::groupTitles() const
{
    QStringList titles;
    for (QLabel *l : m_groupLabels)
        titles.append(l->text());
    return titles;
}

// The flag is set before the action runs, so a repeated or nested call returns at once and the
// action runs a single time. openScreen and signOut still read members after this returns, so
// m_closeAction must not destroy the drawer before they are done; deferred deletion fits.
void AccountDrawer::close()
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    if (m_closeAction)
        m_closeAction();
}

// The drawer closes first, whatever follows. If the navigation is gone, its navigator is not
// mounted or the destination yields no route, the tap has no further effect.
void AccountDrawer::openScreen(ShellDestination destination)
{
    close();
    QPointer<ui::ShellNavigation> navigation = m_navigation;
    if (!navigation || !navigation->navigatorKey()->isMounted())
        return;
    if (ui::Route *route = m_services.screens.route(destination))
        detached(navigation->push(route));
}

void AccountDrawer::openUserCard()
{
    // Asks the session at the moment of the tap and not m_signedIn, so the card follows a sign-in
    // or sign-out that happened while the drawer was open. The menu rows keep the targets they
    // were built with.
    const bool signedIn = m_services.session.isAuthenticated();
    openScreen(signedIn ? ShellDestination::profile : ShellDestination::signIn);
}

void AccountDrawer::signOut()
{
    // Closing first hides the drawer without waiting for the sign-out to finish.
    close();
    detached(m_services.session.signOut());
}

// The drawer covers the window, so a press beside the card lands here. A press on a part of the
// card that no child accepted arrives here as well and does nothing, but it stays accepted and
// goes no further.
void AccountDrawer::mousePressEvent(QMouseEvent *event)
{
    // The backdrop: a tap outside the card closes the drawer.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        event->accept();
        close();
    }
}

void AccountDrawer::resizeEvent(QResizeEvent *)
{
    // The card hangs from the bottom edge and its greatest height depends on the drawer's height,
    // so both change with a resize.
    placeCard();
}

bool AccountDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // Qt posts LayoutRequest to the menu when the size hint of something in its layout changes.
    // The event is only observed: the base class returns false, so the menu still receives it.
    if (watched == m_menu && event->type() == QEvent::LayoutRequest)
        placeCard();
    return QWidget::eventFilter(watched, event);
}

// Adds up the natural height from the size hints of the parts, then limits it. The literal 1 is
// the divider below the user card; the footer's divider is already in the footer's hint. A part
// added to the card's column has to be added to this sum, or the menu loses that height.
void AccountDrawer::placeCard()
{
    // Styled texts take their size once polished.
    m_card->ensurePolished();
    // As short as the content allows, never taller than the greatest height; it grows upwards
    // from its lower edge.
    int natural = m_card->contentsMargins().top() + m_card->contentsMargins().bottom()
        + m_card->layout()->contentsMargins().top() + m_card->layout()->contentsMargins().bottom()
        + m_userCard->sizeHint().height() + 1 + m_menu->sizeHint().height()
        + 2 * m_menuArea->frameWidth();
    if (m_footer)
        natural += m_footer->sizeHint().height();
    // With a height of 800, a bottom distance of 60 and a limit of 600, a natural height of 520
    // puts the card at y = 740 - 520 = 220. A natural height of 700 is cut to 600, the card starts
    // at y = 140 and the menu scrolls.
    const int h = std::min(int(m_placement.maxHeightIn(height())), natural);
    const int bottomEdge = height() - int(m_placement.bottom);
    m_card->setGeometry(int(m_placement.left), bottomEdge - h, cardWidth, h);
}

} // namespace navro::shell
