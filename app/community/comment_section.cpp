/*
 * Builds the comment panel of one item and ties it to a CommentSectionController: a header with a
 * count, a body that switches between spinner, rows and empty notice, and a composer below. The
 * controller's changed signal runs refresh(), which brings the widgets in line with its list, mode
 * and text. User actions go the other way, from the thread nodes' callbacks, the composer and the
 * scroll bar into the controller. It is started by the first showEvent(), not by the constructor.
 * The composer is rebuilt when the user signs in or out, and m_field is null while signed out, so
 * code that uses the field tests it first.
 */
#include "app/community/comment_section.h"

#include "app/community/comment_avatar.h"
#include "app/community/comment_rows_view.h"
#include "app/community/comment_thread_node.h"
#include "app/community/community_labels.h"
#include "app/community/discussion_links.h"
#include "app/community/discussion_style.h"
#include "app/community/send_button.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace navro::community {

namespace {

// The pixmap is made for the parent's pixel ratio while the label keeps its size in logical
// pixels, so the icon stays sharp on scaled screens.
QLabel *iconLabel(QString icon, int size, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(ui::IconSet::pixmap(icon, size, colour, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// Takes over the route. Without a navigator to pass it to, it is deleted here; a null route skips
// the lookup, and deleting null does nothing.
void pushOn(QWidget *from, ui::Route *route)
{
    ui::Navigator *navigator = route ? ui::Navigator::of(from) : nullptr;
    if (!navigator) {
        delete route;
        return;
    }
    detached(navigator->push(route));
}

} // namespace

CommentSection::CommentSection(
    qint64 itemId, const QString &title, AuthSession *session, QWidget *parent)
    : QWidget(parent)
    , m_itemId(itemId)
    , m_title(title)
    , m_session(session)
{
    setObjectName(QStringLiteral("commentSection"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#commentSection { background: %1; }").arg(discussion::columnFill.name()));
    // Guarded, because the function below may be called after the session is gone: the pointer is
    // then null and viewerOf() gives a signed-out viewer.
    QPointer<AuthSession> held(session);
    // Made before the widgets, since buildComposer() reads its text and connects to it. It gets a
    // function instead of a Viewer value, so that a later sign-in can be seen through the same
    // controller.
    m_controller = new CommentSectionController(
        itemId, [held] { return viewerOf(held); }, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);

    // The page order is fixed by the addWidget() calls below: 0 the spinner, 1 the rows, 2 the
    // empty notice. refresh() selects pages by these numbers, so a page added in between would
    // shift them.
    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(
        new ui::LoadingSpinner(28, discussion::accent, 2.5, loading), 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    // The view calls this whenever a row without a node comes near, so makeNode() can run several
    // times for the same comment.
    m_rows = new CommentRowsView(
        [this](const Comment &comment, QWidget *parent) { return makeNode(comment, parent); },
        m_body);
    m_rows->setObjectName(QStringLiteral("commentList"));
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *rows = m_rows->content();
    rows->setObjectName(QStringLiteral("commentRows"));
    rows->setAttribute(Qt::WA_StyledBackground);
    rows->setStyleSheet(
        QStringLiteral("#commentRows { background: %1; }").arg(discussion::columnFill.name()));
    m_rows->setStyleSheet(ui::style::filledScrollAreaStyleSheet(discussion::columnFill));
    m_rows->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns this on for the content widget. Turned off again, the
    // background is left to the style sheets set above.
    rows->setAutoFillBackground(false);
    m_body->addWidget(m_rows);
    connect(
        m_rows->verticalScrollBar(), &QScrollBar::valueChanged, this, &CommentSection::onScrolled);
    // The range is watched as well as the value: rows that arrive, go or change height can bring
    // the end of the list near without the position moving.
    connect(
        m_rows->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CommentSection::onScrolled);

    auto *empty = new QWidget(m_body);
    empty->setObjectName(QStringLiteral("emptyComments"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(
        iconLabel(QStringLiteral("chat_bubble_outline"), 48, discussion::whiteF(0.25), empty), 0,
        Qt::AlignHCenter);
    emptyLayout->addWidget(
        plainLabel(QStringLiteral("Be the first to comment"), ui::style::textTitle,
            ui::style::primaryText, empty, QFont::DemiBold),
        0, Qt::AlignHCenter);
    auto *share = plainLabel(QStringLiteral("Share your thoughts about ") + title,
        ui::style::textBody, discussion::whiteF(0.55), empty);
    // The title can be of any length, so the line must be able to wrap in a narrow panel.
    share->setWordWrap(true);
    share->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(share);
    emptyLayout->addStretch(1);
    m_body->addWidget(empty);
    layout->addWidget(m_body, 1);

    m_composerHost = new QWidget(this);
    m_composerHost->setObjectName(QStringLiteral("composer"));
    m_composerHostLayout = new QVBoxLayout(m_composerHost);
    m_composerHostLayout->setContentsMargins(14, 10, 14, 14);
    layout->addWidget(m_composerHost);
    // Changes to the composer's size, place or visibility arrive in eventFilter(), which works out
    // the room for toasts again.
    m_composerHost->installEventFilter(this);
    buildComposer();

    connect(m_controller, &CommentSectionController::changed, this, &CommentSection::refresh);
    connect(
        m_controller, &CommentSectionController::toastRequested, this, &CommentSection::showToast);
    // makeNode() puts kept replies into a new node. For a thread without a node the kept ones lack
    // the reply just stored, so they are dropped; a node that exists is asked to refresh itself.
    connect(m_controller, &CommentSectionController::replyStored, this, [this](qint64 threadId) {
        if (CommentThreadNode *node = m_rows->node(threadId))
            node->refreshRepliesIfShown();
        else
            m_controller->forgetReplies(threadId); // a node made later fetches them
    });
    connect(m_controller, &CommentSectionController::composerTextSet, this,
        [this](const QString &text) {
            if (!m_field)
                return;
            // setPlainText() emits textChanged at once. The flag keeps that handler from sending
            // the text back to the controller it came from, while the field's height is still
            // adjusted.
            m_settingText = true;
            m_field->setPlainText(text);
            // setPlainText() leaves the cursor at the start. It goes to the end so that typing
            // continues after the text.
            QTextCursor cursor = m_field->textCursor();
            cursor.movePosition(QTextCursor::End);
            m_field->setTextCursor(cursor);
            m_settingText = false;
            refreshComposer();
        });
    // Without a session the section stays signed out for its whole life, as viewerOf() gives an
    // empty viewer for null.
    if (session) {
        connect(session, &AuthSession::changed, this, [this] {
            // Returns early unless the user signed in or out, so other session changes leave the
            // field and its cursor alone.
            buildComposer();
            // Rows show owner menus by the signed-in user.
            for (CommentThreadNode *node : m_rows->builtNodes())
                node->setComment(node->comment());
        });
    }
    // Picks a body page and fills the count from the controller's present state, before any
    // changed signal has come.
    refresh();
}

CommentSection::~CommentSection()
{
    // The controller is a child object, deleted only by the base class destructor, after this
    // class's own members are gone. It is therefore stopped here, while the section is still
    // whole.
    m_controller->stop();
}

// An empty token is what buildComposer() takes as signed out. It results from a null session, one
// that is not authenticated, and one whose state has no token.
CommentSectionController::Viewer CommentSection::viewerOf(const AuthSession *session)
{
    CommentSectionController::Viewer viewer;
    if (!session || !session->isAuthenticated())
        return viewer;
    const AuthState &state = session->state();
    if (state.token)
        viewer.token = state.token->accessToken;
    // Tested apart from the token, so a viewer can have a token and no user details. The
    // composer's avatar then falls back to the initial "U".
    if (state.user) {
        viewer.userId = state.user->id;
        viewer.username = state.user->username;
        viewer.displayName = state.user->displayName;
        viewer.avatar = state.user->avatar;
        viewer.color = state.user->color;
    }
    return viewer;
}

void CommentSection::buildHeader(QVBoxLayout *layout)
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("commentHeader"));
    header->setFixedHeight(discussion::headerHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(
        iconLabel(QStringLiteral("chat_bubble_outline"), 18, discussion::accent, header));
    row->addWidget(plainLabel(QStringLiteral("Comments"), ui::style::textTitle,
        ui::style::primaryText, header, QFont::Bold));
    // The number is the size of the controller's top-level list, set by refresh(). Replies are not
    // counted, and it grows as further pages are added.
    m_count = plainLabel(QStringLiteral("0"), ui::style::textCaption, ui::style::primaryText,
        header, QFont::DemiBold);
    m_count->setObjectName(QStringLiteral("commentCount"));
    m_count->setAlignment(Qt::AlignCenter);
    // Only a minimum, so the chip can widen for longer numbers.
    m_count->setMinimumWidth(22);
    m_count->setFixedHeight(18);
    m_count->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; padding: 1px 7px;")
                               .arg(ui::style::css(ui::style::withAlpha(discussion::accent, 60)))
                               .arg(ui::style::radiusChip));
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closeComments"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; font-size: %2px; padding: 6px; }"
                       "QToolButton:hover { color: white; }")
            .arg(ui::style::css(ui::style::white(170)))
            .arg(ui::style::textHeading));
    connect(close, &QToolButton::clicked, this, [this] {
        // Looked up at each click, so a host that connects later is respected. A connected host
        // decides what closing means; only without one is the page itself popped.
        if (isSignalConnected(QMetaMethod::fromSignal(&CommentSection::closeRequested)))
            emit closeRequested();
        else if (ui::Navigator *navigator = ui::Navigator::of(this))
            navigator->maybePop();
    });
    row->addWidget(close);
    layout->addWidget(header);
    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::style::css(ui::style::white(14))));
    layout->addWidget(line);
}

// Fills the composer area for the present sign-in state, either with an invitation to sign in or
// with banner, avatar, field and send button. It can be called at any time and rebuilds only when
// that state differs from what is shown.
void CommentSection::buildComposer()
{
    const CommentSectionController::Viewer viewer = viewerOf(m_session);
    const bool signedIn = !viewer.token.isEmpty();
    // The layout is empty on the first call, so the composer is then built whatever
    // m_composerSignedIn holds.
    if (m_composerHost->layout()->count() > 0 && signedIn == m_composerSignedIn)
        return;
    m_composerSignedIn = signedIn;
    // takeAt() hands over the layout item, and deleting the item does not delete its widget, so
    // both are deleted. Everything built below sits in one box, which takes its children with it.
    while (QLayoutItem *item = m_composerHostLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointed into the box just deleted. The null m_field is what tells refreshComposer()
    // and the node callbacks that there is no composer to fill or focus.
    m_field = nullptr;
    m_send = nullptr;
    m_banner = nullptr;
    auto *box = new QWidget(m_composerHost);
    m_composerHostLayout->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!signedIn) {
        box->setObjectName(QStringLiteral("signedOutComposer"));
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel(QStringLiteral("lock"), 20, discussion::whiteF(0.6), box));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(plainLabel(QStringLiteral("Join the discussion"), ui::style::textLarge,
            ui::style::primaryText, box, QFont::DemiBold));
        texts->addWidget(plainLabel(QStringLiteral("Sign in to leave a comment"),
            ui::style::textSmall, discussion::whiteF(0.55), box));
        row->addLayout(texts, 1);
        auto *signIn = new QPushButton(QStringLiteral("Sign In"), box);
        signIn->setObjectName(QStringLiteral("signInButton"));
        signIn->setCursor(Qt::PointingHandCursor);
        signIn->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                           "border-radius: %2px; padding: 8px 16px; font-weight: 600; }")
                .arg(discussion::accent.name())
                .arg(ui::style::radiusCard));
        connect(signIn, &QPushButton::clicked, this, [this] {
            // The link is a function that may be unset, in which case the button does nothing.
            // pushOn() takes over the route it returns.
            if (discussionLinks().signIn)
                pushOn(this, discussionLinks().signIn());
        });
        row->addWidget(signIn);
        column->addLayout(row);
        return;
    }
    m_banner = new QWidget(box);
    m_banner->setObjectName(QStringLiteral("composerBanner"));
    m_banner->setStyleSheet(
        QStringLiteral("#composerBanner { background: %1; border-radius: %2px; }")
            .arg(ui::style::css(ui::style::withAlpha(discussion::accent, 28)))
            .arg(ui::style::radiusControl));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(10, 6, 6, 6);
    auto *bannerIcon = new QLabel(m_banner);
    bannerIcon->setObjectName(QStringLiteral("bannerIcon"));
    bannerRow->addWidget(bannerIcon);
    auto *bannerTexts = new QVBoxLayout;
    bannerTexts->setSpacing(0);
    m_bannerTitle = plainLabel(
        QString(), ui::style::textSmall, ui::style::primaryText, m_banner, QFont::DemiBold);
    m_bannerText
        = plainLabel(QString(), ui::style::textCaption, discussion::whiteF(0.55), m_banner);
    bannerTexts->addWidget(m_bannerTitle);
    bannerTexts->addWidget(m_bannerText);
    bannerRow->addLayout(bannerTexts, 1);
    auto *clearMode = new QToolButton(m_banner);
    clearMode->setObjectName(QStringLiteral("clearComposerMode"));
    clearMode->setAutoRaise(true);
    clearMode->setText(QStringLiteral("✕"));
    clearMode->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }")
                                 .arg(ui::style::css(ui::style::white(170))));
    // The button only tells the controller. The banner's visibility follows the controller's mode
    // in refreshComposer().
    connect(clearMode, &QToolButton::clicked, m_controller,
        &CommentSectionController::clearComposerMode);
    bannerRow->addWidget(clearMode);
    column->addWidget(m_banner);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // The avatar's letter: "anna" gives "A", and a missing or empty user name gives "U".
    const QString initial = viewer.username && !viewer.username->isEmpty()
        ? viewer.username->left(1).toUpper()
        : QStringLiteral("U");
    row->addWidget(
        new CommentAvatar(viewer.avatar, initial, viewer.userId, discussion::composerAvatar, box),
        0, Qt::AlignBottom);
    m_field = new QPlainTextEdit(box);
    m_field->setObjectName(QStringLiteral("composerField"));
    // Otherwise Tab would type a tab character and the keyboard could not leave the field.
    m_field->setTabChangesFocus(true);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->installEventFilter(this);
    // The draft lives in the controller, so it survives a rebuild of the composer. It is set
    // before textChanged is connected and thus is not written back.
    m_field->setPlainText(m_controller->composerText());
    const int line = m_field->fontMetrics().lineSpacing();
    m_field->setFixedHeight(line + 26);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // A text set by the controller is not stored again, but the sizing below runs for it too.
        if (!m_settingText)
            m_controller->setComposerText(m_field->toPlainText());
        // One to four lines.
        const int needed = int(m_field->document()->size().height());
        // QPlainTextEdit's document layout gives its height in lines, not pixels, with wrapped
        // lines counted. An empty field gives 1; a text of 6 lines is held at 4 and gets a scroll
        // bar. With a line spacing of 18, four lines make 4 * 18 + 26 = 98 pixels.
        const int lines = qBound(1, needed, 4);
        m_field->setVerticalScrollBarPolicy(
            needed > 4 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m_field->setFixedHeight(m_field->fontMetrics().lineSpacing() * lines + 26);
        refreshComposer();
    });
    row->addWidget(m_field, 1);
    m_send = new SendButton(discussion::sendButton, box);
    m_send->setObjectName(QStringLiteral("sendComment"));
    connect(m_send, &QToolButton::clicked, this, [this] { detached(m_controller->send()); });
    row->addWidget(m_send, 0, Qt::AlignBottom);
    column->addLayout(row);
    // The new widgets have no hint, banner state or button state yet; this takes them from the
    // controller, so a reply or edit under way shows again after a rebuild.
    refreshComposer();
}

