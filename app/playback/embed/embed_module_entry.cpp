// The web player module: a QWebEngineView hardened for outside video pages (see
// embed_module_api.h).
#include "app/playback/embed/embed_module_api.h"
#include "app/playback/embed/trusted_chain.h"
#include "app/playback/opengl_on_cpu.h"
#include "app/playback/playback_style.h"

#include <QFile>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const char *const kOverlayStripScript = R"JS((function () {
  function strip() {
    var waiting = document.querySelectorAll(
      '[class*="loading"], [class*="wait"], [class*="spinner"], [id*="loading"], [id*="wait"]');
    for (var i = 0; i < waiting.length; i++) {
      var el = waiting[i];
      el.style.display = 'none';
      if (el.parentNode) el.parentNode.removeChild(el);
    }
    var layers = document.querySelectorAll(
      'div[style*="position: absolute"], div[style*="position: fixed"]');
    for (var j = 0; j < layers.length; j++) {
      var z = parseInt(window.getComputedStyle(layers[j]).zIndex, 10);
      if (!isNaN(z) && z > 1000) layers[j].style.display = 'none';
    }
    var media = document.querySelectorAll('video, iframe, embed, object');
    for (var k = 0; k < media.length; k++) {
      media[k].style.pointerEvents = 'auto';
      media[k].style.display = 'block';
    }
    if (document.body) document.body.style.pointerEvents = 'auto';
    if (document.documentElement) document.documentElement.style.pointerEvents = 'auto';
  }
  function run() {
    strip();
    setTimeout(strip, 1200);
    setTimeout(strip, 3000);
  }
  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', run);
  else
    run();
})();)JS";

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

} // namespace

namespace {

class EmbedPage : public QWebEnginePage
{
public:
    EmbedPage(QWebEngineProfile *profile, NavroEmbedCallbacks callbacks, QList<QSslCertificate> ca,
        QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_callbacks(callbacks)
        , m_trusted(std::move(ca))
    {
        setBackgroundColor(navro::playback::style::webBackground);
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                request.accept();
                m_pageFullScreen = request.toggleOn();
                if (m_callbacks.fullscreenChanged)
                    m_callbacks.fullscreenChanged(m_callbacks.context, request.toggleOn());
            });
        connect(this, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) { onLoadingChanged(info); });
        connect(this, &QWebEnginePage::certificateError, this,
            [this](QWebEngineCertificateError error) { onCertificateError(error); });
    }

protected:
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return isWebScheme(url) || url.toString() == QLatin1String("about:blank");
    }

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info)
    {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (m_callbacks.navigationCompleted)
                m_callbacks.navigationCompleted(m_callbacks.context);
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            report("WebErrorStatusOperationCanceled");
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // net::ERR_ABORTED: a navigation replaced by another (a redirect, a script).
            if (info.errorCode() == -3)
                report("WebErrorStatusOperationCanceled");
            else if (info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain)
                report("WebErrorStatusUnknown");
            else
                report("WebErrorStatusConnectionAborted");
            break;
        default:
            break;
        }
    }

    void onCertificateError(QWebEngineCertificateError error)
    {
        // Besides the system's trust store only the configured development CA is trusted, and
        // only for what the engine found wrong with nothing but the issuer.
        if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid
            && navro::playback::chainEndsAtTrustedCa(error.certificateChain(), m_trusted))
            error.acceptCertificate();
        else
            error.rejectCertificate();
    }

    void report(const char *status)
    {
        if (m_callbacks.loadError)
            m_callbacks.loadError(m_callbacks.context, status);
    }

public:
    // The window holding the view left full screen (Escape, the player's own control): the page
    // leaves its full-screen element too, so that the two stay in step.
    void windowLeftFullScreen()
    {
        if (m_pageFullScreen)
            triggerAction(QWebEnginePage::ExitFullScreen);
    }

private:
    NavroEmbedCallbacks m_callbacks;
    QList<QSslCertificate> m_trusted;
    bool m_pageFullScreen = false;
};

// Watches the window the view is in (it can change when the view is moved) for leaving full
// screen.
class WindowStateWatch : public QObject
{
public:
    WindowStateWatch(QWidget *view, EmbedPage *page)
        : QObject(view)
        , m_view(view)
        , m_page(page)
    {
        view->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view
            && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) {
            follow();
        } else if (watched == m_window && event->type() == QEvent::WindowStateChange) {
            if (!(m_window->windowState() & Qt::WindowFullScreen) && m_page)
                m_page->windowLeftFullScreen();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void follow()
    {
        QWidget *window = m_view->window();
        if (window == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window && m_window != m_view)
            m_window->installEventFilter(this);
    }

    QWidget *m_view;
    QPointer<EmbedPage> m_page;
    QPointer<QWidget> m_window;
};

// Where OpenGL draws on the CPU, the web engine composes its pages in software. Its view is drawn
// through Qt Quick, whose OpenGL renderer would make the window holding it compose every frame
// with OpenGL from then on (Qt never turns a window back), so that after one embed source the
// built-in player's video, and everything else the window draws, would pay that composition on the
// CPU. Qt Quick takes its renderer once, before its first window: this runs before the first view.
void chooseRenderer()
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    if (navro::playback::openGlDrawsOnCpu())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

QWidget *createView(QWidget *parent, NavroEmbedCallbacks callbacks, const char *trustedCaPem)
{
    chooseRenderer();
    auto *view = new QWebEngineView(parent);
    // Off the record: no cookies, cache or storage kept on disk.
    auto *profile = new QWebEngineProfile;
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, view,
        [](QWebEngineDownloadRequest *download) { download->cancel(); });
    QWebEngineSettings *settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    QList<QSslCertificate> trusted;
    if (trustedCaPem)
        trusted = QSslCertificate::fromData(QByteArray(trustedCaPem), QSsl::Pem);
    auto *page = new EmbedPage(profile, callbacks, trusted, view);
    // The profile goes after its page.
    QObject::connect(page, &QObject::destroyed, profile, &QObject::deleteLater);
    QWebEngineScript script;
    script.setName(QStringLiteral("overlayStripScript"));
    script.setSourceCode(QString::fromUtf8(kOverlayStripScript));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    page->scripts().insert(script);
    view->setPage(page);
    new WindowStateWatch(view, page);
    return view;
}

void load(QWidget *view, const char *url)
{
    if (auto *web = qobject_cast<QWebEngineView *>(view)) {
        const QUrl address(QString::fromUtf8(url), QUrl::StrictMode);
        if (isWebScheme(address))
            web->load(address);
    }
}

const char *overlayStripScript()
{
    return kOverlayStripScript;
}

const NavroEmbedApi kApi {NAVRO_EMBED_MODULE_VERSION, &createView, &load, &overlayStripScript};

} // namespace

extern "C" __attribute__((visibility("default"))) const NavroEmbedApi *navro_embed_module()
{
    return &kApi;
}
