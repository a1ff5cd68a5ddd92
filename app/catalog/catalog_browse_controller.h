#pragma once

#include "app/catalog/catalog_paged_list.h"
#include "app/core/records/content_item.h"

#include <QStringList>

namespace navro {

class ContentApi;

// One fetched page of the browse grid.
using CatalogPage = CatalogListPage<ContentItem>;

// The paged movie or series list of the browse screen (paging as CatalogPagedList) with its sort
// or genre label and its search text, both sent to the service.
class CatalogBrowseController : public CatalogPagedList<ContentItem>
{
    Q_OBJECT
public:
    static constexpr int pageSize = 24;

    CatalogBrowseController(ContentApi &api, bool isSeries, QObject *parent = nullptr);

    // The sort and genre labels, in their order.
    static const QStringList labels;
    // "newest", "popular", "top_rated" or "latest".
    static QString apiSortForLabel(const QString &label);
    // Nothing for "All", "Popular", "Top Rated", "Latest" and "A-Z"; the label otherwise.
    static std::optional<QString> genreForLabel(const QString &label);
    // The items as the grid shows them: sorted by title ignoring case under "A-Z".
    static QList<ContentItem> orderForLabel(QList<ContentItem> items, const QString &label);

    QList<ContentItem> visibleItems() const { return orderForLabel(items(), m_sortLabel); }
    bool isSeries() const { return m_isSeries; }
    QString sortLabel() const { return m_sortLabel; }
    QString apiSort() const { return m_apiSort; }
    QString query() const { return m_query; }

    QCoro::Task<void> setSort(QString label);
    QCoro::Task<void> setQuery(QString text);
    QCoro::Task<void> resetFilters();
    QCoro::Task<CatalogPage> fetchPage(int page);

protected:
    QCoro::Task<CatalogPage> requestPage(int page) override { return fetchPage(page); }

private:
    ContentApi &m_api;
    const bool m_isSeries;
    QString m_sortLabel = QStringLiteral("All");
    QString m_apiSort = QStringLiteral("newest");
    QString m_query;
};

} // namespace navro
