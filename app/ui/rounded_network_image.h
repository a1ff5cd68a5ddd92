#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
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

signals:
    void stateChanged(State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    void setState(State state);
    void layoutViews();

    QString m_url;
    Options m_options;
    QSize m_decodeSize;
    State m_state = State::Loading;
    QPixmap m_pixmap;
    QPixmap m_rendered; // the picture fitted and clipped at the current size
    QString m_error;
    quint64 m_generation = 0;
    qint64 m_loadedAt = -1;
    quint64 m_fadeTicker = 0;
    QPointer<QWidget> m_placeholder;
    QPointer<QWidget> m_errorView;
    ShimmerEffect *m_shimmer = nullptr;
};

} // namespace navro::ui
