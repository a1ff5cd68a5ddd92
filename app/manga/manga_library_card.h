#pragma once

#include "app/core/records/manga.h"
#include "app/ui/spring_card.h"

#include <functional>

namespace navro {

// One manga of the library grid: cover (else image), title, the first two tags joined by " • "
// (else the type in upper case, else "MANGA"), rating and the status badge; fills its cell;
// decoded at 370 x 555.
class MangaLibraryCard : public ui::SpringCard
{
    Q_OBJECT
public:
    MangaLibraryCard(const Manga &manga, std::function<void()> onTap, QWidget *parent = nullptr);

    static QString subtitleFor(const Manga &manga);
};

} // namespace navro
