/*
 * Builds the sign-in page and drives one sign-in attempt at a time. A button starts a provider's
 * flow, whose result completes the session; the page then greets the user, waits briefly and
 * closes itself, or shows an error and allows another try. The busy flags, the two optional texts
 * and m_completed are the page's whole state, and updateView copies them to the widgets after each
 * change. An attempt may outlive the page, so it reaches page and session through guarded pointers
 * and checks them again after each wait.
 */
#include "app/account/sign_in_screen.h"

#include "app/account/discord_sign_in_button.h"
#include "app/account/google_sign_in_button.h"
#include "app/account/sign_in_banner.h"
#include "app/account/sign_in_error_message.h"
#include "app/account/sign_in_feature_row.h"
#include "app/account/sign_in_logo_tile.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/common/log.h"
#include "app/core/records/message_error.h"
#include "app/ui/clock_delay.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/page_back_button.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/windows_page_route.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace navro::auth {

namespace {

QLabel *makeLabel(
    const QString &text, int pixelSize, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The name the greeting uses: the username, else the e-mail, else "User".
QString greetingName(const AuthSession &session)
{
    // A username or e-mail of blanks counts as missing, but a usable one is returned as stored,
    // without trimming.
    const std::optional<User> &user = session.state().user;
    if (user && !user->username.trimmed().isEmpty())
        return user->username;
    if (user && !user->email.trimmed().isEmpty())
        return user->email;
    return QStringLiteral("User");
}

// A finished task for start to return: start is a plain function, not a coroutine, and still owes
// its caller something to await.
QCoro::Task<void> nothingToDo()
{
    co_return;
}

} // namespace

const QString SignInScreen::titleText = QStringLiteral("Sign In to Navro");
const QString SignInScreen::subtitleText
    = QStringLiteral("Synchronize your watch progress, bookmarks & join the anime community.");
const QString SignInScreen::footerText
    = QStringLiteral("By signing in, you agree to our Terms of Service & Privacy Policy.");

SignInScreen::SignInScreen(AuthSession &session, SignInFlows flows, QWidget *parent)
    : QWidget(parent)
    , m_session(&session)
    , m_flows(std::move(flows))
{
    setObjectName(QStringLiteral("signInScreen"));
    setFocusPolicy(Qt::StrongFocus);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(20, 16, 20, 0);
    m_backButton = new ui::PageBackButton(this);
    top->addWidget(m_backButton);
    top->addStretch(1);
    root->addLayout(top);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows to the viewport's size, which gives the stretches around the card room to
    // centre it. On a small window the card keeps its height and the page scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin, light scroll bar on the dark page.
    scroll->verticalScrollBar()->setStyleSheet(ui::style::scrollBarStyleSheet());
    root->addWidget(scroll, 1);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *centre = new QVBoxLayout(content);
    centre->setContentsMargins(24, 8, 24, 32);
    centre->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);

    m_card = new QFrame(content);
    m_card->setObjectName(QStringLiteral("signInCard"));
    m_card->setMaximumWidth(maxCardWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The first arg call fills %1 to %4 together, and the later calls each fill the lowest marker
    // left, so the radii must stay in this order. The selectors name the frames, which keeps the
    // border off other child frames; the feature box inherits this sheet as a descendant of the
    // card.
    m_card->setStyleSheet(
        QStringLiteral("QFrame#signInCard { background: %1; border: 1px solid %2; "
                       "border-radius: %5px; }"
                       "QFrame#signInFeatures { background: %3; border: 1px solid "
                       "%4; border-radius: %6px; }")
            .arg(ui::style::css(ui::style::cardFill), ui::style::css(ui::style::whiteF(0.06)),
                ui::style::css(ui::style::whiteF(0.03)), ui::style::css(ui::style::whiteF(0.06)))
            .arg(ui::style::radiusDarkPanel)
            .arg(ui::style::radiusLargeCard));
    // With stretches of 1, 100 and 1 the card takes 100 of 102 parts of the width until it reaches
    // its maximum; after that the two sides share the rest and centre it.
    row->addWidget(m_card, 100);
    row->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);
    scroll->setWidget(content);
    // The page paints the background; the scroll area and its content stay transparent.
    scroll->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget, which switches auto-fill on for the widget it is given and
    // so undoes the earlier call.
    content->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(32, 32, 32, 28);
    column->setSpacing(0);

