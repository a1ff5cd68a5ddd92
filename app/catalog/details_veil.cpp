/*
 * Dims a details page with a focusable child widget that follows the page's size by filtering the
 * page's events.
 */
#include "app/catalog/details_veil.h"

#include "app/catalog/details_style.h"
#include "app/ui/loading_spinner.h"

#include <QEvent>
#include <QPainter>

namespace navro {

namespace st = details::style;

DetailsVeil::DetailsVeil(QWidget *page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("sourceVeil"));
    setFocusPolicy(Qt::StrongFocus);
    auto *spinner = new ui::LoadingSpinner(36, st::accent, 3.0, this);
    spinner->setObjectName(QStringLiteral("veilSpinner"));
    spinner->resize(36, 36);
    // The veil is sized by hand, so without this filter it would keep the page's old size after a
    // resize.
    page->installEventFilter(this);
    setGeometry(page->rect());
    hide();
}

bool DetailsVeil::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // setGeometry() has already updated width() and height(): an 800 x 600 page puts the
        // 36-pixel spinner at (382, 282).
        if (auto *spinner = findChild<QWidget *>(QStringLiteral("veilSpinner")))
            spinner->move((width() - spinner->width()) / 2, (height() - spinner->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

void DetailsVeil::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), st::blackF(st::sourceVeilOpacity));
}

} // namespace navro
