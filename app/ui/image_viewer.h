#pragma once

#include <QPixmap>
#include <QTransform>
#include <QWidget>

namespace navro::ui {

class LoadingSpinner;

// The full-window viewer of one picture: black background, the picture fitted ("contain") in a
// zoom area between 1x and 4x (wheel or pinch to zoom, drag to pan); a double click zooms 2x
// about the clicked point and a second one returns to 1x. The picture is loaded from its URL
// (not through the disk store) with a spinner (the viewer's spinner colour) showing the fraction
// received; a failure shows a broken-image icon and "Failed to load image". A round close button
// closes the viewer's route; a pill reads "Pinch to zoom". Opened in a WindowsPageRoute.
class ImageViewer : public QWidget
{
    Q_OBJECT
public:
    ImageViewer(const QString &url, const QString &heroTag, QWidget *parent = nullptr);

    QString heroTag() const { return m_heroTag; }
    QTransform transform() const { return m_transform; }
    bool isLoaded() const { return !m_pixmap.isNull(); }
    bool hasFailed() const { return m_failed; }
    // Remembers the position of a double-tap-down; toggleZoom zooms about it.
    void rememberTap(const QPointF &position) { m_lastTap = position; }
    void toggleZoom();
    void setZoom(double scale, const QPointF &about);
    QWidget *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutChrome();
    double currentScale() const { return m_transform.m11(); }

    QString m_url;
    QString m_heroTag;
    QPixmap m_pixmap;
    bool m_failed = false;
    QTransform m_transform;
    QPointF m_lastTap;
    QPointF m_dragFrom;
    LoadingSpinner *m_spinner;
    QWidget *m_close;
    QWidget *m_pill;
};

} // namespace navro::ui
