/*
 * Sets up a QListView that lets its background show through and adds the keyboard, cursor and
 * repaint behaviour the rows need. While animating, it asks the common animation driver for ticks
 * and repaints the viewport on each. It leaves the model alone on Delete and reports the row by
 * signal, so the receiver decides what happens.
 */
#include "app/library/library_list_view.h"

#include "app/ui/animation_driver.h"
#include "app/ui/style_sheets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace navro::library {

LibraryListView::LibraryListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }")
        + ui::style::scrollBarStyleSheet());
    // Rows are not selectable; the current index alone marks where the keyboard is.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    setFocusPolicy(Qt::StrongFocus);
}

// m_ticker is both the driver's handle and the running flag, so repeating a call with the same
// value changes nothing. Stopping repaints once more to show the rows at rest.
void LibraryListView::setAnimating(bool running)
{
    auto &driver = ui::AnimationDriver::instance();
    if (running && !m_ticker) {
        m_ticker = driver.addTicker(this, [this](qint64) { viewport()->update(); });
    } else if (!running && m_ticker) {
        driver.removeTicker(m_ticker);
        m_ticker = 0;
        viewport()->update();
    }
}

void LibraryListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Delete) {
            emit removeRequested(current);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void LibraryListView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    viewport()->setCursor(index.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LibraryListView::focusInEvent(QFocusEvent *event)
{
    // A row that is already current stays so, and focus coming back does not jump to the top.
    QListView::focusInEvent(event);
    // The keyboard starts at the first row.
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
}

} // namespace navro::library
