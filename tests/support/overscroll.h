#pragma once

// Scroll areas that scroll into empty space: a resizable page taller than both its viewport and
// the height its content needs at the viewport's width.

#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace navro::test {

inline QStringList overscrolledAreas(QWidget *root)
{
    QStringList found;
    if (!root)
        return found;
    for (QScrollArea *area : root->findChildren<QScrollArea *>()) {
        QWidget *page = area->widget();
        if (!area->isVisible() || !page || !area->widgetResizable())
            continue;
        const int width = area->viewport()->width();
        const int needed
            = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
        const int allowed = std::max(area->viewport()->height(), needed);
        if (page->height() > allowed + 1)
            found << QStringLiteral("%1/%2: page %3 high, needs %4, viewport %5")
                         .arg(QString::fromLatin1(area->parentWidget()
                                      ? area->parentWidget()->metaObject()->className()
                                      : "-"),
                             area->objectName())
                         .arg(page->height())
                         .arg(needed)
                         .arg(area->viewport()->height());
    }
    return found;
}

} // namespace navro::test
