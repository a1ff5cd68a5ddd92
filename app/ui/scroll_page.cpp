#include "app/ui/scroll_page.h"

#include <QLayout>

namespace navro::ui {

ScrollPage::ScrollPage(QWidget *parent)
    : QWidget(parent)
{ }

QSize ScrollPage::minimumSizeHint() const
{
    const QSize minimum = QWidget::minimumSizeHint();
    // With a height that follows the width, the scroll area asks for that height; the least
    // height is then no floor of its own.
    if (hasHeightForWidth())
        return QSize(minimum.width(), 0);
    return minimum;
}

} // namespace navro::ui
