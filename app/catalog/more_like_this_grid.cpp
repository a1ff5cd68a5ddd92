/*
 * Lays out a heading and up to six poster cells, or the heading and a one-line notice when there
 * are no items. The widget keeps its own copy of the items it shows, and a poster's tap handler
 * holds an index into that copy. Taps and outside callers both go through open, which checks the
 * index before handing the item to the callback. The poster and its rating badge are private
 * helpers that place themselves on resize.
 */
#include "app/catalog/more_like_this_grid.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/ui/icon_set.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/spring_hover.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace navro {

namespace st = details::style;

namespace {

// The star and rating over a poster.
class RatingBadge : public QWidget
{
public:
    RatingBadge(double rating, QWidget *parent)
        : QWidget(parent)
        , m_text(QString::number(rating, 'f', 1))
    {
        setObjectName(QStringLiteral("ratingBadge"));
        // The badge lies over the poster, so the mouse must pass through it for a tap there to
        // reach the widget below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QFont f = ui::text::posterBadge.font(font());
        setFont(f);
        // The text starts at 22 (6 before the star, 14 of star, 2 of gap) and keeps 4 free on the
        // right; 30 leaves 4 px to spare. Change it together with the offsets in paintEvent.
        resize(QFontMetrics(f).horizontalAdvance(m_text) + 30, 22);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::blackF(st::cardBadgeOpacity));
        painter.drawRoundedRect(rect(), ui::style::radiusBadge, ui::style::radiusBadge);
        ui::IconSet::paint(painter, QStringLiteral("star"), QRectF(6, 4, 14, 14), st::starYellow);
        painter.setPen(ui::style::primaryText);
        painter.drawText(rect().adjusted(22, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_text;
};

class PosterWithBadge : public QWidget
{
public:
    PosterWithBadge(const ContentItem &item, QWidget *parent)
        : QWidget(parent)
    {
        ui::RoundedNetworkImage::Options options;
        options.radius = ui::style::radiusControl;
        options.cacheWidth = 200;
        options.cacheHeight = 300;
        options.shimmer = true;
        m_image = new ui::RoundedNetworkImage(item.image, options, this);
        // An average of 0 or less counts as unrated, and m_badge then stays null.
        if (item.voteAverage > 0)
            m_badge = new RatingBadge(item.voteAverage, this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    bool hasHeightForWidth() const override { return true; }
    // Width times 3 / 2 in integers: 160 gives 240, 101 gives 151.
    int heightForWidth(int w) const override { return w * 3 / 2; }
    QSize sizeHint() const override { return {160, 240}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // No layout is used: the image fills the widget and the badge sits 6 px from the top right
        // corner, so a 50 px badge on a 160 px poster starts at x = 104.
        m_image->setGeometry(rect());
        if (m_badge)
            m_badge->move(width() - m_badge->width() - 6, 6);
    }

private:
    ui::RoundedNetworkImage *m_image;
    QWidget *m_badge = nullptr;
};

} // namespace

MoreLikeThisGrid::MoreLikeThisGrid(const QString &heading, const QString &empty,
    const QList<ContentItem> &items, std::function<void(const ContentItem &)> onOpen,
    QWidget *parent)
    : QWidget(parent)
    , m_items(items.mid(0, 6))
    , m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("moreLikeThis"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(DetailsText::label(heading, ui::text::detailsSectionHeading, 1, this));
    if (m_items.isEmpty()) {
        QLabel *none = DetailsText::label(empty, ui::text::detailsEmpty, 1, this);
        none->setObjectName(QStringLiteral("noSimilar"));
        column->addWidget(none);
        // Leaves m_shown at 0 and builds no grid.
        return;
    }
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    for (int i = 0; i < m_items.size(); ++i) {
        const ContentItem &item = m_items[i];
        auto *cell = new QWidget(this);
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(6);
        auto *poster = new PosterWithBadge(item, cell);
        // The index is captured rather than the item; it stays valid because m_items is not
        // changed after construction.
        auto *hover = new ui::SpringHover(
            poster, [this, i] { open(i); }, cell);
        hover->setObjectName(QStringLiteral("similarPoster"));
        hover->setCursor(Qt::PointingHandCursor);
        hover->setFixedHeight(240); // 2:3 of the 160-wide cells of the side panel
        cellColumn->addWidget(hover, 1);
        cellColumn->addWidget(DetailsText::label(
            item.title, ui::text::detailsTileTitle.withColour(st::whiteF(0.9)), 2, cell));
        cellColumn->addStretch(0);
        // Fills row by row: item 3 goes to row 1, column 1.
        grid->addWidget(cell, i / 2, i % 2);
        ++m_shown;
    }
    column->addLayout(grid);
}

void MoreLikeThisGrid::open(int index)
{
    // An index out of range or an empty callback makes this a no-op.
    if (index >= 0 && index < m_items.size() && m_onOpen)
        m_onOpen(m_items[index]);
}

} // namespace navro
