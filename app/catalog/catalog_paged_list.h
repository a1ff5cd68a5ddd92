#pragma once

#include "app/core/records/message_error.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <exception>
#include <optional>

namespace navro {

// One fetched page of a paged catalog list.
template<typename Item> struct CatalogListPage
{
    QList<Item> items;
    bool hasNext = false;
};

// The paging both catalog grids share (the browse catalog and the manga library): reload replaces
// the items with page 1 (the old items stay on screen until it arrives), loadMore appends the next
// page without repeated ids and only when no load runs and more is known to exist. Every reload
// starts a new generation: answers of superseded requests are dropped, and isLoading follows the
// newest reload only. A failed reload sets the error flag and text; a failed load-more is silent
// (the next scroll near the end tries again).
//
// A list says how a page is fetched (requestPage) and, when it filters or orders on the client,
// how the kept items are arranged (arrange). Item needs an `id`.
template<typename Item> class CatalogPagedList : public ui::ChangeNotifier
{
public:
    using Page = CatalogListPage<Item>;
    using ui::ChangeNotifier::ChangeNotifier;

    const QList<Item> &items() const { return m_items; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    bool hasError() const { return m_error; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    int page() const { return m_page; }

    QCoro::Task<void> reload()
    {
        QPointer<ui::ChangeNotifier> self(this);
        const quint64 generation = ++m_generation;
        m_page = 1;
        m_hasMore = true;
        m_loading = true;
        m_error = false;
        m_errorMessage.reset();
        notifyListeners();
        std::optional<Page> fetched;
        std::optional<QString> failure;
        try {
            fetched = co_await requestPage(1);
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        if (!self || isDisposed() || generation != m_generation)
            co_return; // superseded: the newer reload owns the list and the flags
        if (fetched) {
            m_hasMore = fetched->hasNext && !fetched->items.isEmpty();
            m_items = arrange(std::move(fetched->items));
            m_page = 1;
        } else {
            m_error = true;
            m_errorMessage = failure;
        }
        m_loading = false;
        notifyListeners();
    }

    QCoro::Task<void> loadMore()
    {
        if (m_loadingMore || m_loading || !m_hasMore)
            co_return;
        QPointer<ui::ChangeNotifier> self(this);
        const quint64 generation = m_generation;
        m_loadingMore = true;
        notifyListeners();
        std::optional<Page> fetched;
        try {
            fetched = co_await requestPage(m_page + 1);
        } catch (const std::exception &) {
            // Silent: the next scroll near the end tries again.
        }
        if (!self || isDisposed())
            co_return;
        if (fetched && generation == m_generation) {
            QSet<qint64> known;
            for (const Item &item : std::as_const(m_items))
                known.insert(item.id);
            QList<Item> merged = m_items;
            for (const Item &item : std::as_const(fetched->items))
                if (!known.contains(item.id)) {
                    known.insert(item.id);
                    merged.append(item);
                }
            m_items = arrange(std::move(merged));
            m_page += 1;
            m_hasMore = fetched->hasNext && !fetched->items.isEmpty();
        }
        m_loadingMore = false;
        notifyListeners();
    }

protected:
    // The page at `page` (from 1) with the list's current filters; throws on failure.
    virtual QCoro::Task<Page> requestPage(int page) = 0;
    // The items as the list keeps them; unchanged unless the list filters or orders itself.
    virtual QList<Item> arrange(QList<Item> items) const { return items; }

private:
    QList<Item> m_items;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    bool m_error = false;
    std::optional<QString> m_errorMessage;
    int m_page = 1;
    quint64 m_generation = 0;
};

} // namespace navro
