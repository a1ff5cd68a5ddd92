/*
 * Shows the player screen and feeds its input to the controller. The controller's changed signal
 * leads to rebuild(), which reads the controller's state, picks one of four bodies (loading,
 * error, embed, video), builds it on first need and brings it forward through showBody(). Sizes
 * travel downwards: resizeEvent() sizes the bodies, and eventFilter() then sizes the layers inside
 * them. Keys arrive through keyPressEvent(), while takeInput() gets a few events earlier, before
 * the web view can take them. The controller is started after its signals are connected and is
 * disposed in the destructor.
 */
#include "app/playback/player_screen.h"

#include "app/core/common/detached.h"
#include "app/playback/embed_player_loader.h"
#include "app/playback/playback_style.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_controls_overlay.h"
#include "app/playback/player_dialogs.h"
#include "app/playback/player_icon_button.h"
#include "app/playback/player_scheduler.h"
#include "app/playback/player_video_layers.h"
#include "app/ui/icon_set.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/page_back_button.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"
#include "app/ui/window_buttons_overlap.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#if defined(__GNUC__)
// GCC and Clang both define __GNUC__ and know this attribute syntax; elsewhere the macro expands
// to nothing.
#define NAVRO_NO_VPTR_CHECK __attribute__((no_sanitize("vptr")))
#else
#define NAVRO_NO_VPTR_CHECK
#endif

namespace navro {

namespace {

QLabel *centredText(const QString &s, int px, int weight, QColor colour, QWidget *parent)
{
    auto *l = new QLabel(s, parent);
    // Plain text, so a title or error message with angle brackets is shown as written and not
    // parsed as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

QLabel *centredText(const QString &s, const ui::TextStyle &style, QWidget *parent)
{
    return centredText(s, qRound(style.size), int(style.weight), style.colour, parent);
}

// The loading view's centre: the mascot and three lines.
class LoadingCentre : public QWidget
{
public:
    explicit LoadingCentre(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(240, 160);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        playback::paintLoadingMascot(p, QPointF(width() / 2.0, height() / 2.0), QString());
    }
};

// Darkens the loading view's backdrop with black at alpha 179, about 70 percent (179 / 255), and
// lets the pointer through.
class DimLayer : public QWidget
{
public:
    explicit DimLayer(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), ui::style::black(179));
    }
};

QPushButton *actionButton(const QString &label, QString icon, QColor fill, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setIcon(ui::IconSet::icon(icon, 20, ui::style::white(255)));
    button->setIconSize(QSize(20, 20));
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    // The two-string arg() fills %1 and %2 together; each later arg() fills the lowest number
    // left, so radius, text size and focus colour go to %3, %4 and %5 in that order. The border is
    // present but transparent without focus, so gaining focus does not change the button's size.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid "
                       "transparent; border-radius: %3px; padding: 0 20px; font-size: "
                       "%4px; font-weight: 600; } QPushButton:hover { background: "
                       "%2; } QPushButton:focus { border-color: %5; }")
            .arg(fill.name(), fill.lighter(120).name())
            .arg(ui::style::radiusControl)
            .arg(ui::style::textHeading)
            .arg(ui::style::css(ui::style::accentLight)));
    return button;
}

// "Open in browser" in the page's top-right corner, below the window buttons where they float
// over it (a click meant for it must never land on Close).
void placeOpenInBrowser(QWidget *view, QWidget *open)
{
    const int top = ui::windowButtonsOverlap(view) > 0 ? ui::style::titleBarHeight + 8 : 16;
    // Measured from the right edge: in a view 1280 wide, a button of 36 goes to x = 1280 - 16 - 36
    // = 1228. The place has to be worked out again when the width or the window buttons change.
    open->move(view->width() - 16 - open->width(), top);
}

} // namespace

