#pragma once

#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace navro::ui {

// One loaded page: its items and whether the service says more pages exist.
struct PageResult
{
    QVariantList items;
    bool hasMore = false;
};

// Generic page-by-page loading of a long server list (page size 40, pages from 1). A refresh
// supersedes everything in flight: answers of older requests are dropped by a generation check
// after every wait; items whose key is already shown are dropped. A failed refresh keeps the old
// items and reports its message (without "Exception: "); a failed load-more silently stops paging
// until the next refresh. Notifies (changed()) on every state change; nothing after dispose().
class PagedListController : public ChangeNotifier
{
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<PageResult>(int page, int pageSize)>;
    using KeyOf = std::function<QVariant(const QVariant &item)>;

    static constexpr int pageSize = 40;

    PagedListController(
        Fetch fetch, KeyOf keyOf, double loadMoreThreshold, QObject *parent = nullptr);
    ~PagedListController() override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    void appendUnique(const QVariantList &items);
    // Removes the item with this key; returns whether one was removed.
    bool removeKey(const QVariant &key);
    // Removes every item that passes the test (and its key), then notifies; the page, the
    // has-more flag and the requests in flight stay as they are. Returns how many went.
    int removeWhere(const std::function<bool(const QVariant &item)> &test);
    void dispose() override;

    const QVariantList &items() const { return m_items; }
    int itemCount() const { return int(m_items.size()); }
    bool refreshing() const { return m_refreshing; }
    bool loadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    std::optional<QString> error() const { return m_error; }
    int page() const { return m_page; }
    quint64 generation() const { return m_generation; }
    double loadMoreThreshold() const { return m_threshold; }
    // Whether load-more would run now.
    bool canLoadMore() const { return !m_refreshing && !m_loadingMore && m_hasMore; }

signals:
    // The items were replaced (emitted before changed()).
    void itemsReset();
    void itemRemoved(int row);

private:
    static QString messageOf(const std::exception &e);
    static QString keyText(const QVariant &key);

    Fetch m_fetch;
    KeyOf m_keyOf;
    double m_threshold;
    QVariantList m_items;
    QSet<QString> m_keys;
    int m_page = 1;
    bool m_refreshing = false;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    std::optional<QString> m_error;
    quint64 m_generation = 0;
};

// One page of a paged service list from the answer's data object: the items are the first value
// under one of `listKeys` (in that order) that is a list (each item a QJsonValue), else none; has
// more is the first paging flag present of pagination.hasNext, pagination.has_more,
// pagination.hasNextPage (when `pagination` is an object), then hasNext, has_more, has_next; with
// none, whether the page is full (at least `limit` items). A flag that is present but neither a
// boolean nor null fails the page (std::runtime_error).
PageResult readPageInfo(int limit, const QStringList &listKeys, const QJsonObject &answer);

} // namespace navro::ui
