#pragma once

#include "app/core/records/content_item.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace navro {

class ContentApi;

// One fetched page of the browse grid.
struct CatalogPage
{
    QList<ContentItem> items;
    bool hasNext = false;
};

// The paged movie or series list of the browse screen: reload replaces the items with page 1 (the
// old items stay until it arrives), loadMore appends the next page without repeated ids. Every
// reload starts a new generation: answers of superseded requests are dropped, and isLoading
// follows the newest reload only.
class CatalogBrowseController : public ui::ChangeNotifier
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

    const QList<ContentItem> &items() const { return m_items; }
    QList<ContentItem> visibleItems() const { return orderForLabel(m_items, m_sortLabel); }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    bool hasError() const { return m_error; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    int page() const { return m_page; }
    bool isSeries() const { return m_isSeries; }
    QString sortLabel() const { return m_sortLabel; }
    QString apiSort() const { return m_apiSort; }
    QString query() const { return m_query; }

    QCoro::Task<void> reload();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> setSort(QString label);
    QCoro::Task<void> setQuery(QString text);
    QCoro::Task<void> resetFilters();
    QCoro::Task<CatalogPage> fetchPage(int page);

private:
    ContentApi &m_api;
    const bool m_isSeries;
    QList<ContentItem> m_items;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    bool m_error = false;
    std::optional<QString> m_errorMessage;
    int m_page = 1;
    QString m_sortLabel = QStringLiteral("All");
    QString m_apiSort = QStringLiteral("newest");
    QString m_query;
    quint64 m_generation = 0;
};

} // namespace navro
