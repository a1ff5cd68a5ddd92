/*
 * Shows a page listing a person's followers or the people they follow, with a profile link and
 * usually a follow control on each row. The data comes from FollowListState: its changed signal
 * runs rebuild, which reduces the state to a BodyShape and compares it with the one on screen. An
 * equal shape leaves the widgets alone, a changed list is refilled in place by fillRows, and any
 * other change replaces the whole body. Scrolling near the end asks the state for more, and
 * unfollowing from the viewer's own list goes through a question first. Callbacks hold guarded
 * pointers, since the page may close before they run.
 */
#include "app/social/follow_list_screen.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/social/follow_button.h"
#include "app/social/follow_controller.h"
#include "app/social/follow_list_state.h"
#include "app/social/page_header_bar.h"
#include "app/social/social_icon_button.h"
#include "app/social/social_style.h"
#include "app/ui/clamped_text.h"
#include "app/ui/error_state_view.h"
#include "app/ui/key_activation.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_pill_button.h"
#include "app/ui/toast_service.h"
#include "app/ui/user_avatar.h"
#include "app/ui/windows_page_route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace navro {

namespace st = social::style;

namespace {

// One person of the list: avatar, name (two lines) over "@username", the trailing control; a
// click elsewhere opens the profile.
class FollowListRow : public QWidget
{
public:
    // Takes over the trailing control, which is created without a parent; it may be null, and the
    // row then ends with the texts.
    FollowListRow(const FollowSummary &summary, QWidget *trailing, std::function<void()> onOpen,
        QWidget *parent)
        : QWidget(parent)
        , m_onOpen(std::move(onOpen))
    {
        // FollowListScreen::rows finds the rows by this name.
        setObjectName(QStringLiteral("followListRow"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        ui::UserAvatar::Options avatar;
        avatar.avatar = summary.avatar;
        avatar.seed = summary.id;
        avatar.name = summary.displayName();
        avatar.size = st::followRowAvatar;
        avatar.border = std::make_pair(0.8, ui::style::whiteF(0.08));
        auto *picture = new ui::UserAvatar(avatar, this);
        // Avatar and texts let the mouse through, so a click on them lands on the row and opens
        // the profile.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(picture, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QFont nameFont = font();
        nameFont.setPixelSize(ui::style::textLarge);
        nameFont.setWeight(QFont::DemiBold);
        auto *name
            = new ui::ClampedText(summary.displayName(), 2, nameFont, ui::style::primaryText, this);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(name);
        QFont handleFont = font();
        handleFont.setPixelSize(ui::style::textSmall);
        auto *handle = new ui::ClampedText(
            QStringLiteral("@") + summary.username, 2, handleFont, st::notificationTimeText, this);
        handle->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(handle);
        // The texts take the spare width, which pushes the trailing control to the right edge.
        row->addLayout(texts, 1);
        if (trailing) {
            trailing->setParent(this);
            row->addWidget(trailing, 0, Qt::AlignVCenter);
        }
        // The profile by keyboard too: Tab stops at the row (then at its button), Enter opens.
        ui::KeyActivation::install(this, ui::style::radiusPanel, [this] {
            if (m_onOpen)
                m_onOpen();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::style::whiteF(st::followRowBorderOpacity), 1));
        p.setBrush(st::followRowFill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusPanel,
            ui::style::radiusPanel);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left release still inside the row opens the profile, so dragging off it cancels.
        // A control that accepts its own mouse events, as FollowButton does, keeps its clicks from
        // arriving here.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onOpen)
            m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

} // namespace

// Header and body layout are built before the first rebuild, which uses both. The changed signal
// is connected before loading starts, so no result of the load is missed.
FollowListScreen::FollowListScreen(qint64 userId, const QString &title, bool showFollowers,
    AuthSession *session, SocialRoutes routes, QWidget *parent)
    : QWidget(parent)
    , m_state(new FollowListState(userId, title, showFollowers, session, this))
    , m_session(session)
    , m_routes(std::move(routes))
{
    setObjectName(QStringLiteral("followListScreen"));
    // Escape or Alt+Left goes back, as the header's back button does.
    ui::PageBackKeys::install(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The refresh and retry callbacks copy this guarded pointer and do nothing once the state is
    // gone.
    QPointer<FollowListState> state = m_state;
    m_header = new PageHeaderBar(title, std::nullopt,
        {new SocialIconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"),
            [state] {
                if (state)
                    detached(state->load());
            })},
        this);
    column->addWidget(m_header);
    m_bodyHost = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_bodyHost, 1);
    connect(m_state, &FollowListState::changed, this, &FollowListScreen::rebuild);
    // Only a change of who is signed in changes the rows' controls; the session also changes
    // when the viewer's own figures move (a follow made on this page), which the rows ignore.
    if (session)
        connect(session, &AuthSession::changed, this, [this] {
            // m_shownViewer is the viewer the present rows were built for; rebuild renews it.
            if (m_state->viewerId() != m_shownViewer)
                rebuild();
        });
    rebuild();
    detached(m_state->load());
}

FollowListScreen::~FollowListScreen()
{
    // A question still open over the window belongs to this page: it goes with it.
    if (m_question)
        m_question->close();
}

// Only the list body has a column to search; with any other body the result is empty.
QList<QWidget *> FollowListScreen::rows() const
{
    QList<QWidget *> rows;
    if (m_listColumn)
        for (QWidget *w : m_listColumn->findChildren<QWidget *>(
                 QStringLiteral("followListRow"), Qt::FindDirectChildrenOnly))
            rows << w;
    return rows;
}

// Describes what the body should look like, for comparison with what it shows. The order of the
// tests matters: loading comes before an error or old items, so a full reload shows the spinner
// even over a filled list. The ids are kept in list order, so a mere reordering counts as a change
// too.
FollowListScreen::BodyShape FollowListScreen::bodyShape() const
{
    const FollowListState &s = *m_state;
    BodyShape shape;
    shape.viewer = s.viewerId();
    if (s.isLoading()) {
        shape.kind = BodyShape::Kind::loading;
    } else if (s.error()) {
        shape.kind = BodyShape::Kind::error;
        shape.error = *s.error();
    } else if (s.items().isEmpty()) {
        shape.kind = BodyShape::Kind::empty;
    } else {
        shape.kind = BodyShape::Kind::list;
        for (const FollowSummary &row : s.items())
            shape.rows.append(row.id);
    }
    return shape;
}

// Picks the smallest change that brings the page up to date. If rows 1, 2, 3 become 1, 2, 3, 4,
// the list body stays and only row 4 is built; a change from loading to a list replaces the body.
void FollowListScreen::rebuild()
{
    const FollowListState &s = *m_state;
    // Set before the comparison, because the total is not part of the shape and can change while
    // the rows stay the same.
    m_header->setSubtitle(
        s.isLoading() ? std::nullopt : std::optional<QString>(QString::number(s.total())));
    m_shownViewer = s.viewerId();
    const BodyShape shape = bodyShape();
    if (m_body && shape == m_shape) {
        // The same rows: only the spinner under them may change. The rows, their buttons (and
        // a tap running on one) and the scroll position stay.
        if (m_moreSpinner)
            m_moreSpinner->setVisible(s.isLoadingMore());
        return;
    }
    // Both flags compare with the old shape and must be worked out before m_shape is replaced.
    const bool keepList
        = m_scroll && shape.kind == BodyShape::Kind::list && m_shape.kind == BodyShape::Kind::list;
    // Another viewer: every row's control changes.
    const bool keepRows = keepList && shape.viewer == m_shape.viewer;
    // fillRows reads the new ids from m_shape, so this comes before it is called.
    m_shape = shape;
    if (keepList) {
        fillRows(keepRows);
        return;
    }
    if (m_body) {
        // Deletion waits for the event loop because the rebuild can be started from a widget
        // inside this body, such as the retry control of the error view. Hiding takes it off the
        // screen at once.
        m_body->hide();
        m_body->deleteLater();
    }
    // These pointed into the old body. onScrolled, rows and the spinner update test them for null,
    // so they must not outlive it.
    m_body = nullptr;
    m_scroll = nullptr;
    m_listColumn = nullptr;
    m_moreSpinner = nullptr;
    QPointer<FollowListState> state = m_state;
    // Continues the error sentence: the title "Followers" gives "Could not load followers".
    const QString lowerTitle = s.title().toLower();
    switch (shape.kind) {
    case BodyShape::Kind::loading: {
        auto *holder = new QWidget(m_bodyHost);
        auto *l = new QVBoxLayout(holder);
        l->addWidget(new ui::LoadingSpinner(26, st::followViolet, 3.0, holder), 0, Qt::AlignCenter);
        m_body = holder;
        break;
    }
    case BodyShape::Kind::error:
        m_body = new ui::ErrorStateView(
            [state] {
                if (state)
                    detached(state->load());
            },
            s.error(), QStringLiteral("Could not load ") + lowerTitle, m_bodyHost);
        break;
    case BodyShape::Kind::empty:
        m_body = s.showsFollowers()
            ? new ui::StatusMessagePanel(QStringLiteral("group"),
                QStringLiteral("No followers yet"),
                QStringLiteral("When someone follows this account they will appear here."),
                std::nullopt, {}, m_bodyHost)
            : new ui::StatusMessagePanel(QStringLiteral("person_search"),
                QStringLiteral("Not following anyone"),
                QStringLiteral("Accounts this person follows will appear here."), std::nullopt, {},
                m_bodyHost);
        m_body->setObjectName(QStringLiteral("followListEmpty"));
        break;
    case BodyShape::Kind::list: {
        m_scroll = new QScrollArea(m_bodyHost);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
        auto *content = new QWidget;
        content->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *centre = new QHBoxLayout(content);
        centre->setContentsMargins(16, 16, 16, 16);
        m_listColumn = new QWidget(content);
        // On a wide window the column stops growing here, while the scroll area still fills the
        // page.
        m_listColumn->setMaximumWidth(st::followListMaxWidth);
        auto *list = new QVBoxLayout(m_listColumn);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        centre->addWidget(m_listColumn, 1);
        m_scroll->setWidget(content);
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FollowListScreen::onScrolled);
        m_body = m_scroll;
        // Needs m_scroll and m_listColumn, which are set above. No rows exist yet, so there is
        // nothing to keep.
        fillRows(false);
        break;
    }
    }
    m_bodyLayout->addWidget(m_body);
    // A widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    m_body->show();
}

// Empties the layout, sets aside the rows that can be reused, then adds rows in the order of the
// items and builds the missing ones. Reuse keeps a button with its running tap, but also the name
// and avatar the row was built with. With keepRows false every row is built anew.
void FollowListScreen::fillRows(bool keepRows)
{
    const FollowListState &s = *m_state;
    auto *list = static_cast<QVBoxLayout *>(m_listColumn->layout());
    const int scrollValue = m_scroll->verticalScrollBar()->value();
    // Rows of people still listed are kept as they are (with their buttons); the others go.
    QHash<qint64, QWidget *> kept;
    // takeAt hands over the layout item but not its widget, so the item is deleted here and the
    // widget is kept or discarded separately. The stretch at the end has no widget and is skipped.
    while (QLayoutItem *item = list->takeAt(0)) {
        QWidget *w = item->widget();
        delete item;
        if (!w)
            continue;
        const QVariant id = w->property("followRowId");
        // The spinner carries no id and always goes. Of two rows with the same id only the first
        // is kept, since the hash holds one widget per person.
        if (keepRows && id.isValid() && !kept.contains(id.toLongLong())
            && m_shape.rows.contains(id.toLongLong())) {
            kept.insert(id.toLongLong(), w);
            continue;
        }
        w->hide();
        w->deleteLater();
    }
    // The loop above has discarded the old spinner; a new one is added below the rows.
    m_moreSpinner = nullptr;
    const std::optional<qint64> viewer = s.viewerId();
    const bool ownFollowing = s.isViewersOwnFollowingList();
    QPointer<FollowListScreen> self(this);
    for (const FollowSummary &summary : s.items()) {
        // take removes the row from the hash, so a second item with the same id gets a row of its
        // own instead of moving this one.
        if (QWidget *row = kept.take(summary.id)) {
            list->addWidget(row);
            continue;
        }
        QWidget *trailing = nullptr;
        // The viewer's own row has no control, as nobody follows themselves.
        if (viewer && summary.id == *viewer) {
            trailing = nullptr;
        } else if (ownFollowing) {
            const qint64 id = summary.id;
            // Holds the id alone; confirmUnfollow looks the person up again when the button is
            // pressed.
            trailing = new ui::TextPillButton(QStringLiteral("Unfollow"), [self, id] {
                if (self)
                    self->confirmUnfollow(id);
            });
        } else {
            FollowButton::Options follow;
            follow.userId = summary.id;
            // A state recorded by the controller is preferred to the one loaded with the list: if
            // the list says false but a follow was recorded elsewhere, the button starts as
            // "Following".
            follow.initialFollowing = FollowController::instance()
                                          .isFollowing(summary.id)
                                          .value_or(summary.isFollowing);
            follow.compact = true;
            follow.session = m_session;
            trailing = new FollowButton(std::move(follow));
        }
        const SocialRoutes routes = m_routes;
        // Works on copies of the routes and the person, so it does not depend on the item still
        // being in the list. Without a profile route a click does nothing.
        auto open = [self, routes, summary] {
            if (!self || !routes.userProfile)
                return;
            ui::Route *route
                = routes.userProfile(summary.id, summary.displayName(), summary.username);
            ui::Navigator *navigator = ui::Navigator::of(self);
            if (route && navigator)
                detached(navigator->push(route));
            else
                delete route;
        };
        auto *row = new FollowListRow(summary, trailing, open, m_listColumn);
        // The next fill recognises the row by this property.
        row->setProperty("followRowId", summary.id);
        list->addWidget(row);
    }
    for (QWidget *w : std::as_const(kept)) {
        w->hide();
        w->deleteLater();
    }
    m_moreSpinner = new ui::LoadingSpinner(22, st::followViolet, 2.5, m_listColumn);
    m_moreSpinner->setVisible(s.isLoadingMore());
    list->addWidget(m_moreSpinner, 0, Qt::AlignCenter);
    // The stretch takes the space left under a short list, so its rows stay together at the top.
    list->addStretch(1);
    // Puts the position back after the layout was emptied and refilled; the scroll bar limits it
    // to its current range.
    m_scroll->verticalScrollBar()->setValue(scrollValue);
}

// Looks the person up among the present items and stops if they are no longer listed. It also
// stops while another question is open, so a second press does not stack dialogs.
void FollowListScreen::confirmUnfollow(qint64 id)
{
    std::optional<FollowSummary> row;
    for (const FollowSummary &s : m_state->items())
        if (s.id == id)
            row = s;
    if (!row || m_question)
        return;
    ui::OverlayDialog::Question question;
    question.title = QStringLiteral("Unfollow @") + row->username + QLatin1Char('?');
    question.text = QStringLiteral("Their posts will no longer appear in your following feed.");
    question.confirmLabel = QStringLiteral("Unfollow");
    question.cancelLabel = QStringLiteral("Cancel");
    question.destructive = true;
    QPointer<FollowListScreen> self(this);
    // A copy, so the answer applies to the person named in the question even if the list reloads
    // while it is open.
    const FollowSummary unfollowed = *row;
    m_question = ui::OverlayDialog::ask(this, question, [self, unfollowed] {
        if (self)
            self->unfollow(unfollowed);
    });
    // ask can leave no dialog behind, so the name is set only on one that exists.
    if (m_question)
        m_question->setObjectName(QStringLiteral("unfollowQuestion"));
}

// The state does the unfollowing and answers with a message, and an empty one shows nothing. The
// first word decides the kind of toast, so the success text in FollowListState has to go on
// starting with "Unfollowed"; any other text is shown as an error.
void FollowListScreen::unfollow(const FollowSummary &row)
{
    QPointer<FollowListScreen> self(this);
    m_state->unfollow(row).then([self](const QString &message) {
        if (!self || message.isEmpty())
            return;
        if (message.startsWith(QLatin1String("Unfollowed")))
            ui::showSuccessToast(self, message);
        else
            ui::showErrorToast(self, message);
    });
}

void FollowListScreen::onScrolled()
{
    if (!m_scroll)
        return;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // Loads the next part when less than 400 pixels remain below: with a maximum of 2000, position
    // 1650 leaves 350 and loads, while 1500 leaves 500 and does not. The signal comes many times
    // during one scroll, so a load already running must block another.
    if (bar->maximum() - bar->value() < 400 && m_state->hasMore() && !m_state->isLoadingMore())
        detached(m_state->loadMore());
}

void FollowListScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), st::notificationsPageBackground);
}

// The session and the routes are looked up when the page is created, not when the route is, so the
// page gets those in force at that moment.
ui::Route *followListRoute(qint64 userId, const QString &title, bool showFollowers)
{
    return ui::WindowsPageRoute::create([userId, title, showFollowers](QWidget *parent) {
        return new FollowListScreen(userId, title, showFollowers,
            FollowController::instance().session(), registeredSocialRoutes(), parent);
    });
}

} // namespace navro
