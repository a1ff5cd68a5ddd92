#pragma once

#include "app/core/records/community_post.h"
#include "app/core/records/content_item.h"
#include "app/core/records/manga.h"

#include <QJsonObject>
#include <QList>

namespace navro {

// The normalised paging of a movie or series page: always all five values.
struct CatalogPagination
{
    qint64 page = 1;
    qint64 limit = 0;
    qint64 total = 0;
    // 1 .. 99999 when computed; the service's own value otherwise.
    qint64 totalPages = 1;
    bool hasNext = false;

    bool operator==(const CatalogPagination &) const = default;
};

// One page of movies or series, in the service's order.
struct TitleListPage
{
    QList<ContentItem> items;
    CatalogPagination pagination;
};

// One page of manga; the pagination is the service's own object when it sent one, else
// {page, limit, total: item count, totalPages: 1}.
struct MangaListPage
{
    QList<Manga> mangas;
    QJsonObject pagination;
};

// One page of community posts; the pagination is the service's `data.pagination` (empty when
// absent).
struct CommunityPostsPage
{
    QList<CommunityPost> posts;
    QJsonObject pagination;
};

} // namespace navro
