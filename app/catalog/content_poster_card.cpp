/*
 * Turns a catalog item and the caller's display options into the option set that the SpringCard
 * base is built from, and adds no behaviour of its own.
 */
#include "app/catalog/content_poster_card.h"

#include "app/catalog/primary_genre_label.h"

#include <cmath>

namespace navro {

ui::SpringCard::Options ContentPosterCard::cardOptions(
    const ContentItem &item, const Options &options)
{
    ui::SpringCard::Options card;
    card.imageUrl = item.poster.value_or(item.image);
    card.title = item.title;
    card.subtitle = primaryGenreLabel(item);
    card.rating = item.voteAverage;
    card.rank = options.rank;
    card.width = options.width;
    card.padding = options.compact ? QMargins() : QMargins(0, 0, 8, 0);
    // Only the decode size falls back to 220, while card.width stays unset: no width gives 440 x
    // 660, and a width of 150.5 gives 301 x 452 after rounding.
    const double width = options.width.value_or(220.0);
    card.imageCacheWidth = int(std::lround(2.0 * width));
    card.imageCacheHeight = int(std::lround(3.0 * width));
    if (options.hero)
        card.heroId = int(item.id);
    card.onTap = options.onTap;
    return card;
}

ContentPosterCard::ContentPosterCard(
    const ContentItem &item, const Options &options, QWidget *parent)
    : ui::SpringCard(cardOptions(item, options), parent)
{ }

} // namespace navro
