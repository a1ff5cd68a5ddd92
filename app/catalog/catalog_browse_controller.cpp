/*
 * Turns a label and a search text into request parameters and fetches pages for the list that the
 * base class keeps. One label stands for either a sort or a genre, so setting it decides both. The
 * setters store the new state first and then reload, because fetchPage reads that state when a
 * page is requested.
 */
#include "app/catalog/catalog_browse_controller.h"

#include "app/catalog/content_api.h"

#include <algorithm>

namespace navro {

const QStringList CatalogBrowseController::labels {QStringLiteral("All"), QStringLiteral("Popular"),
    QStringLiteral("Top Rated"), QStringLiteral("Latest"), QStringLiteral("A-Z"),
    QStringLiteral("Action"), QStringLiteral("Adventure"), QStringLiteral("Animation"),
    QStringLiteral("Comedy"), QStringLiteral("Drama"), QStringLiteral("Fantasy"),
    QStringLiteral("Romance"), QStringLiteral("Sci-Fi"), QStringLiteral("Thriller")};

CatalogBrowseController::CatalogBrowseController(ContentApi &api, bool isSeries, QObject *parent)
    : CatalogPagedList<ContentItem>(parent)
    , m_api(api)
    , m_isSeries(isSeries)
{ }

// Genres, "All" and "A-Z" fall through to newest; "A-Z" is put in order locally by orderForLabel.
QString CatalogBrowseController::apiSortForLabel(const QString &label)
{
    if (label == QLatin1String("Popular"))
        return QStringLiteral("popular");
    if (label == QLatin1String("Top Rated"))
        return QStringLiteral("top_rated");
    if (label == QLatin1String("Latest"))
        return QStringLiteral("latest");
    return QStringLiteral("newest");
}

std::optional<QString> CatalogBrowseController::genreForLabel(const QString &label)
{
    static const QStringList sortLabels {QStringLiteral("All"), QStringLiteral("Popular"),
        QStringLiteral("Top Rated"), QStringLiteral("Latest"), QStringLiteral("A-Z")};
    if (sortLabels.contains(label))
        return std::nullopt;
    return label;
}

// Only the items loaded so far are sorted, so a further page may put titles between those already
// shown. Equal titles keep the order in which they came.
QList<ContentItem> CatalogBrowseController::orderForLabel(
    QList<ContentItem> items, const QString &label)
{
    if (label == QLatin1String("A-Z"))
        std::stable_sort(
            items.begin(), items.end(), [](const ContentItem &a, const ContentItem &b) {
                return a.title.toLower() < b.title.toLower();
            });
    return items;
}

QCoro::Task<CatalogPage> CatalogBrowseController::fetchPage(int page)
{
    // These copies live in the coroutine frame, so they stay unchanged if the label or query is
    // set anew while the request is suspended. "Action" gives genre Action with sort newest;
    // "Popular" gives no genre with sort popular.
    const QString genre = genreForLabel(m_sortLabel).value_or(QString());
    const QString query = m_query;
    const QString sort = m_apiSort;
    TitleListPage result;
    if (m_isSeries)
        result = co_await m_api.listSeries(pageSize, page, sort, genre, query);
    else
        result = co_await m_api.listMovies(pageSize, page, sort, genre, query);
    co_return CatalogPage {std::move(result.items), result.pagination.hasNext};
}

QCoro::Task<void> CatalogBrowseController::setSort(QString label)
{
    if (label == m_sortLabel)
        co_return;
    m_sortLabel = label;
    m_apiSort = apiSortForLabel(label);
    co_await reload();
}

QCoro::Task<void> CatalogBrowseController::setQuery(QString text)
{
    if (text == m_query)
        co_return;
    m_query = text;
    co_await reload();
}

// Sets all three fields before a single reload; going through setSort and setQuery could load
// twice.
QCoro::Task<void> CatalogBrowseController::resetFilters()
{
    m_query.clear();
    m_sortLabel = QStringLiteral("All");
    m_apiSort = QStringLiteral("newest");
    co_await reload();
}

} // namespace navro
