#include "app/ui/arrow_focus.h"

#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <vector>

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
    // The items that lie that way, where they are now: how far their line is (0 across) and how
    // far they are along it.
    struct Candidate
    {
        QWidget *widget;
        QRect rect;
        qint64 distance;
        qint64 offset;
    };
    std::vector<Candidate> candidates;
    for (QWidget *candidate : group->findChildren<QWidget *>()) {
        if (candidate == item || !isItem(candidate) || !candidate->isVisibleTo(group)
            || !candidate->isEnabled())
            continue;
        const QRect r(candidate->mapTo(group, QPoint(0, 0)), candidate->size());
        if (across) {
            // The same line: the two overlap vertically.
            const qint64 offset
                = forward ? r.center().x() - from.center().x() : from.center().x() - r.center().x();
            if (r.bottom() < from.top() || r.top() > from.bottom() || offset <= 0)
                continue;
            candidates.push_back({candidate, r, 0, offset});
        } else {
            const qint64 distance = forward ? r.top() - from.bottom() : from.top() - r.bottom();
            if (distance <= 0)
                continue;
            candidates.push_back(
                {candidate, r, distance, qAbs(r.center().x() - from.center().x())});
        }
    }
    if (candidates.empty())
        return false;
    // Up and Down: the nearest line is the nearest item's and every item overlapping it vertically
    // (items of one line need not be level: one still sliding into place is a few pixels off).
    // On the line, the item nearest along it.
    const QRect line = std::min_element(
        candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            return a.distance < b.distance;
        })->rect;
    const Candidate *best = nullptr;
    for (const Candidate &c : candidates) {
        if (!across && (c.rect.bottom() < line.top() || c.rect.top() > line.bottom()))
            continue;
        if (!best || c.offset < best->offset
            || (c.offset == best->offset && c.distance < best->distance))
            best = &c;
    }
    best->widget->setFocus(Qt::TabFocusReason);
    ensureVisible(best->widget);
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
