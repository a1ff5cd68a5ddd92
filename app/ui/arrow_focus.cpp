#include "app/ui/arrow_focus.h"

#include <QScrollArea>
#include <QWidget>
#include <limits>

namespace navro::ui {

namespace {

const char *const itemProperty = "navroArrowFocusItem";

// The content widget of the nearest scroll area around `item`, else its parent.
QWidget *groupOf(QWidget *item)
{
    for (QWidget *w = item->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area->widget() ? area->widget() : area;
    }
    return item->parentWidget();
}

} // namespace

void ArrowFocus::setItem(QWidget *item)
{
    item->setProperty(itemProperty, true);
}

bool ArrowFocus::isItem(const QWidget *widget)
{
    return widget && widget->property(itemProperty).toBool();
}

bool ArrowFocus::move(QWidget *item, int key)
{
    QWidget *group = item ? groupOf(item) : nullptr;
    if (!group)
        return false;
    const QRect from(item->mapTo(group, QPoint(0, 0)), item->size());
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    if (!across && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    QWidget *best = nullptr;
    qint64 bestLine = std::numeric_limits<qint64>::max();
    qint64 bestOffset = std::numeric_limits<qint64>::max();
    const QList<QWidget *> candidates = group->findChildren<QWidget *>();
    for (QWidget *candidate : candidates) {
        if (candidate == item || !isItem(candidate) || !candidate->isVisibleTo(group)
            || !candidate->isEnabled())
            continue;
        const QRect r(candidate->mapTo(group, QPoint(0, 0)), candidate->size());
        qint64 line = 0; // how far away the candidate's line is (0: the same line)
        qint64 offset = 0;
        if (across) {
            // The same line: the two overlap vertically.
            if (r.bottom() < from.top() || r.top() > from.bottom())
                continue;
            offset
                = forward ? r.center().x() - from.center().x() : from.center().x() - r.center().x();
            if (offset <= 0)
                continue;
        } else {
            line = forward ? r.top() - from.bottom() : from.top() - r.bottom();
            if (line <= 0)
                continue;
            offset = qAbs(r.center().x() - from.center().x());
        }
        if (line < bestLine || (line == bestLine && offset < bestOffset)) {
            best = candidate;
            bestLine = line;
            bestOffset = offset;
        }
    }
    if (!best)
        return false;
    best->setFocus(Qt::TabFocusReason);
    ensureVisible(best);
    return true;
}

void ArrowFocus::ensureVisible(QWidget *widget)
{
    if (!widget)
        return;
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w);
            area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, 24, 24);
    }
}

} // namespace navro::ui