// Sees the application's input before any widget does, for the screen's takeInput(): the web
// view takes every key and mouse event its page is given.
class PlayerScreenInput : public QObject
{
public:
    explicit PlayerScreenInput(PlayerScreen *screen)
        : QObject(screen)
        , m_screen(screen)
    {
        qApp->installEventFilter(this);
    }

protected:
    // Every object of the process passes here, the web engine's own among them: their type
    // information is not exported, so the sanitizer's dynamic type check would take the call
    // below for a wrong one.
    NAVRO_NO_VPTR_CHECK bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The filter also sees events sent to objects that are not widgets, such as the native
            // window; those pass on untouched, and the check makes the cast valid.
            if (watched->isWidgetType())
                return m_screen->takeInput(static_cast<QWidget *>(watched), event);
            return false;
        default:
            return false;
        }
    }

private:
    PlayerScreen *m_screen;
};

PlayerScreen::PlayerScreen(
    PlayerLaunchRequest request, PlayerEnvironment environment, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("playerScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    m_scheduler = new QtPlayerScheduler(this);
    m_controller
        = new PlayerController(std::move(request), std::move(environment), m_scheduler, this);
    // Connected before start(), so a change reported while starting already reaches rebuild(). The
    // rebuild() at the end puts a body on screen even when start() reports none.
    connect(m_controller, &PlayerController::changed, this, &PlayerScreen::rebuild);
    connect(m_controller, &PlayerController::controlsAnimation, this, [this](bool forward) {
        if (m_controls)
            m_controls->animate(forward);
    });
    // The video pauses when the application goes to the background (hidden or suspended) and
    // stays paused when it returns.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) {
            if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
                && m_controller->player() && m_controller->playing)
                m_controller->player()->pause();
        });
    new PlayerScreenInput(this);
    m_controller->start();
    rebuild();
}

// Returns true when the event is used up here and must not reach its widget. Input counts only
// when it is aimed at this screen or a widget inside it, and the screen is visible.
bool PlayerScreen::takeInput(QWidget *target, QEvent *event)
{
    if (!isVisible() || (target != this && !isAncestorOf(target)))
        return false;
    // An open dialog has the keyboard and the pointer.
    if (const ui::OverlayLayer *layer = ui::OverlayLayer::of(this); layer && layer->activeEntry())
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // The mouse's back button acts as Escape, whichever body is shown. Double clicks count
        // too, since Qt reports the second of two quick presses as one.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
            return false;
        m_controller->handleKey(PlayerController::Key::Escape, false, false);
        return true;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys are taken early only over the embedded page; with the other bodies they go the normal
    // way to keyPressEvent(). Escape with Shift, Ctrl, Alt or Meta is left alone, while the keypad
    // flag is ignored.
    if (m_bodyKind != QLatin1String("embed") || key->key() != Qt::Key_Escape
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape is the screen's, not a shortcut's: it arrives as a key press.
        event->accept();
        return true;
    }
    return m_controller->handleKey(PlayerController::Key::Escape, false, key->isAutoRepeat());
}

PlayerScreen::~PlayerScreen()
{
    // The controller is a child object and is deleted only later, in the base destructor;
    // dispose() runs here while the screen's own members still exist.
    m_controller->dispose();
}

void PlayerScreen::setUsername(const QString &username)
{
    // Kept as well as passed on, because the layers are built with the video view, possibly later;
    // buildVideoView() reads it then.
    m_username = username;
    if (m_layers)
        m_layers->setUsername(username);
}

void PlayerScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus();
    // The screen may be hidden and shown again; the flag keeps the activity report to the first
    // time.
    if (!m_activityReported) {
        m_activityReported = true;
        // After the first frame.
        QPointer<PlayerController> controller(m_controller);
        QTimer::singleShot(0, this, [controller] {
            if (controller)
                controller->reportActivity();
        });
    }
}

void PlayerScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ui::style::black(255));
}

void PlayerScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bodies are not in a layout, so those built so far get the full size here; a body built
    // later gets it in showBody().
    for (QWidget *body : {m_loading.data(), m_error.data(), m_embed.data(), m_video.data()}) {
        if (body)
            body->setGeometry(rect());
    }
}