bool CommentSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on either part of the keyboard sends. With Shift held the key goes on to the
        // field, which inserts a line break.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ShiftModifier)) {
            detached(m_controller->send());
            // Consumes the key; passed on, it would also add a line break to the text.
            return true;
        }
    }
    // The field's border colour depends on focus and is part of the style sheet that
    // refreshComposer() writes.
    if (watched == m_field
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refreshComposer();
    if (watched == m_composerHost
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move
            || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        keepToastsClearOfComposer();
    return QWidget::eventFilter(watched, event);
}

void CommentSection::keepToastsClearOfComposer()
{
    // A composer along the window's lower edge (the post page's side panel) keeps the toasts
    // above it, so that one does not cover the field or its send button.
    const QWidget *host = window();
    // Zero stands for no room needed; it also takes back an earlier clearance once the composer is
    // hidden or away from the lower edge.
    int clearance = 0;
    if (m_composerHost->isVisible() && host) {
        const int top = m_composerHost->mapTo(host, QPoint(0, 0)).y();
        // In a window 800 high, a composer at 720 with height 80 has a gap of 0 and asks for a
        // clearance of 800 - 720 = 80. With the same height at 300 the gap is 420; if that exceeds
        // the slack, the clearance stays 0.
        const int bottomGap = host->height() - (top + m_composerHost->height());
        if (bottomGap <= composerEdgeSlack)
            clearance = host->height() - top;
    }
    ui::ToastService::setBottomClearance(m_composerHost, clearance);
}

QString CommentSection::hintText() const
{
    switch (m_controller->mode()) {
    case CommentSectionController::Mode::edit:
        return QStringLiteral("Update your comment...");
    case CommentSectionController::Mode::reply:
        return QStringLiteral("Write a reply...");
    // Each mode is named and there is no default label, so compilers can warn here when a mode is
    // added without a text.
    case CommentSectionController::Mode::newComment:
        break;
    }
    return QStringLiteral("Add a comment...");
}

QString CommentSection::bannerTitle() const
{
    switch (m_controller->mode()) {
    case CommentSectionController::Mode::edit:
        return QStringLiteral("Editing Comment");
    case CommentSectionController::Mode::reply:
        return QStringLiteral("Replying to Comment");
    case CommentSectionController::Mode::newComment:
        break;
    }
    // Empty for a new comment, when refreshComposer() hides the banner.
    return {};
}

// Brings hint, banner, border and send button in line with the controller. It runs on every
// controller change, text change and focus change, so it must stay free of effects on the text
// itself.
void CommentSection::refreshComposer()
{
    if (!m_field)
        return;
    const auto mode = m_controller->mode();
    m_field->setPlaceholderText(hintText());
    m_banner->setVisible(mode != CommentSectionController::Mode::newComment);
    m_bannerTitle->setText(bannerTitle());
    // For a new comment this picks the reply wording, which stays out of sight because the banner
    // is hidden.
    m_bannerText->setText(mode == CommentSectionController::Mode::edit
            ? QStringLiteral("Make changes to your comment")
            : QStringLiteral("Share your thoughts on this thread"));
    if (auto *icon = m_banner->findChild<QLabel *>(QStringLiteral("bannerIcon")))
        icon->setPixmap(ui::IconSet::pixmap(mode == CommentSectionController::Mode::edit
                ? QStringLiteral("edit")
                : QStringLiteral("reply"),
            16, discussion::accent, devicePixelRatioF()));
    const bool focused = m_field->hasFocus();
    m_field->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: white; border-radius: %2px;"
                       " border: 1px solid %3; padding: 6px 10px; font-size: %4px; }")
            .arg(discussion::fieldFill.name())
            .arg(discussion::radiusField)
            .arg(ui::style::css(
                focused ? ui::style::withAlpha(discussion::accent, 200) : ui::style::white(24)))
            .arg(ui::style::textBody));
    // Text of only spaces or line breaks does not count, and a send in progress blocks another
    // from the button. The controller's text is current here, as the textChanged handler stores it
    // before calling this method.
    const bool canSend
        = !m_controller->isSending() && !m_controller->composerText().trimmed().isEmpty();
    m_send->setReady(canSend);
    m_send->setSending(m_controller->isSending());
}

void CommentSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears; the controller must be started by the
    // first one only.
    if (m_started)
        return;
    m_started = true;
    m_controller->start();
}

void CommentSection::refresh()
{
    const CommentList &list = m_controller->list();
    m_count->setText(QString::number(list.size()));
    // The spinner page is for a first load. When comments are already there, a reload leaves them
    // on screen.
    if (m_controller->isLoading() && list.isEmpty())
        m_body->setCurrentIndex(0);
    else if (list.isEmpty())
        m_body->setCurrentIndex(2);
    else
        m_body->setCurrentIndex(1);
    // Called whichever page is showing, so a list that became empty also removes its nodes from
    // the hidden view.
    m_rows->setComments(list.comments());
    m_rows->setLoadingMore(m_controller->isLoadingMore());
    refreshComposer();
}

// Makes the node for one thread and ties its callbacks to the controller. What must outlast the
// node, such as open state and loaded replies, is reported to the controller and read back here,
// because the view deletes nodes far from the screen.
CommentThreadNode *CommentSection::makeNode(const Comment &comment, QWidget *parent)
{
    // The callbacks are held by the node and can run late, for example when an answer arrives, so
    // each checks that the section still exists.
    QPointer<CommentSection> self(this);
    CommentThreadNode::Callbacks callbacks;
    callbacks.reply = [self](const Comment &replied, qint64 topLevelId) {
        if (self) {
            self->m_controller->startReply(replied, topLevelId);
            // Puts the cursor into the composer so the reply can be typed at once. There is no
            // field while signed out.
            if (self->m_field)
                self->m_field->setFocus();
        }
    };
    callbacks.edit = [self](const Comment &edited) {
        if (self) {
            self->m_controller->startEdit(edited);
            if (self->m_field)
                self->m_field->setFocus();
        }
    };
    callbacks.deleted = [self](qint64 id) {
        if (self)
            self->m_controller->removeComment(id);
    };
    // Remembered by thread id, so that a node made again later opens as the user left it.
    callbacks.expansionChanged = [self](qint64 id, bool expanded) {
        if (self)
            self->m_controller->setThreadExpanded(id, expanded);
    };
    callbacks.replyDeleted = [self] {
        if (self)
            self->m_controller->replyRemoved();
    };
    callbacks.commentChanged = [self](const Comment &changed) {
        if (self)
            self->m_controller->updateComment(changed);
    };
    // Stores the thread's replies together with their count, which keptReplies() gives back below
    // when the thread needs a new node.
    callbacks.repliesChanged = [self](qint64 id, const QList<Comment> &replies, qint64 count) {
        if (self)
            self->m_controller->keepReplies(id, replies, count);
    };
    // A thread whose node went earlier comes back as it was: its replies and their count.
    Comment shown = comment;
    // Kept replies win over those in the list's own comment. They are put into a copy, so the
    // controller's list is not changed.
    if (const auto kept = m_controller->keptReplies(comment.id)) {
        shown.replies = kept->replies;
        shown.replyCount = kept->count;
    }
    // A guarded copy: the node asks for the viewer whenever it needs one, possibly after the
    // session is gone.
    QPointer<AuthSession> session = m_session;
    return new CommentThreadNode(
        shown, m_controller->expandedThreadIds().contains(comment.id),
        [session] { return viewerOf(session); }, callbacks, parent);
}

