/*
 * Breaks a row of items into lines that fit the given width. place() holds the whole algorithm and
 * runs in two ways: heightForWidth() uses it to measure, setGeometry() to move the items, so the
 * height promised to the parent matches the lines later laid out.
 */
#include "app/catalog/wrap_layout.h"

#include <QWidget>

namespace navro {

WrapLayout::WrapLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_gap(spacing)
{
    // The size methods and place() do not count margins, so they are set to zero here.
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // The layout owns the items handed to addItem(); takeAt() gives nullptr once the list is
    // empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int WrapLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize WrapLayout::sizeHint() const
{
    // Everything on one line: items 40 and 60 wide with a gap of 8 ask for 108.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width > 0 ? m_gap : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int WrapLayout::place(const QRect &rect, bool apply) const
{
    // The items of a line are placed once the line is known: each on the line's middle, so
    // that controls of different heights (a button beside chips) line up.
    struct Placed
    {
        QLayoutItem *item;
        QSize hint;
    };
    QList<Placed> line;
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    // Reads y and lineHeight by reference, so it must run before they move on to the next line.
    const auto finishLine = [&] {
        if (apply) {
            int left = rect.x();
            for (const Placed &placed : std::as_const(line)) {
                const int top = y + (lineHeight - placed.hint.height()) / 2;
                placed.item->setGeometry(QRect(QPoint(left, top), placed.hint));
                left += placed.hint.width() + m_gap;
            }
        }
        line.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The first item of a line stays even when it is too wide, which prevents empty lines.
        // QRect::right() is x + width - 1, hence the + 1. With width 100, gap 8 and three items of
        // 40, x goes 0, 48, 96; the third would end at 136 and wraps.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            finishLine();
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        line.append({item, hint});
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    finishLine();
    return y + lineHeight - rect.y();
}

} // namespace navro
