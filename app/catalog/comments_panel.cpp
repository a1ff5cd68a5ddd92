/*
 * Builds the comments side panel and opens it as a modal layer at the window's right edge. The
 * thread widget comes from the factory in titleDetailsServices; without one, a heading, the given
 * count and an empty thread area take its place. The static open is the entry point: it sets the
 * layer's size, placement and dimming, then hands over a new panel.
 */
#include "app/catalog/comments_panel.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/title_details_services.h"
#include "app/catalog/title_modal.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace navro {

namespace st = details::style;

CommentsPanel::CommentsPanel(qint64 postId, const QString &title, int count, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("commentsPanel"));
    auto *column = new QVBoxLayout(this);
    // The left margin of 1 keeps child widgets off the border line that paintEvent draws at x = 0.
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);
    const auto &factory = titleDetailsServices().commentSection;
    // A factory that is not set and one that returns null both lead to the plain heading below.
    // The count is shown only there, as the factory is not given it.
    if (QWidget *section = factory ? factory(postId, title, this) : nullptr) {
        column->addWidget(section, 1);
    } else {
        auto *header = new QWidget(this);
        auto *texts = new QVBoxLayout(header);
        texts->setContentsMargins(24, 24, 24, 16);
        texts->setSpacing(4);
        texts->addWidget(
            DetailsText::label(QStringLiteral("Comments"), ui::text::detailsPanelTitle, 1, header));
        QLabel *countLabel = DetailsText::label(
            QString::number(count), ui::text::detailsBody.withColour(st::whiteF(0.55)), 1, header);
        countLabel->setObjectName(QStringLiteral("commentCount"));
        texts->addWidget(countLabel);
        column->addWidget(header);
        auto *thread = new QWidget(this);
        thread->setObjectName(QStringLiteral("commentThread"));
        column->addWidget(thread, 1);
    }
}

void CommentsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::style::withAlphaF(st::panelFill, st::commentsPanelOpacity));
    painter.fillRect(QRect(0, 0, 1, height()), st::whiteF(0.08));
}

TitleModal *CommentsPanel::open(QWidget *context, qint64 postId, const QString &title, int count)
{
    TitleModal::Options options;
    // QWIDGETSIZE_MAX is Qt's largest widget size, so the width is capped and the height is left
    // free.
    options.maximum = QSize(st::commentsPanelWidth, QWIDGETSIZE_MAX);
    options.barrierOpacity = st::commentsBarrierOpacity;
    options.placement = TitleModal::Placement::RightEdge;
    options.barrierLabel = QStringLiteral("Comments");
    return TitleModal::open(context, new CommentsPanel(postId, title, count), options);
}

} // namespace navro