QList<CommentThreadNode *> CommentSection::builtNodes() const
{
    return m_rows->builtNodes();
}

CommentThreadNode *CommentSection::node(qint64 commentId) const
{
    return m_rows->node(commentId);
}

QScrollArea *CommentSection::scrollArea() const
{
    return m_rows;
}

void CommentSection::buildAllRows()
{
    m_rows->buildAll();
}

void CommentSection::onScrolled()
{
    QScrollBar *bar = m_rows->verticalScrollBar();
    // With a maximum of 2000 and a value of 1900, 100 pixels are left to compare with the load
    // distance. A maximum of 0 means there is nothing to scroll and does not count as reaching the
    // end. Scrolling sends many signals in a row, and the isLoadingMore() test keeps them from
    // each asking for a page.
    if (bar->maximum() - bar->value() <= discussion::loadMoreDistance && bar->maximum() > 0
        && !m_controller->isLoadingMore() && m_controller->hasMore())
        detached(m_controller->loadMore());
}

void CommentSection::showToast(CommentSectionController::ToastKind kind, const QString &message)
{
    // The controller passes only a kind and a message; how each kind looks is chosen here.
    switch (kind) {
    case CommentSectionController::ToastKind::success:
        ui::showSuccessToast(this, message);
        break;
    case CommentSectionController::ToastKind::error:
        ui::showErrorToast(this, message);
        break;
    case CommentSectionController::ToastKind::warning:
        ui::showWarningToast(this, message);
        break;
    }
}

} // namespace navro::community
