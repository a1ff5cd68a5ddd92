/*
 * Builds the manga list from pages the service sorts and the client then narrows. A changed label
 * or search is stored first and then reloaded, because both the request and the filtering read
 * that stored state. The base class gets its pages through fetchPageWithFallback() and its
 * arranged list through visibleItems(). Once a failed request has switched m_localSort on, nothing
 * here switches it off, not even resetFilters().
 */
#include "app/manga/manga_browse_controller.h"

#include "app/catalog/content_api.h"

#include <QPointer>
#include <algorithm>

namespace navro {

const QStringList MangaBrowseController::labels {QStringLiteral("All"), QStringLiteral("Popular"),
    QStringLiteral("Top Rated"), QStringLiteral("Latest"), QStringLiteral("A-Z"),
    QStringLiteral("Ongoing"), QStringLiteral("Completed"), QStringLiteral("Hiatus"),
    QStringLiteral("Action"), QStringLiteral("Fantasy"), QStringLiteral("Romance"),
    QStringLiteral("Comedy"), QStringLiteral("Drama"), QStringLiteral("Adventure"),
    QStringLiteral("Sci-Fi")};

const QStringList MangaBrowseController::statusLabels {QStringLiteral("Ongoing"),
    QStringLiteral("Completed"), QStringLiteral("Hiatus"), QStringLiteral("Cancelled")};

MangaBrowseController::MangaBrowseController(ContentApi &api, QObject *parent)
    : CatalogPagedList<Manga>(parent)
    , m_api(api)
{ }

bool MangaBrowseController::isStatusLabel(const QString &label)
{
    return statusLabels.contains(label);
}

bool MangaBrowseController::isGenreLabel(const QString &label)
{
    // A genre is whatever is neither a sort nor a status, so a new sort label must be added here
    // too or it would filter by tag.
    static const QStringList sorts {QStringLiteral("All"), QStringLiteral("Popular"),
        QStringLiteral("Top Rated"), QStringLiteral("Latest"), QStringLiteral("A-Z")};
    return !sorts.contains(label) && !isStatusLabel(label);
}

QString MangaBrowseController::sortKeyForLabel(const QString &label)
{
    if (label == QLatin1String("Popular"))
        return QStringLiteral("views");
    if (label == QLatin1String("Top Rated"))
        return QStringLiteral("rating");
    if (label == QLatin1String("A-Z"))
        return QStringLiteral("title");
    // "All", "Latest" and the genre labels have no key of their own and share this one.
    return QStringLiteral("created");
}

bool MangaBrowseController::compareForLabel(const QString &label, const Manga &a, const Manga &b)
{
    // The comparison is strict because std::stable_sort needs equal manga to compare false both
    // ways.
    if (label == QLatin1String("Popular"))
        return a.views > b.views;
    if (label == QLatin1String("Top Rated"))
        return a.rating > b.rating;
    if (label == QLatin1String("A-Z"))
        return a.title.toLower() < b.title.toLower();
    return a.id > b.id;
}

QList<Manga> MangaBrowseController::visibleItems(QList<Manga> list) const
{
    if (isStatusLabel(m_filterLabel)) {
        const QString status = m_filterLabel.toLower();
        list.removeIf(
            [&](const Manga &m) { return m.status.value_or(QString()).toLower() != status; });
    } else if (isGenreLabel(m_filterLabel)) {
        const QString genre = m_filterLabel.toLower();
        // A manga without tags is dropped, since none_of is true for an empty range. Part of a tag
        // is enough: "drama" also finds "Melodrama".
        list.removeIf([&](const Manga &m) {
            return std::none_of(m.tags.cbegin(), m.tags.cend(),
                [&](const QString &tag) { return tag.toLower().contains(genre); });
        });
    }
    if (!m_query.isEmpty()) {
        const QString query = m_query.toLower();
        list.removeIf([&](const Manga &m) {
            return !m.title.toLower().contains(query)
                && !(m.author && m.author->toLower().contains(query));
        });
    }
    // In the other cases the incoming order stands; the stable sort also keeps it between equal
    // manga.
    if (m_localSort || m_filterLabel == QLatin1String("A-Z")) {
        const QString label = m_filterLabel;
        std::stable_sort(list.begin(), list.end(),
            [&label](const Manga &a, const Manga &b) { return compareForLabel(label, a, b); });
    }
    return list;
}

QCoro::Task<MangaCatalogPage> MangaBrowseController::fetchPage(int page)
{
    const int limit = m_query.isEmpty() ? pageSize : searchPageSize;
    // Titles come A first, so that each further page continues where the last one ended; every
    // other key comes highest or newest first.
    const QString sortOrder
        = m_sortBy == QLatin1String("title") ? QStringLiteral("asc") : QStringLiteral("desc");
    MangaListPage result = co_await m_api.listMangas(limit, page, m_sortBy, sortOrder);
    const QJsonValue hasNext = result.pagination.value(QLatin1String("hasNext"));
    // Read before the list is moved out below. Without a boolean hasNext, 24 manga mean another
    // page and 23 mean the end.
    const bool next = hasNext.isBool() ? hasNext.toBool() : result.mangas.size() > 23;
    co_return MangaCatalogPage {std::move(result.mangas), next};
}

QCoro::Task<MangaCatalogPage> MangaBrowseController::fetchPageWithFallback(int page)
{
    QPointer<MangaBrowseController> self(this);
    try {
        co_return co_await fetchPage(page);
    } catch (const std::exception &) {
        // The controller may be gone after the await, so self is tested before any member is read.
        // A failure is also passed on when client ordering is already on or a status is chosen.
        if (!self || m_localSort || isStatusLabel(m_filterLabel))
            throw;
    }
    // The service refused the sort: ask "created" once and order on the client from now on.
    m_localSort = true;
    m_sortBy = QStringLiteral("created");
    // The retry stands outside the handler because co_await is not allowed in a catch block; if it
    // fails too, the caller gets the exception.
    co_return co_await fetchPage(page);
}

QCoro::Task<void> MangaBrowseController::setFilter(QString label)
{
    if (label == m_filterLabel)
        co_return;
    m_filterLabel = label;
    // A status has no sort key, so "Ongoing" chosen after "Popular" still asks for "views".
    if (!isStatusLabel(label))
        m_sortBy = sortKeyForLabel(label);
    co_await reload();
}

QCoro::Task<void> MangaBrowseController::setQuery(QString text)
{
    if (text == m_query)
        co_return;
    m_query = text;
    co_await reload();
}

QCoro::Task<void> MangaBrowseController::resetFilters()
{
    m_query.clear();
    m_filterLabel = QStringLiteral("All");
    m_sortBy = QStringLiteral("created");
    co_await reload();
}

} // namespace navro
