/*
 * Keeps one process-wide set of reader callbacks, built empty on first use and replaced whole by
 * each set.
 */
#include "app/manga/manga_reader_services.h"

namespace navro {

namespace {
MangaReaderServices &stored()
{
    static MangaReaderServices services;
    return services;
}
} // namespace

void setMangaReaderServices(MangaReaderServices services)
{
    stored() = std::move(services);
}

const MangaReaderServices &mangaReaderServices()
{
    return stored();
}

} // namespace navro
