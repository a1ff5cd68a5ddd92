/*
 * Rebuilds the Tab order as one chain that starts at the anchor and runs through each item's
 * visible focusable children in reading order.
 */
#include "app/community/tab_chain.h"

#include <QWidget>
#include <algorithm>

namespace navro::community {

namespace {

QList<QWidget *> tabStops(QWidget *item)
{
    QList<QWidget *> stops;
    for (QWidget *child : item->findChildren<QWidget *>()) {
        // A child with a focus proxy is skipped since the proxy takes its focus; isVisibleTo()
        // also accepts children of an item not shown yet.
        if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy()
            && child->isVisibleTo(item))
            stops.append(child);
    }
    // A stop at (50, 0) precedes one at (0, 10): y decides, and x only breaks ties.
    std::stable_sort(stops.begin(), stops.end(), [item](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(item, QPoint());
        const QPoint pb = b->mapTo(item, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return stops;
}

} // namespace

void orderTabStops(QWidget *anchor, const QList<QWidget *> &items)
{
    QWidget *previous = anchor;
    for (QWidget *item : items) {
        for (QWidget *stop : tabStops(item)) {
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

} // namespace navro::community
