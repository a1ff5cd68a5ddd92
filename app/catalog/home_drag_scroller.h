#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace navro {

// Mouse dragging for a scrolling area of the home page: a press anywhere inside the area followed
// by a move along its direction (past the platform's drag distance, and more along than across)
// scrolls it with the pointer. The page scrolls vertically, each row horizontally; a gesture
// belongs to the first area that takes it, so dragging a row sideways never scrolls the page. A
// drag is no tap: the widget that was pressed gets its release outside itself.
class HomeDragScroller : public QObject
{
    Q_OBJECT
public:
    HomeDragScroller(QAbstractScrollArea *area, Qt::Orientation orientation);

    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    QAbstractScrollArea *area() const;
    int value() const;
    void setValue(int value);

    // Held as a plain object: the filter still hears the viewport's children while the area's
    // own destructor runs, when the object is no longer a scroll area (see area()).
    QPointer<QObject> m_area;
    Qt::Orientation m_orientation;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_releasing = false;
    QPointF m_start;
    int m_startValue = 0;
};

} // namespace navro
