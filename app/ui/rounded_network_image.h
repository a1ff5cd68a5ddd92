#pragma once

#include "app/ui/shared_pixmaps.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace navro::ui {

class ShimmerEffect;

// A remote picture clipped to a corner radius (also known as the network picture). An empty URL
// or "null" shows the error box at once, without a request. Otherwise the picture comes through
// the image loader at its decode size: the given cache size, else 1.5 x the given width (450
// without a finite width) and 1.5 x the given height (1.5 x the decode width without one). While
// it loads: a shimmer or a plain box in the image placeholder colour, or the caller's placeholder;
// the picture then fades in over the kit's base motion step. On failure: the caller's error view,
// or the error box (the broken-image fill with a 28 px broken-image icon in faint white).
//
// Widgets showing one picture at one size share one decoded image and one rendering: the decoded
// image comes shared from the loader and is let go once the picture is rendered (fitted and
// clipped at the widget's size, through SharedPixmaps); a widget that later needs another size
// asks the loader again and shows its old rendering meanwhile.
class RoundedNetworkImage : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };
    enum class State { Loading, Loaded, Failed };

    struct Options
    {
        std::optional<double> width;
        std::optional<double> height;
        double radius = 0.0;
        Fit fit = Fit::Cover;
        std::optional<int> cacheWidth;
        std::optional<int> cacheHeight;
        bool shimmer = false;
        bool useDiskCache = true;
    };

    RoundedNetworkImage(const QString &url, const Options &options, QWidget *parent = nullptr);
    ~RoundedNetworkImage() override;

    static QSize decodeSizeFor(const Options &options);

    void setUrl(const QString &url);
    QString url() const { return m_url; }
    State state() const { return m_state; }
    // True while a loaded picture is still fading in.
    bool isFadingIn() const { return m_fadeTicker != 0; }
    QSize decodeSize() const { return m_decodeSize; }
    QString lastError() const { return m_error; }
    void setRadius(double radius);
    // Views shown while loading / on failure instead of the built-in ones (taken as children).
    void setPlaceholderView(QWidget *view);
    void setErrorView(QWidget *view);
    QSize sizeHint() const override;
    // The picture as drawn now (fitted and clipped at the widget's size); null until drawn.
    QPixmap rendering() const { return m_rendered ? *m_rendered : QPixmap(); }

signals:
    void stateChanged(State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    void requestPicture();
    void setState(State state);
    void layoutViews();
    QString renderingKey() const;
    // Whether the rendering held is of the widget's present size, scale, radius and fit.
    bool renderedFits() const;
    // Brings the rendering up to the current size (from the decoded image, or one another widget
    // holds) and lets the decoded image go; false while the decoded image has to be asked for.
    bool ensureRendered();

    QString m_url;
    Options m_options;
    QSize m_decodeSize;
    State m_state = State::Loading;
    std::shared_ptr<const QImage> m_picture; // the decoded image until it is rendered
    SharedPixmaps::Handle m_rendered; // the picture fitted and clipped (as m_renderedFor says)
    struct Drawn
    {
        QSize size;
        qreal dpr = 1;
        double radius = 0;
        Fit fit = Fit::Cover;
    } m_renderedFor;
    bool m_requesting = false; // the decoded image was asked for again
    bool m_requestFailed = false;
    QString m_error;
    quint64 m_generation = 0;
    qint64 m_loadedAt = -1;
    quint64 m_fadeTicker = 0;
    QPointer<QWidget> m_placeholder;
    QPointer<QWidget> m_errorView;
    ShimmerEffect *m_shimmer = nullptr;
};

} // namespace navro::ui
