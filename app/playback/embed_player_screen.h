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
// "Stream unavailable in the built-in player" with "Try Again" and "Open in browser".
class EmbedPlayerScreen : public QWidget
{
    Q_OBJECT
public:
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
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_cover;
    QPointer<QWidget> m_errorView;
    bool m_loading = true;
    bool m_started = false;
    std::optional<QString> m_error;
};

} // namespace navro
