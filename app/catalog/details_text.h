#pragma once

#include "app/ui/text_style.h"

#include <QColor>
#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

namespace navro {

// Plain-text labels of the details pages: service text is never read as markup.
class DetailsText
{
public:
    // A label in a text style; `lines` > 1 wraps and is cut after that many lines; 1 keeps one
    // line, cut with an ellipsis when `elide` is set.
    static QLabel *label(const QString &text, const ui::TextStyle &style, int lines,
        QWidget *parent, bool elide = false);
    static void setColour(QWidget *w, const QColor &colour);
    // A vertical scroll area over `inner` (taken) with a transparent background and the kit's
    // thin scroll bar.
    static QScrollArea *scrollArea(QWidget *inner, QWidget *parent);
};

} // namespace navro
