#include "app/ui/arrow_focus.h"

#include <QScrollArea>
#include <QWidget>
#include <limits>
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
    // The items that lie that way, where they are now.
    struct Candidate
    {
        QWidget *widget;
        QRect rect;
    };
    std::vector<Candidate> candidates;
    for (QWidget *candidate : group->findChildren<QWidget *>()) {
        if (candidate == item || !isItem(candidate) || !candidate->isVisibleTo(group)
            || !candidate->isEnabled())
            continue;
        const QRect r(candidate->mapTo(group, QPoint(0, 0)), candidate->size());
        if (across) {
            // The same line: the two overlap vertically.
            if (r.bottom() < from.top() || r.top() > from.bottom())
                continue;
            if ((forward ? r.center().x() - from.center().x() : from.center().x() - r.center().x())
                <= 0)
                continue;
        } else if ((forward ? r.top() - from.bottom() : from.top() - r.bottom()) <= 0) {
            continue;
        }
        candidates.push_back({candidate, r});
    }
    if (candidates.empty())
        return false;
    QWidget *best = nullptr;
    if (across) {
        qint64 bestOffset = std::numeric_limits<qint64>::max();
        for (const Candidate &c : candidates) {
            const qint64 offset = qAbs(c.rect.center().x() - from.center().x());
            if (offset < bestOffset) {
                best = c.widget;
                bestOffset = offset;
            }
        }
    } else {
        // The nearest line above or below is the nearest item's and every item overlapping it
        // vertically (items of one line need not be level: one still sliding into place is a few
        // pixels off); on it, the item nearest across.
        const auto distance = [&](const QRect &r) {
            return qint64(forward ? r.top() - from.bottom() : from.top() - r.bottom());
        };
        const Candidate *nearest = &candidates.front();
        for (const Candidate &c : candidates) {
            if (distance(c.rect) < distance(nearest->rect))
                nearest = &c;
        }
        const QRect line = nearest->rect;
        qint64 bestOffset = std::numeric_limits<qint64>::max();
        qint64 bestDistance = std::numeric_limits<qint64>::max();
        for (const Candidate &c : candidates) {
            if (c.rect.bottom() < line.top() || c.rect.top() > line.bottom())
                continue;
            const qint64 offset = qAbs(c.rect.center().x() - from.center().x());
            if (offset < bestOffset || (offset == bestOffset && distance(c.rect) < bestDistance)) {
                best = c.widget;
                bestOffset = offset;
                bestDistance = distance(c.rect);
            }
        }
    }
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