// Brings one body to the front and records its kind, which takeInput() and focusNextPrevChild()
// consult. The body must already be built.
void PlayerScreen::showBody(QWidget *body, const QString &kind)
{
    // The video view stays shown under the other bodies while its player lives, so that its
    // surface is ready before the media opens.
    for (QWidget *other : {m_loading.data(), m_error.data(), m_embed.data()}) {
        if (other && other != body)
            other->hide();
    }
    if (m_video && body != m_video.data()) {
        // Without a player there is no surface to keep ready, so the video view is hidden as well.
        m_video->setVisible(m_controller->player() != nullptr);
        if (m_controls)
            m_controls->hide();
        ui::ToastService::setBottomClearance(this, 0); // no control bar under the toasts
    }
    body->setGeometry(rect());
    body->show();
    body->raise();
    m_bodyKind = kind;
}

// Runs on each change the controller reports, so it has to be repeatable: bodies are built once
// and kept, and later runs only refresh them. The order of the checks is the priority:
// loadingNext, then hasError, then not initialized, then the stream type.
void PlayerScreen::rebuild()
{
    const PlayerController &c = *m_controller;
    // Done before a body is chosen, so the surface can exist while another body covers it. After a
    // retry, with a new player that has video output but is not initialized yet, the surface is
    // replaced here and the loading view is then shown on top.
    if (c.request().streamType == StreamType::mp4 && c.player() && c.hasVideoOutput) {
        if (!m_video)
            m_video = buildVideoView();
        else if (m_videoPlayer != c.player())
            attachVideoSurface(); // a new player (Retry): the video is drawn by its own view
    }
    if (c.loadingNext) {
        if (!m_loading)
            m_loading = buildLoadingView();
        showBody(m_loading, QStringLiteral("loading"));
        return;
    }
    if (c.hasError) {
        if (!m_error)
            m_error = buildErrorView();
        if (auto *message = qobject_cast<QLabel *>(m_errorMessage.data()))
            message->setText(c.errorMessage.value_or(QStringLiteral("An unknown error occurred")));
        showBody(m_error, QStringLiteral("error"));
        return;
    }
    if (!c.initialized) {
        if (!m_loading)
            m_loading = buildLoadingView();
        showBody(m_loading, QStringLiteral("loading"));
        return;
    }
    if (c.request().streamType == StreamType::embed) {
        if (!m_embed)
            m_embed = buildEmbedView();
        // In full screen the button is hidden; Escape and the mouse's back button still work
        // through takeInput().
        if (m_embedBack)
            m_embedBack->setVisible(!c.fullscreen);
        showBody(m_embed, QStringLiteral("embed"));
        return;
    }
    if (c.request().streamType == StreamType::mp4 && c.player() && c.hasVideoOutput) {
        if (!m_video)
            m_video = buildVideoView();
        // Buffering hides the controls even when controlsVisible is set.
        if (m_controls)
            m_controls->setVisible(c.controlsVisible && !c.buffering);
        showBody(m_video, QStringLiteral("video"));
        // Has to follow showBody(): isVisible() on the controls is true only once the view around
        // them is shown.
        updateSubtitleFloor();
        return;
    }
    if (!m_loading)
        m_loading = buildLoadingView();
    showBody(m_loading, QStringLiteral("loading"));
}

void PlayerScreen::updateSubtitleFloor()
{
    if (!m_layers)
        return;
    // While the controls show, the subtitle stays above their bottom band (on a short window its
    // own vertical position would put it on the seek bar).
    const bool controlsShown = m_controls && m_controls->isVisible();
    m_layers->setSubtitleFloor(
        controlsShown ? m_controls->bottomBandHeight() + playback::style::subtitleClearance : 0);
    // Toasts (subtitles switched, a source failed) keep clear of the seek bar and volume.
    int clearance = 0;
    if (controlsShown) {
        // The clearance is measured from the bottom of the window, not of this screen. In a window
        // 800 high, with controls 720 high starting at y = 40 and a band of 120, bandTop is 600,
        // which maps to 640, and the clearance is 800 - 640 = 160.
        const QWidget *host = window();
        const int bandTop = m_controls->height() - m_controls->bottomBandHeight();
        clearance = host->height() - m_controls->mapTo(host, QPoint(0, bandTop)).y();
    }
    ui::ToastService::setBottomClearance(this, clearance);
}

