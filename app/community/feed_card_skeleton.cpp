/*
 * Builds the feed's loading placeholder from nested layouts of plain shapes, with paintEvent()
 * drawing the panel behind them. The image area takes up the spare height, so the card can fill
 * whatever tile it is given.
 */
#include "app/community/feed_card_skeleton.h"

#include "app/community/community_style.h"
#include "app/ui/box_decoration.h"
#include "app/ui/skeleton_box.h"
#include "app/ui/style_sheets.h"

#include <QPainter>
#include <QVBoxLayout>

namespace navro::community {

namespace cs = community::style;

FeedCardSkeleton::FeedCardSkeleton(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    // A radius of 19 is half of 38, which makes the square a circle.
    header->addWidget(new ui::SkeletonBox(38, 38, 19, this));
    auto *names = new QVBoxLayout;
    names->setSpacing(6);
    names->addWidget(new ui::SkeletonBox(132, 12, 4, this));
    names->addWidget(new ui::SkeletonBox(84, 10, 4, this));
    header->addLayout(names);
    // Takes the spare width, which pushes the pill to the right edge.
    header->addStretch(1);
    header->addWidget(new ui::SkeletonBox(64, 24, ui::style::radiusBadge, this));
    column->addLayout(header);

    column->addWidget(new ui::SkeletonBox(220, 15, 4, this));
    auto *fullBar = new ui::SkeletonBox(100, 12, 4, this);
    // Asks the layout to widen this bar to the whole column; the neighbouring bars keep their
    // differing widths, like lines of text.
    fullBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(fullBar);
    column->addWidget(new ui::SkeletonBox(260, 12, 4, this));
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("skeletonImageBox"));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Has the style sheet's background drawn on this bare widget.
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(
        QStringLiteral("#skeletonImageBox { background: %1; border: 1px solid %2;"
                       " border-radius: %3px; }")
            .arg(ui::style::css(cs::skeletonBox), ui::style::css(ui::style::white(15)))
            .arg(ui::style::radiusCard));
    // The only row with a stretch factor, so extra height goes here and the footer bar stays at
    // the bottom.
    column->addWidget(box, 1);
    column->addWidget(new ui::SkeletonBox(180, 14, 4, this));
}

void FeedCardSkeleton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Uses the cards' own radius and fill constants, so a change to those reaches the placeholder
    // too. Child widgets are painted after their parent and so appear on top.
    ui::panelDecoration(cs::cardRadius, cs::cardFill).paint(painter, rect());
}

} // namespace navro::community
