#pragma once

#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QUrl>
#include <QWidget>

namespace navro {

namespace ui {
class LoadingSpinner;
}
class ReaderPageFailureBox;

// One page of the reader. In the pager (fit inside) the picture is centred and scaled to show
// the whole page, inside a zoom of 1 to 3.5 times (wheel to zoom about the pointer, drag to pan);
// in the webtoon strip (fit width) it fills the page's width and the page takes the picture's
// height. The picture is decoded off the UI thread at the size it is shown at and painted as the
// decoded image itself (shared with the image cache, never converted or copied on the UI thread),
// so painting it is a plain copy; a page far from the one on show may release it.
// While loading a spinner shows; a failure shows the failure box with "Retry".
class ReaderPageView : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { inside, width };
    enum class State { idle, loading, loaded, failed };

    ReaderPageView(int pageNumber, QString imageUrl, Fit fit, QWidget *parent = nullptr);

    State state() const { return m_state; }
    int pageNumber() const { return m_pageNumber; }
    // Starts loading at the current size when not loaded or loading (also after a release).
    void ensureLoaded();
    // Drops the decoded picture (kept: the zoom); ensureLoaded loads it again.
    void release();
    // Loads again after a failure ("Retry").
    void retry();
    double zoom() const { return m_zoom; }
    // Zooms to `scale` (kept within 1…3.5) about `about` (widget coordinates).
    void setZoom(double scale, const QPointF &about);
    // The pan of a zoomed page (the picture's centre away from the page's centre).
    QPointF pan() const { return m_pan; }
    // Takes over a zoom and pan kept from an earlier page at this index (the pan is brought
    // within the picture once it is loaded).
    void restoreZoom(double scale, const QPointF &pan);
    ReaderPageFailureBox *failureBox() const { return m_failure; }
    // The decode size asked of the image loader for a page of `area` (device pixels).
    static QSize decodeSizeFor(Fit fit, const QSize &area, qreal dpr);
    // The picture on show (null until loaded), in device pixels.
    const QImage &image() const { return m_image; }

signals:
    void stateChanged(ReaderPageView::State state);
    // A click that neither zoomed nor panned.
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void load();
    void setState(State state);
    void adoptImage(const QImage &image);
    QSize wantedDecodeSize() const;
    void layoutChildren();
    QRectF pictureRect() const;
    void clampPan();

    int m_pageNumber;
    QUrl m_url;
    QString m_urlText;
    Fit m_fit;
    State m_state = State::idle;
    QImage m_image;
    qreal m_imageDpr = 1.0; // kept apart: setting it on the image would copy the cache's pixels
    QSize m_loadedFor;
    quint64 m_generation = 0;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_pressAt;
    QPointF m_dragFrom;
    bool m_dragged = false;
    ui::LoadingSpinner *m_spinner;
    ReaderPageFailureBox *m_failure = nullptr;
};

} // namespace navro
