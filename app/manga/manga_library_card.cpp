/*
 * Maps a manga record onto the options of the generic spring card, which does the drawing and the
 * tap handling.
 */
#include "app/manga/manga_library_card.h"

#include "app/manga/manga_status_badge.h"

namespace navro {

namespace {

ui::SpringCard::Options options(const Manga &manga, std::function<void()> onTap)
{
    ui::SpringCard::Options card;
    // The cover wins over the image, as for the details page backdrop.
    card.imageUrl = !manga.cover.isEmpty() ? manga.cover : manga.image;
    card.title = manga.title;
    card.subtitle = MangaLibraryCard::subtitleFor(manga);
    card.rating = manga.rating;
    card.trailing = new MangaStatusBadge(manga.status);
    card.onTap = std::move(onTap);
    card.imageCacheWidth = 370;
    card.imageCacheHeight = 555;
    card.heroId = int(manga.id);
    return card;
}

} // namespace

QString MangaLibraryCard::subtitleFor(const Manga &manga)
{
    if (!manga.tags.isEmpty())
        return manga.tags.mid(0, 2).join(QStringLiteral(" • "));
    if (!manga.type.isEmpty())
        return manga.type.toUpper();
    return QStringLiteral("MANGA");
}

MangaLibraryCard::MangaLibraryCard(const Manga &manga, std::function<void()> onTap, QWidget *parent)
    : ui::SpringCard(options(manga, std::move(onTap)), parent)
{ }

} // namespace navro