    column->addWidget(new SignInLogoTile(64, m_card), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(makeLabel(titleText, 24, QFont::Bold, ui::style::primaryText, m_card));
    column->addSpacing(8);
    column->addWidget(makeLabel(subtitleText, 14, QFont::Normal, ui::style::whiteF(0.6), m_card));
    column->addSpacing(24);

    auto *features = new QFrame(m_card);
    features->setObjectName(QStringLiteral("signInFeatures"));
    auto *featureColumn = new QVBoxLayout(features);
    featureColumn->setContentsMargins(16, 16, 16, 16);
    featureColumn->setSpacing(12);
    const QList<std::pair<QString, QString>> featureList {
        {QStringLiteral("history"), QStringLiteral("Cloud Watch History & Episode Sync")},
        {QStringLiteral("menu_book"), QStringLiteral("Manga Library & Reading Progress")},
        {QStringLiteral("forum"), QStringLiteral("Discussions, Reviews & Comments")},
        {QStringLiteral("emoji_events"), QStringLiteral("Earn XP, Badges & Climb Leaderboards")},
    };
    for (const auto &[glyph, text] : featureList) {
        auto *featureRow = new SignInFeatureRow(glyph, text, features);
        m_featureRows.append(featureRow);
        featureColumn->addWidget(featureRow);
    }
    column->addWidget(features);
    column->addSpacing(20);

    // The banners keep their distance from the buttons below them.
    m_bannerArea = new QWidget(m_card);
    auto *bannerColumn = new QVBoxLayout(m_bannerArea);
    bannerColumn->setContentsMargins(0, 0, 0, 16);
    bannerColumn->setSpacing(8);
    m_errorBanner = new SignInBanner(SignInBanner::Kind::Error, m_bannerArea);
    m_successBanner = new SignInBanner(SignInBanner::Kind::Success, m_bannerArea);
    bannerColumn->addWidget(m_errorBanner);
    bannerColumn->addWidget(m_successBanner);
    column->addWidget(m_bannerArea);

    m_buttons = new QWidget(m_card);
    auto *buttonColumn = new QVBoxLayout(m_buttons);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->setSpacing(12);
    // A click handler cannot await, so the task is detached. Capturing this is fine because the
    // buttons are the page's descendants and go with it.
    m_googleButton = new GoogleSignInButton([this] { detached(signInWithGoogle()); }, m_buttons);
    m_discordButton = new DiscordSignInButton([this] { detached(signInWithDiscord()); }, m_buttons);
    buttonColumn->addWidget(m_googleButton);
    buttonColumn->addWidget(m_discordButton);
    column->addWidget(m_buttons);

    m_completedSpinner = new ui::LoadingSpinner(32, ui::style::accent, 3.0, m_card);
    m_completedSpinner->hide();
    column->addWidget(m_completedSpinner, 0, Qt::AlignHCenter);

    column->addSpacing(24);
    column->addWidget(makeLabel(footerText, 12, QFont::Normal, ui::style::whiteF(0.45), m_card));

    // Must come last: updateView uses the banners, buttons and spinner without null checks.
    updateView();
}

SignInScreen::~SignInScreen() = default;

ui::Route *SignInScreen::route(AuthSession &session, SignInFlows flows)
{
    // The page is built later than the route, and the session may be gone by then; the guard turns
    // that case into an empty widget instead of a dangling reference.
    QPointer<AuthSession> guarded(&session);
    return ui::WindowsPageRoute::create([guarded, flows](QWidget *parent) -> QWidget * {
        if (!guarded)
            return new QWidget(parent);
        return new SignInScreen(*guarded, flows, parent);
    });
}

QCoro::Task<QVariant> SignInScreen::open(
    ui::Navigator &navigator, AuthSession &session, SignInFlows flows)
{
    return navigator.push(route(session, std::move(flows)));
}

QCoro::Task<void> SignInScreen::signInWithGoogle()
{
    // Passes on the task from start without a coroutine of its own, so the busy state is already
    // set when this call returns.
    return start(Provider::Google);
}

QCoro::Task<void> SignInScreen::signInWithDiscord()
{
    return start(Provider::Discord);
}

QCoro::Task<void> SignInScreen::start(Provider provider)
{
    // Either flag blocks both providers. The other button stays enabled during an attempt, and a
    // click on it ends here without disturbing the running one.
    if (m_googleBusy || m_discordBusy)
        return nothingToDo();
    m_errorText.reset();
    m_successText.reset();
    m_completed = false;
    setBusy(provider, true);
    // The busy state must be in place before run is called. QCoro tasks start at once, so a
    // missing flow can fail inside that call, and setting busy afterwards would leave the button
    // stuck after the error was shown.
    updateView();
    return run(QPointer<SignInScreen>(this), provider,
        provider == Provider::Google ? m_flows.google : m_flows.discord, m_session);
}

// Everything the attempt needs is passed by value and lives in the coroutine's frame: the copied
// flow keeps its captures alive even after the page is destroyed. Page members are reached only
// through self, after a check.
QCoro::Task<void> SignInScreen::run(QPointer<SignInScreen> self, Provider provider,
    SignInFlows::Flow flow, QPointer<AuthSession> session)
{
    try {
        // The two errors thrown for a missing session or flow go to the handler below, as a
        // provider's failure does, so the page leaves its busy state the same way.
        if (!session)
            throw MessageError(QStringLiteral("Sign-in is not available"));
        if (!flow)
            throw MessageError(QStringLiteral("This sign-in is not available"));
        SignInResult result = co_await flow();
        // The sign-in completes the session even when the page was closed meanwhile; only the
        // page's own updates are skipped below.
        if (!session)
            throw MessageError(QStringLiteral("Sign-in is not available"));
        co_await session->completeSignIn(result.user, result.token);
        // The session may have been destroyed during the await, so it is checked again before it
        // is read.
        if (self && self->isOpen() && session && session->isAuthenticated())
            self->showGreeting(provider, greetingName(*session));

        // Leaves the greeting on screen for a moment. The user may close the page meanwhile, hence
        // the repeated check after it.
        co_await ui::ClockDelay(closeDelayMs);
        if (self && self->isOpen())
            self->closePage();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && self->isOpen()) {
            self->showFailure(provider, signInErrorMessage(failure));
        } else {
            // There is no page left to show a message, so only the sanitized text is logged; a
            // technical text is replaced by the generic message there too.
            log("SignInScreen",
                QStringLiteral("Sign-in failed after the page was closed: ")
                    + sanitizeSignInError(navro::errorText(failure)));
        }
    }
}

