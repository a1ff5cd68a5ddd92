/*
 * Shows an embed address in a web view that a separately loaded module creates, with a cover while
 * it waits and an error panel when it fails. The constructor only puts up the cover; the first
 * show event queues initializeWebView, which checks the address, obtains the module, creates the
 * view and starts the load. The module then reports through static callbacks that receive the
 * screen as their context. Outcomes land in m_loading and m_error, from which rebuild picks what
 * is visible.
 */
#include "app/playback/embed_player_screen.h"

#include "app/platform/shared_gl_contexts.h"
#include "app/playback/playback_style.h"
#include "app/playback/video_module.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <mutex>

namespace navro {

namespace {

const NavroEmbedApi *g_api = nullptr;
QString g_loadError;

// A failure of the web view platform itself (the module or its view), with its reason if any.
struct WebPlatformError
{
    QString message;
};

// Empty when no CA file is built in or it cannot be opened; initializeWebView then hands the
// module a null pointer.
QByteArray trustedCa()
{
#ifdef NAVRO_DEV_CA_FILE
    QFile file(QStringLiteral(NAVRO_DEV_CA_FILE));
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
#endif
    return {};
}

// The loading cover: the dark background with a 28 px violet ring.
class LoadingCover : public QWidget
{
public:
    explicit LoadingCover(QWidget *parent)
        : QWidget(parent)
    {
        auto *spinner = new ui::LoadingSpinner(28, playback::style::violet, 2.5, this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(spinner, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), playback::style::webBackground);
    }
};

} // namespace

const QString EmbedPlayerScreen::unavailableMessage
    = QStringLiteral("WebView2 is not available on this machine.");
const QString EmbedPlayerScreen::notOpenedMessage
    = QStringLiteral("This stream could not be opened in the built-in player.");
const QString EmbedPlayerScreen::unreachableMessage
    = QStringLiteral("The stream host could not be reached.");

bool EmbedPlayerScreen::isLoadableAddress(const QString &url)
{
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

const NavroEmbedApi *EmbedPlayerScreen::module(QString *error)
{
    // The attempt runs once per process and a null result is kept, so a later call, even from Try
    // Again, reports the same reason without loading again.
    static std::once_flag once;
    std::call_once(once, [] {
        g_api = static_cast<const NavroEmbedApi *>(
            VideoModule::loadTable(QStringLiteral("embed_player"), NAVRO_EMBED_MODULE_ENTRY,
                NAVRO_EMBED_MODULE_VERSION, QStringLiteral("web player module"), {}, &g_loadError));
    });
    if (!g_api && error)
        *error = g_loadError;
    return g_api;
}

EmbedPlayerScreen::EmbedPlayerScreen(QString url, std::function<void(bool)> onFullscreenChanged,
    std::function<void()> onOpenInBrowser, QWidget *parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_onFullscreenChanged(std::move(onFullscreenChanged))
    , m_onOpenInBrowser(std::move(onOpenInBrowser))
{
    setObjectName(QStringLiteral("embedPlayerScreen"));
    m_cover = new LoadingCover(this);
    // With no error and no view yet this shows the cover; the set-up waits for the first show,
    // which leaves time for setModuleLoader.
    rebuild();
}

// QWidget deletes its children only after this class's members are gone, and a callback from a
// view still alive then would touch those members.
EmbedPlayerScreen::~EmbedPlayerScreen()
{
    // The view (and its page, profile and callbacks to this object) goes first.
    delete m_view.data();
}

void EmbedPlayerScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        // Set before the timer fires, so hiding and showing again queues no second set-up. The
        // zero timer lets the show event return first, and with this screen as its context the
        // call is dropped if the screen is destroyed meanwhile.
        m_started = true;
        QTimer::singleShot(0, this, &EmbedPlayerScreen::initializeWebView);
    }
}

void EmbedPlayerScreen::initializeWebView()
{
    try {
        // An empty or non-web address never reaches the web view (it would show a blank page).
        if (!isLoadableAddress(m_url))
            throw std::runtime_error("not a web address");
        // A retry after a page error keeps the existing view and goes straight to the load; the
        // module is asked for only while there is no view.
        if (!m_view) {
            // The web engine takes the process's shared GL context when it starts.
            platform::ensureSharedGlContexts();
            QString error;
            m_api = m_loadModule ? m_loadModule(&error) : module(&error);
            if (!m_api)
                throw WebPlatformError {error};
            const QByteArray ca = trustedCa();
            // The module gets plain function pointers, so the screen travels as the context that
            // each callback casts back.
            NavroEmbedCallbacks callbacks {this, &EmbedPlayerScreen::onNavigationCompleted,
                &EmbedPlayerScreen::onLoadError, &EmbedPlayerScreen::onFullscreen};
            m_view = m_api->createView(this, callbacks, ca.isEmpty() ? nullptr : ca.constData());
            if (!m_view)
                throw WebPlatformError {};
            // The screen already has its size, so no resize event need follow to fit the new view.
            m_view->setGeometry(rect());
        }
        if (!isVisible() && !m_started)
            return;
        m_loading = false;
        m_api->load(m_view, m_url.trimmed().toUtf8().constData());
    } catch (const WebPlatformError &failure) {
        m_loading = false;
        // A blank reason would leave the panel without an explanation, so the fixed text replaces
        // it.
        m_error = failure.message.trimmed().isEmpty() ? unavailableMessage : failure.message;
    } catch (...) {
        m_loading = false;
        m_error = notOpenedMessage;
    }
    rebuild();
}

void EmbedPlayerScreen::retry()
{
    // The old error goes first so that rebuild drops its panel; the text is set when a panel is
    // built, and a new failure needs a new one.
    m_error.reset();
    m_loading = true;
    rebuild();
    initializeWebView();
}

void EmbedPlayerScreen::onNavigationCompleted(void *context)
{
    auto *self = static_cast<EmbedPlayerScreen *>(context);
    self->m_loading = false;
    self->rebuild();
}

void EmbedPlayerScreen::onLoadError(void *context, const char *status)
{
    const QByteArray name(status);
    // These two statuses change nothing: the screen keeps whatever it shows.
    if (name == "WebErrorStatusOperationCanceled" || name == "WebErrorStatusUnknown")
        return;
    auto *self = static_cast<EmbedPlayerScreen *>(context);
    self->m_error = unreachableMessage;
    self->rebuild();
}

void EmbedPlayerScreen::onFullscreen(void *context, bool fullscreen)
{
    auto *self = static_cast<EmbedPlayerScreen *>(context);
    if (self->m_onFullscreenChanged)
        self->m_onFullscreenChanged(fullscreen);
}

void EmbedPlayerScreen::rebuild()
{
    if (m_error) {
        if (!m_errorView) {
            auto *view = new QWidget(this);
            auto *column = new QVBoxLayout(view);
            column->addStretch(1);
            auto *panel = new ui::StatusMessagePanel(
                QStringLiteral("cloud_off"),
                QStringLiteral("Stream unavailable in the built-in player"), *m_error,
                QStringLiteral("Try Again"), [this] { retry(); }, view);
            panel->setObjectName(QStringLiteral("embedErrorPanel"));
            column->addWidget(panel);
            auto *open = new QPushButton(QStringLiteral("Open in browser"), view);
            open->setObjectName(QStringLiteral("embedOpenInBrowser"));
            open->setIcon(
                ui::IconSet::icon(QStringLiteral("open_in_browser"), 18, ui::style::white(255)));
            open->setIconSize(QSize(18, 18));
            open->setCursor(Qt::PointingHandCursor);
            // Enter presses it when it has the focus, as Space does.
            open->setAutoDefault(true);
            open->setStyleSheet(
                QStringLiteral("QPushButton { color: white; background: %1; border-radius: %2px;"
                               " padding: 8px 18px; font-size: %3px;"
                               " border: 2px solid transparent; }"
                               "QPushButton:focus { border-color: %4; }")
                    .arg(ui::style::css(ui::style::hairline))
                    .arg(ui::style::radiusControl)
                    .arg(ui::style::textLarge)
                    .arg(ui::style::css(ui::style::accentLight)));
            connect(open, &QPushButton::clicked, this, [this] {
                if (m_onOpenInBrowser)
                    m_onOpenInBrowser();
            });
            column->addWidget(open, 0, Qt::AlignHCenter);
            column->addStretch(1);
            m_errorView = view;
        }
        m_errorView->setGeometry(rect());
        m_errorView->show();
        m_errorView->raise();
        if (m_view)
            m_view->hide();
        m_cover->hide();
    } else {
        if (m_errorView) {
            // Try Again gets here from inside the panel's own callback, so the panel must outlive
            // this call; clearing the pointer lets the next failure build another.
            m_errorView->deleteLater();
            m_errorView = nullptr;
        }
        if (m_view)
            m_view->show();
        // Once the load has been started m_loading is false and a view exists, so the cover goes.
        // Raising keeps it above a view created after it.
        m_cover->setVisible(m_loading || !m_view);
        m_cover->raise();
    }
    emit stateChanged();
}

void EmbedPlayerScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The view is null until it is created, and the error panel while no error is shown.
    for (QWidget *w : {m_view.data(), m_cover.data(), m_errorView.data()}) {
        if (w)
            w->setGeometry(rect());
    }
}

void EmbedPlayerScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), playback::style::webBackground);
}

} // namespace navro
