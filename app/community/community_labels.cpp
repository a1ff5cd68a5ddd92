/*
 * Gives labels their look by setting text format, font and palette directly on each QLabel, and
 * empties layouts by deleting their contents at once.
 */
#include "app/community/community_labels.h"

#include <QLabel>
#include <QLayout>
#include <QPalette>

namespace navro::community {

QLabel *plainLabel(
    const QString &text, int pixelSize, const QColor &colour, QWidget *parent, int weight)
{
    auto *label = new QLabel(text, parent);
    stylePlainLabel(label, pixelSize, colour, weight);
    return label;
}

void stylePlainLabel(QLabel *label, int pixelSize, const QColor &colour, int weight)
{
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *plainLabel(const QString &text, const ui::TextStyle &style, QWidget *parent)
{
    // Font pixel sizes are whole numbers, so a style size of 13.5 becomes 14.
    return plainLabel(text, qRound(style.size), style.colour, parent, int(style.weight));
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        // takeAt hands the item over to this loop, which must free it. For a nested layout the
        // item is that layout itself, already emptied above.
        delete item;
    }
}

} // namespace navro::community