QWidget *PlayerScreen::buildLoadingView()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("playerLoadingView"));
    view->setAutoFillBackground(true);
    QPalette black = view->palette();
    black.setColor(QPalette::Window, ui::style::black(255));
    view->setPalette(black);
    const ContentItem &item = m_controller->request().item;
    // The cover is preferred; a missing or empty one falls back to the image. If that is empty
    // too, the view stays plain black.
    const QString picture = item.cover && !item.cover->isEmpty() ? *item.cover : item.image;
    if (!picture.isEmpty()) {
        ui::RoundedNetworkImage::Options options;
        auto *backdrop = new ui::RoundedNetworkImage(picture, options, view);
        backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *dim = new DimLayer(view);
        // Stacking from the bottom: picture, shade, then the widgets added further down, which
        // land on top because they are created later.
        backdrop->lower();
        dim->raise();
        // Neither layer is in the layout. eventFilter() finds them by these property names and
        // sizes them when the view is resized, so the names must match there.
        view->setProperty("backdrop", QVariant::fromValue(static_cast<QObject *>(backdrop)));
        view->setProperty("dim", QVariant::fromValue(static_cast<QObject *>(dim)));
    }
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(20, 20, 20, 20);
    auto *top = new QHBoxLayout;
    auto *back = new ui::PageBackButton(view);
    top->addWidget(back);
    top->addStretch(1);
    column->addLayout(top);
    column->addStretch(1);
    auto *centre = new LoadingCentre(view);
    column->addWidget(centre, 0, Qt::AlignHCenter);
    column->addWidget(centredText(QStringLiteral("Loading ") + item.title + QStringLiteral("..."),
        ui::text::sectionTitle.withWeight(QFont::Medium), view));
    column->addWidget(centredText(QStringLiteral("Preparing your video experience"),
        ui::style::textLarge, 400, ui::style::whiteF(0.7), view));
    column->addWidget(centredText(QStringLiteral("වීඩියෝව load වෙමින් පවතී, කරුණාකර රැඳී සිටින්න..."),
        ui::style::textLarge, 400, ui::style::whiteF(0.7), view));
    column->addStretch(1);
    view->installEventFilter(this);
    return view;
}

QWidget *PlayerScreen::buildErrorView()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("playerErrorView"));
    view->setAutoFillBackground(true);
    QPalette black = view->palette();
    black.setColor(QPalette::Window, ui::style::black(255));
    view->setPalette(black);
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    auto *icon = new playback::PlayerIconButton(QStringLiteral("error"), {64, 64}, QString(), view);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setIconColour(playback::style::errorRed);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(
        centredText(QStringLiteral("Unable to Play Video"), ui::text::pageTitle, view));
    column->addSpacing(8);
    // Empty for now; rebuild() sets the text right after building this view and again on later
    // errors.
    auto *message = centredText(QString(), ui::style::textTitle, 400, ui::style::whiteF(0.7), view);
    message->setObjectName(QStringLiteral("playerErrorMessage"));
    m_errorMessage = message;
    column->addWidget(message);
    column->addSpacing(24);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *goBack = actionButton(QStringLiteral("Go Back"), QStringLiteral("arrow_back"),
        playback::style::darkGreyButton, view);
    goBack->setObjectName(QStringLiteral("playerGoBack"));
    connect(goBack, &QPushButton::clicked, this, [this] {
        // Closes the player, in full screen too (Escape there only leaves full screen).
        if (auto *controller = m_controller)
            controller->closeScreen();
    });
    auto *retry = actionButton(
        QStringLiteral("Retry"), QStringLiteral("refresh"), playback::style::violet, view);
    retry->setObjectName(QStringLiteral("playerRetry"));
    connect(retry, &QPushButton::clicked, m_controller, &PlayerController::retry);
    buttons->addWidget(goBack);
    buttons->addSpacing(12);
    buttons->addWidget(retry);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return view;
}