// Changes the flag only; the button follows at the next updateView.
void SignInScreen::setBusy(Provider provider, bool busy)
{
    (provider == Provider::Google ? m_googleBusy : m_discordBusy) = busy;
}

void SignInScreen::showFailure(Provider provider, const QString &message)
{
    m_errorText = message;
    // Clearing the flag also lifts the guard in start, so the user can try again.
    setBusy(provider, false);
    updateView();
}

void SignInScreen::showGreeting(Provider provider, const QString &name)
{
    m_successText = QStringLiteral("Welcome, ") + name + QStringLiteral("!");
    setBusy(provider, false);
    // Makes updateView replace the provider buttons with the spinner until the page closes.
    m_completed = true;
    updateView();
}

bool SignInScreen::isOpen() const
{
    // A page that never found a route, such as one placed directly in a window, counts as open for
    // as long as it exists.
    if (!m_routed)
        return true;
    // A route that is gone or already completed means closed, even while the widget itself is
    // still alive, for example during a closing transition.
    return m_route && !m_route->isCompleted();
}

ui::Route *SignInScreen::ownRoute()
{
    if (m_routed)
        return m_route;
    ui::Navigator *navigator = ui::Navigator::of(this);
    if (!navigator)
        return nullptr;
    // The navigator's stack is searched for the route whose page is this widget. Only a hit is
    // remembered, so a call made too early can be repeated later.
    for (int i = 0; i < navigator->depth(); ++i) {
        ui::Route *candidate = navigator->routeAt(i);
        if (candidate && candidate->page() == this) {
            m_route = candidate;
            m_routed = true;
            return candidate;
        }
    }
    return nullptr;
}

void SignInScreen::closePage()
{
    ui::Route *route = ownRoute();
    ui::Navigator *navigator = ui::Navigator::of(this);
    // Only this page is closed: when something was pushed above it, nothing is popped.
    if (route && navigator && route->isCurrent())
        navigator->maybePop();
}

bool SignInScreen::onKeyEvent(QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_Escape)
        return false;
    // Closing does not stop a running attempt; it goes on and can still complete the session. The
    // key counts as handled even when another page lies on top and nothing is popped.
    closePage();
    return true;
}

void SignInScreen::keyPressEvent(QKeyEvent *event)
{
    if (onKeyEvent(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SignInScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Looks the route up while it is on the stack, because isOpen relies on the remembered result
    // and does not search itself.
    ownRoute();
    // Focus already inside the page is left alone; otherwise the page takes it, so that Escape
    // arrives here.
    if (!focusWidget() || !isAncestorOf(focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void SignInScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ui::style::windowBackground);
}

void SignInScreen::updateView()
{
    m_errorBanner->setVisible(m_errorText.has_value());
    m_errorBanner->setText(m_errorText.value_or(QString()));
    m_successBanner->setVisible(m_successText.has_value());
    m_successBanner->setText(m_successText.value_or(QString()));
    // Hiding the whole area also removes its 16 pixel bottom margin, so no gap remains when there
    // is no message.
    m_bannerArea->setVisible(m_errorText || m_successText);
    // A provider button that had the focus is about to be disabled (busy) or hidden (signed in):
    // the page keeps the keyboard (Escape still closes it) instead of Qt passing the focus on
    // to the next control outside it.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_buttons->isAncestorOf(focused)
        && (m_completed || (focused == m_googleButton && m_googleBusy)
            || (focused == m_discordButton && m_discordBusy)))
        setFocus(Qt::OtherFocusReason);
    m_googleButton->setBusy(m_googleBusy);
    m_discordButton->setBusy(m_discordBusy);
    m_buttons->setVisible(!m_completed);
    m_completedSpinner->setVisible(m_completed);
    // Emitted on each refresh, whether or not a value changed, and after the widgets have been
    // updated, so a listener sees the new view.
    emit stateChanged();
}

} // namespace navro::auth
