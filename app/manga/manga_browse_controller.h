#pragma once

#include "app/catalog/catalog_paged_list.h"
#include "app/core/records/manga.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace navro {

class ContentApi;

// One fetched page of the manga library.
using MangaCatalogPage = CatalogListPage<Manga>;

// The paged manga list of the manga library. The service sorts ("sort_by") and pages; status,
// genre and search filters run on the client over the loaded manga. When the service refuses a
// sort once, the controller asks "created" instead and orders every list itself from then on.
// The service is asked for titles A first (sort_order "asc") and for every other key highest or
// newest first ("desc"); "A-Z" is also ordered A first on the client.
// Paging, de-duplication and superseded answers as CatalogPagedList.
class MangaBrowseController : public CatalogPagedList<Manga>
{
    Q_OBJECT
public:
    static constexpr int pageSize = 24;
    static constexpr int searchPageSize = 96;

    explicit MangaBrowseController(ContentApi &api, QObject *parent = nullptr);

    // The labels offered, in order.
    static const QStringList labels;
    // "Ongoing", "Completed", "Hiatus", "Cancelled".
    static const QStringList statusLabels;
    static bool isStatusLabel(const QString &label);
    static bool isGenreLabel(const QString &label);
    // The "sort_by" of a non-status label: "created", "views", "rating" or "title".
    static QString sortKeyForLabel(const QString &label);
    // The client order under a label: views, rating, title (A first), else id, highest first.
    static bool compareForLabel(const QString &label, const Manga &a, const Manga &b);

    QString filterLabel() const { return m_filterLabel; }
    QString sortBy() const { return m_sortBy; }
    QString query() const { return m_query; }
    bool localSort() const { return m_localSort; }

    // The list after the status or genre filter, the search and the client order.
    QList<Manga> visibleItems(QList<Manga> list) const;

    QCoro::Task<void> setFilter(QString label);
    QCoro::Task<void> setQuery(QString text);
    QCoro::Task<void> resetFilters();
    QCoro::Task<MangaCatalogPage> fetchPage(int page);
    QCoro::Task<MangaCatalogPage> fetchPageWithFallback(int page);

protected:
    QCoro::Task<MangaCatalogPage> requestPage(int page) override
    {
        return fetchPageWithFallback(page);
    }
    QList<Manga> arrange(QList<Manga> items) const override
    {
        return visibleItems(std::move(items));
    }

private:
    ContentApi &m_api;
    QString m_filterLabel = QStringLiteral("All");
    QString m_sortBy = QStringLiteral("created");
    QString m_query;
    bool m_localSort = false;
};

} // namespace navro
