#pragma once

// Small widget helpers the community's forms and pages share.

#include "app/ui/text_style.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace navro::community {

// A label that shows its text as plain text, in the given pixel size, colour and weight.
QLabel *plainLabel(const QString &text, int pixelSize, const QColor &colour, QWidget *parent,
    int weight = QFont::Normal);
// Makes an existing label (a subclass, say) such a plain label.
void stylePlainLabel(
    QLabel *label, int pixelSize, const QColor &colour, int weight = QFont::Normal);
// The same label in a text style of the kit.
QLabel *plainLabel(const QString &text, const ui::TextStyle &style, QWidget *parent);

// Removes and deletes everything a layout holds, nested layouts included.
void clearLayout(QLayout *layout);

} // namespace navro::community
