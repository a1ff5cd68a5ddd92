#include "app/manga/manga_browse_controller.h"

#include "app/catalog/content_api.h"
#include "app/core/records/message_error.h"

#include <QPointer>
#include <QSet>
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
    : ui::ChangeNotifier(parent)
    , m_api(api)
{ }

bool MangaBrowseController::isStatusLabel(const QString &label)
{
    return statusLabels.contains(label);
}

bool MangaBrowseController::isGenreLabel(const QString &label)
{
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
    return QStringLiteral("created");
}

bool MangaBrowseController::compareForLabel(const QString &label, const Manga &a, const Manga &b)
{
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
    MangaListPage result = co_await m_api.listMangas(limit, page, m_sortBy);
    const QJsonValue hasNext = result.pagination.value(QLatin1String("hasNext"));
    const bool next = hasNext.isBool() ? hasNext.toBool() : result.mangas.size() > 23;
    co_return MangaCatalogPage {std::move(result.mangas), next};
}

QCoro::Task<MangaCatalogPage> MangaBrowseController::fetchPageWithFallback(int page)
{
    QPointer<MangaBrowseController> self(this);
    try {
        co_return co_await fetchPage(page);
    } catch (const std::exception &) {
        if (!self || m_localSort || isStatusLabel(m_filterLabel))
            throw;
    }
    // The service refused the sort: ask "created" once and order on the client from now on.
    m_localSort = true;
    m_sortBy = QStringLiteral("created");
    co_return co_await fetchPage(page);
}

QCoro::Task<void> MangaBrowseController::reload()
{
    QPointer<MangaBrowseController> self(this);
    const quint64 generation = ++m_generation;
    m_page = 1;
    m_hasMore = true;
    m_loading = true;
    m_error = false;
    m_errorMessage.reset();
    notifyListeners();
    std::optional<MangaCatalogPage> fetched;
    std::optional<QString> failure;
    try {
        fetched = co_await fetchPageWithFallback(1);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self || self->isDisposed() || generation != m_generation)
        co_return; // superseded: the newer reload owns the list and the flags
    if (fetched) {
        m_hasMore = fetched->hasNext && !fetched->items.isEmpty();
        m_items = visibleItems(std::move(fetched->items));
        m_page = 1;
        m_error = false;
        m_errorMessage.reset();
    } else {
        m_error = true;
        m_errorMessage = failure;
    }
    m_loading = false;
    notifyListeners();
}

QCoro::Task<void> MangaBrowseController::loadMore()
{
    if (m_loadingMore || m_loading || !m_hasMore)
        co_return;
    QPointer<MangaBrowseController> self(this);
    const quint64 generation = m_generation;
    m_loadingMore = true;
    notifyListeners();
    std::optional<MangaCatalogPage> fetched;
    try {
        fetched = co_await fetchPageWithFallback(m_page + 1);
    } catch (const std::exception &) {
        // Silent.
    }
    if (!self || self->isDisposed())
        co_return;
    if (fetched && generation == m_generation) {
        QSet<qint64> known;
        for (const Manga &manga : std::as_const(m_items))
            known.insert(manga.id);
        QList<Manga> merged = m_items;
        for (const Manga &manga : std::as_const(fetched->items))
            if (!known.contains(manga.id)) {
                known.insert(manga.id);
                merged.append(manga);
            }
        m_items = visibleItems(std::move(merged));
        m_page += 1;
        m_hasMore = fetched->hasNext && !fetched->items.isEmpty();
    }
    m_loadingMore = false;
    notifyListeners();
}

QCoro::Task<void> MangaBrowseController::setFilter(QString label)
{
    if (label == m_filterLabel)
        co_return;
    m_filterLabel = label;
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
