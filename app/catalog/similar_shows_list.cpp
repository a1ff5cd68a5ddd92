/*
 * Builds the whole column once, in the constructor. An empty list ends the build at a notice;
 * otherwise each row joins a picture to a text column, and m_shown counts the rows made. The local
 * glyph widget stands in both for a title without a poster and for an image that fails to load.
 */
#include "app/catalog/similar_shows_list.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/ui/icon_set.h"
#include "app/ui/rounded_network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace navro {

namespace st = details::style;

namespace {

class TelevisionGlyph : public QWidget
{
public:
    explicit TelevisionGlyph(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::whiteF(0.06));
        painter.drawRoundedRect(rect(), ui::style::radiusBadge, ui::style::radiusBadge);
        // Centred from the current size: in the 50 x 75 picture slot the 22 px icon starts at (14,
        // 26.5).
        ui::IconSet::paint(painter, QStringLiteral("tv"),
            QRectF((width() - 22) / 2.0, (height() - 22) / 2.0, 22, 22), st::whiteF(0.4));
    }
};

} // namespace

SimilarShowsList::SimilarShowsList(const QList<ContentItem> &items, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("similarShows"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(DetailsText::label(
        QStringLiteral("Similar TV Shows"), ui::text::detailsSectionHeading, 1, this));
    if (items.isEmpty()) {
        QLabel *none = DetailsText::label(
            QStringLiteral("No similar shows found"), ui::text::detailsEmpty, 1, this);
        none->setObjectName(QStringLiteral("noSimilar"));
        column->addWidget(none);
        return;
    }
    // mid() copes with fewer than five entries, so no length check is needed.
    for (const ContentItem &item : items.mid(0, 5)) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("similarShow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        const QString poster = item.poster.value_or(QString());
        QWidget *picture = nullptr;
        if (poster.isEmpty()) {
            picture = new TelevisionGlyph(row);
        } else {
            ui::RoundedNetworkImage::Options options;
            options.width = 50;
            options.height = 75;
            options.radius = ui::style::radiusBadge;
            // Twice the shown size, which keeps the poster sharp at a screen scale of 2.
            options.cacheWidth = 100;
            options.cacheHeight = 150;
            options.shimmer = true;
            auto *image = new ui::RoundedNetworkImage(item.image, options, row);
            image->setErrorView(new TelevisionGlyph(image));
            picture = image;
        }
        // Applied to both kinds of picture, as the glyph sets no size itself; the titles of all
        // rows therefore start at the same x.
        picture->setFixedSize(50, 75);
        h->addWidget(picture);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(DetailsText::label(item.title, ui::text::detailsItemTitle, 2, row));
        // A rating of 0 gives no line at all; 7.86 is shown as 7.9.
        if (item.voteAverage > 0)
            texts->addWidget(
                DetailsText::label(QStringLiteral("★ ") + QString::number(item.voteAverage, 'f', 1),
                    ui::text::detailsCaptionSmall.withColour(st::starYellow), 1, row));
        // Takes up the spare height, so that the texts stay at the top beside the taller picture.
        texts->addStretch(1);
        h->addLayout(texts, 1);
        column->addWidget(row);
        ++m_shown;
    }
}

} // namespace navro