QWidget *PlayerScreen::buildEmbedView()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("playerEmbedView"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callbacks below do not own the controller and could outlive it, so they hold a QPointer
    // and check it.
    QPointer<PlayerController> controller(m_controller);
    QWidget *player = createEmbedPlayerView(
        m_controller->request().url,
        [controller](bool fullscreen) {
            // The callback carries the wanted state, while the controller offers a toggle.
            // Comparing first avoids switching the wrong way: with both already in full screen, a
            // toggle would leave it.
            if (controller && controller->fullscreen != fullscreen)
                controller->toggleFullscreen();
        },
        [controller] {
            if (controller)
                detached(controller->openInBrowser());
        },
        view);
    layout->addWidget(player);
    // The way back stays on screen over the page (Escape and the mouse's back button work too).
    auto *back = new playback::PlayerIconButton(QStringLiteral("arrow_back"),
        {36, 18, ui::style::black(150), ui::style::white(40), 8}, QStringLiteral("Back"), view);
    back->setObjectName(QStringLiteral("playerEmbedBack"));
    // The icon button refuses focus by default; it needs it here to be reachable by Tab.
    back->setFocusPolicy(Qt::StrongFocus);
    connect(back, &QAbstractButton::clicked, this,
        [this] { m_controller->handleKey(PlayerController::Key::Escape, false, false); });
    back->move(16, 16); // mirrors "Open in browser"
    // The button floats over the page outside the layout, so it has to be raised above the player
    // widget.
    back->raise();
    m_embedBack = back;
    // The same dark fill as the way back, so that it shows on light pages too.
    auto *open = new playback::PlayerIconButton(QStringLiteral("open_in_browser"),
        {36, 18, ui::style::black(150), ui::style::white(40), 8}, QStringLiteral("Open in browser"),
        view);
    open->setObjectName(QStringLiteral("playerOpenInBrowser"));
    open->setFocusPolicy(Qt::StrongFocus);
    connect(open, &QAbstractButton::clicked, this, [controller] {
        if (controller)
            detached(controller->openInBrowser());
    });
    auto place = [view, open] { placeOpenInBrowser(view, open); };
    // The place depends on the window buttons as well as the width, so it is worked out on
    // controller changes, on window button changes and, in eventFilter(), on resizes.
    connect(m_controller, &PlayerController::changed, open, place);
    ui::watchWindowButtons(view, place);
    open->raise();
    // Tab: back, then open in browser, then the page.
    setTabOrder(back, open);
    setTabOrder(open, player);
    view->installEventFilter(this);
    view->setProperty("openButton", QVariant::fromValue(static_cast<QObject *>(open)));
    return view;
}

QWidget *PlayerScreen::buildVideoView()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("playerVideoView"));
    // Set before attachVideoSurface(), which parents the surface to m_video; rebuild() assigns the
    // same pointer again on return.
    m_video = view;
    attachVideoSurface();
    m_layers = new playback::PlayerVideoLayers(m_controller, view);
    m_layers->setUsername(m_username);
    m_controls = new playback::PlayerControlsOverlay(m_controller, view);
    // Lets eventFilter() see presses on the overlay, which lies over the video surface.
    m_controls->installEventFilter(this);
    connect(m_controls, &playback::PlayerControlsOverlay::backRequested, this,
        [this] { m_controller->handleKey(PlayerController::Key::Escape, false, false); });
    connect(m_controls, &playback::PlayerControlsOverlay::subtitleSettingsRequested, this,
        [this] { playback::openAdvancedOptionsDialog(this, m_controller); });
    connect(m_controls, &playback::PlayerControlsOverlay::subtitlesDialogRequested, this,
        [this] { playback::openSubtitlesDialog(this, m_controller); });
    connect(m_controls, &playback::PlayerControlsOverlay::speedDialogRequested, this,
        [this] { playback::openPlaybackSpeedDialog(this, m_controller); });
    // The subtitle, watermark and buffering layers lie over the controls' shade (the pointer
    // passes through them): the controls' dark gradient would otherwise dull the subtitle.
    m_layers->raise();
    view->installEventFilter(this);
    return view;
}

