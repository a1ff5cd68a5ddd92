#pragma once

#include "app/playback/embed/embed_module_api.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace navro {

// The embedded web player for embed sources: the web view of the web player module (loaded the
// first time), a loading cover until the load starts or the navigation completes, and on failure
// "Stream unavailable in the built-in player" with "Try Again" and "Open in browser". Only an
// http(s) address with a host is loaded; any other fails as an opening that could not be done.
// A web player module that cannot be loaded fails with its own reason, or with the text for a
// missing web view when it gives none.
class EmbedPlayerScreen : public QWidget
{
    Q_OBJECT
public:
    // Gives the web player module's table, or nullptr with the reason (possibly empty) in `error`.
    using ModuleLoader = std::function<const NavroEmbedApi *(QString *error)>;

    EmbedPlayerScreen(QString url, std::function<void(bool)> onFullscreenChanged,
        std::function<void()> onOpenInBrowser, QWidget *parent = nullptr);
    ~EmbedPlayerScreen() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    QWidget *webView() const { return m_view; }

    // Sets the view up and loads the page; run when first shown and by "Try Again".
    void initializeWebView();
    void retry();

    // The module's table (loads it on the first call); nullptr when it cannot be loaded.
    static const NavroEmbedApi *module(QString *error = nullptr);
    // Where this screen takes the module from (module() unless set); set before it is shown.
    void setModuleLoader(ModuleLoader loader) { m_loadModule = std::move(loader); }
    // An address the web view may load: http or https, with a host.
    static bool isLoadableAddress(const QString &url);

    static const QString unavailableMessage; // the web view is missing (no reason given)
    static const QString notOpenedMessage; // any other failure of the set-up or the load
    static const QString unreachableMessage; // the page reported a load error

signals:
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    static void onNavigationCompleted(void *context);
    static void onLoadError(void *context, const char *status);
    static void onFullscreen(void *context, bool fullscreen);

    QString m_url;
    std::function<void(bool)> m_onFullscreenChanged;
    std::function<void()> m_onOpenInBrowser;
    ModuleLoader m_loadModule;
    const NavroEmbedApi *m_api = nullptr;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_cover;
    QPointer<QWidget> m_errorView;
    bool m_loading = true;
    bool m_started = false;
    std::optional<QString> m_error;
};

} // namespace navro
