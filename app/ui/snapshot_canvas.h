#pragma once

#include <QWidget>
#include <functional>

namespace navro::ui {

// An opaque layer that paints transition frames from snapshots over the live widgets under it,
// so that transitions move pictures, not layouts. Takes no pointer input while shown.
class SnapshotCanvas : public QWidget
{
    Q_OBJECT
public:
    using PaintFn = std::function<void(QPainter &, const QRect &)>;
    explicit SnapshotCanvas(QWidget *parent = nullptr);
    void setPaintFunction(PaintFn fn) { m_paint = std::move(fn); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PaintFn m_paint;
};

} // namespace navro::ui