// Gives the current player its own surface at the bottom of the video view. Called when the view
// is built and again from rebuild() when the player has changed; the layers and controls above are
// kept.
void PlayerScreen::attachVideoSurface()
{
    // The surface of an earlier player goes, unless that player has taken it while it shuts down.
    if (m_videoWidget && m_videoWidget->parentWidget() == m_video)
        delete m_videoWidget.data();
    m_videoPlayer = m_controller->player();
    m_videoWidget = m_videoPlayer ? m_videoPlayer->createVideoView(m_video) : nullptr;
    // With no player, or no view from it, an empty widget is used, so that the sizing and click
    // handling still have something to work on.
    if (!m_videoWidget)
        m_videoWidget = new QWidget(m_video);
    m_videoWidget->installEventFilter(this);
    // Sized here because the video view may not be resized again after this, and lowered because a
    // new child starts on top of the layers and controls.
    m_videoWidget->setGeometry(m_video->rect());
    m_videoWidget->lower();
    m_videoWidget->show();
}

// Watches the loading, embed and video views, the controls and the video surface. Resizes are
// followed and passed on; mouse presses on the surface or the controls are used up.
bool PlayerScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == m_video) {
            for (QWidget *layer : {m_videoWidget.data(), static_cast<QWidget *>(m_layers.data()),
                     static_cast<QWidget *>(m_controls.data())}) {
                if (layer)
                    layer->setGeometry(widget->rect());
            }
            updateSubtitleFloor();
        } else if (widget == m_loading) {
            for (const char *name : {"backdrop", "dim"}) {
                if (auto *layer
                    = qobject_cast<QWidget *>(widget->property(name).value<QObject *>()))
                    layer->setGeometry(widget->rect());
            }
        } else if (widget == m_embed) {
            if (auto *open
                = qobject_cast<QWidget *>(widget->property("openButton").value<QObject *>()))
                placeOpenInBrowser(widget, open);
        }
    }
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_videoWidget || watched == m_controls)) {
        // Presses that reach the picture or the overlay itself land here; the mouse's back button
        // was already taken by takeInput() unless a dialog is open.
        if (!m_controller->controlsVisible)
            m_controller->showControls();
        else
            m_controller->toggleControls();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PlayerScreen::focusNextPrevChild(bool next)
{
    // Tab over a playing video brings its controls up first, so that it has them to go to.
    if (m_bodyKind == QLatin1String("video") && !m_controller->controlsVisible)
        m_controller->showControls();
    return QWidget::focusNextPrevChild(next);
}

// Turns Qt keys into the controller's own and lets it decide, Key::Other included. Arrow keys
// pressed on a focused PlayerIconButton can come here too, since that button ignores them.
void PlayerScreen::keyPressEvent(QKeyEvent *event)
{
    using Key = PlayerController::Key;
    Key key = Key::Other;
    int digit = 0;
    switch (event->key()) {
    case Qt::Key_Escape:
        key = Key::Escape;
        break;
    case Qt::Key_W:
        key = Key::W;
        break;
    case Qt::Key_F11:
        key = Key::F11;
        break;
    case Qt::Key_Space:
        key = Key::Space;
        break;
    case Qt::Key_M:
        key = Key::M;
        break;
    case Qt::Key_Left:
        key = Key::Left;
        break;
    case Qt::Key_Right:
        key = Key::Right;
        break;
    case Qt::Key_Up:
        key = Key::Up;
        break;
    case Qt::Key_Down:
        key = Key::Down;
        break;
    default:
        // Digits of the main row only: 7 gives Key_7 - Key_0 = 7. Keypad digits stay Key::Other.
        if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9
            && !(event->modifiers() & Qt::KeypadModifier)) {
            key = Key::Digit;
            digit = event->key() - Qt::Key_0;
        }
        break;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    // A key the controller does not use goes to QWidget, which by default ignores it so that the
    // parent widget gets it.
    if (m_controller->handleKey(key, control, event->isAutoRepeat(), digit))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

} // namespace navro
