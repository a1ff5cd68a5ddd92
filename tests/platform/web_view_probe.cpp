// A module with a web view, loaded by test_shared_gl_contexts after start, as the web player's
// module is loaded when an embedded source first plays.
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget *createWebViewProbe(QWidget *parent, const char *html)
{
    auto *view = new QWebEngineView(parent);
    view->setHtml(QString::fromUtf8(html));
    return view;
}
