/*
 * Loads a list page by page through a fetch function and keeps the items free of duplicate keys.
 * refresh() starts again at page 1 and loadMore() appends the next page. Both remember the
 * generation before they wait and touch the members afterwards only if it is unchanged, so a late
 * answer cannot overwrite newer state. readPageInfo() is separate: it turns a service answer into
 * the PageResult that a fetch function has to deliver.
 */
#include "app/ui/paged_list_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <exception>
#include <stdexcept>

namespace navro::ui {

PagedListController::PagedListController(
    Fetch fetch, KeyOf keyOf, double loadMoreThreshold, QObject *parent)
    : ChangeNotifier(parent)
    , m_fetch(std::move(fetch))
    , m_keyOf(std::move(keyOf))
    , m_threshold(loadMoreThreshold)
{ }

PagedListController::~PagedListController()
{
    dispose();
}

void PagedListController::dispose()
{
    if (isDisposed())
        return;
    ++m_generation; // answers still in flight are dropped
    ChangeNotifier::dispose();
}

QString PagedListController::messageOf(const std::exception &e)
{
    return QString::fromUtf8(e.what()).remove(QStringLiteral("Exception: "));
}

QString PagedListController::keyText(const QVariant &key)
{
    // Keys are compared by value: numbers and texts by their text form, maps and lists as JSON.
    if (key.typeId() == QMetaType::QVariantMap || key.typeId() == QMetaType::QVariantList)
        return QString::fromUtf8(QJsonDocument::fromVariant(key).toJson(QJsonDocument::Compact));
    // The type id keeps values of different kinds apart when their texts are equal; appendUnique()
    // replaces this text for whole numbers.
    return QString::number(key.typeId()) + QLatin1Char(':') + key.toString();
}

void PagedListController::appendUnique(const QVariantList &items)
{
    for (const QVariant &item : items) {
        // Without a key function the item itself is the key.
        const QVariant key = m_keyOf ? m_keyOf(item) : item;
        QString text = keyText(key);
        // Integers and their text forms name the same id.
        bool isNumber = false;
        const qint64 n = key.toLongLong(&isNumber);
        // The number 42 and the text "42" both become "n:42". Doubles stay out because the
        // conversion rounds: 1.5 would otherwise count as id 2.
        if (isNumber && key.typeId() != QMetaType::Double)
            text = QStringLiteral("n:") + QString::number(n);
        if (m_keys.contains(text))
            continue;
        m_keys.insert(text);
        m_items.append(item);
    }
}

bool PagedListController::removeKey(const QVariant &key)
{
    for (int row = 0; row < m_items.size(); ++row) {
        const QVariant k = m_keyOf ? m_keyOf(m_items[row]) : m_items[row];
        // The text comparison lets the number 42 remove an item whose key is the text "42". Only
        // the first match goes.
        if (k == key || k.toString() == key.toString()) {
            m_items.removeAt(row);
            // The key set is rebuilt from the items that stay, so the removed key is free and the
            // item can be added again by a later page.
            m_keys.clear();
            const QVariantList kept = m_items;
            m_items.clear();
            appendUnique(kept);
            emit itemRemoved(row);
            notifyListeners();
            return true;
        }
    }
    return false;
}

int PagedListController::removeWhere(const std::function<bool(const QVariant &item)> &test)
{
    QList<int> removed;
    for (int row = 0; row < m_items.size(); ++row) {
        if (test(m_items[row]))
            removed.append(row);
    }
    if (removed.isEmpty()) {
        // Listeners are told even when nothing matched.
        notifyListeners();
        return 0;
    }
    // Rows go from the last, so that each announced row is still where the views have it.
    for (auto it = removed.crbegin(); it != removed.crend(); ++it) {
        // Each item leaves just before its signal, so the item count is right in every handler. If
        // rows 1 and 3 match, row 3 is announced first, then row 1.
        m_items.removeAt(*it);
        emit itemRemoved(*it);
    }
    const QVariantList kept = m_items;
    m_items.clear();
    m_keys.clear();
    appendUnique(kept);
    notifyListeners();
    return int(removed.size());
}

QCoro::Task<void> PagedListController::refresh()
{
    if (isDisposed())
        co_return;
    // The new number makes every request in flight stale. A superseded loadMore() returns without
    // clearing its own flag, so the flag is cleared here.
    const quint64 g = ++m_generation;
    m_refreshing = true;
    m_error.reset();
    m_loadingMore = false;
    notifyListeners();

    // The controller may be destroyed during the wait, so no member may be touched until this
    // pointer has been checked.
    QPointer<PagedListController> self(this);
    PageResult result;
    std::optional<QString> failure;
    try {
        result = co_await m_fetch(1, pageSize);
    } catch (const std::exception &e) {
        // The failure is only noted here and applied after the generation check, so an outdated
        // request cannot show its error.
        failure = messageOf(e);
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    if (!self || self->m_generation != g || self->isDisposed())
        co_return;
    if (failure) {
        m_error = failure;
        m_refreshing = false;
        notifyListeners();
        co_return;
    }
    m_items.clear();
    m_keys.clear();
    appendUnique(result.items);
    m_page = 1;
    // An empty page ends the paging even if the service claims more, otherwise scrolling could
    // keep asking for empty pages.
    m_hasMore = result.hasMore && !result.items.isEmpty();
    m_refreshing = false;
    // The reset must be announced separately: if 40 items replace 40 others, PagedListModel sees
    // no change of count in changed() alone.
    emit itemsReset();
    notifyListeners();
}

QCoro::Task<void> PagedListController::loadMore()
{
    if (isDisposed() || !canLoadMore())
        co_return;
    // The generation is read but not raised, so loading more never supersedes a refresh.
    const quint64 g = m_generation;
    m_loadingMore = true;
    notifyListeners();

    QPointer<PagedListController> self(this);
    PageResult result;
    bool failed = false;
    try {
        // The page number moves on only after success.
        result = co_await m_fetch(m_page + 1, pageSize);
    } catch (...) {
        failed = true;
    }
    if (!self || self->m_generation != g || self->isDisposed())
        co_return;
    if (failed) {
        // Clearing this flag makes canLoadMore() false, so scrolling does not repeat the failed
        // request. The error text is left alone.
        m_hasMore = false;
        m_loadingMore = false;
        notifyListeners();
        co_return;
    }
    appendUnique(result.items);
    m_page += 1;
    // This looks at the items received, not at those added, so a page made up of duplicates does
    // not end the paging.
    m_hasMore = result.hasMore && !result.items.isEmpty();
    m_loadingMore = false;
    notifyListeners();
}

namespace {

// A paging flag: its boolean, or none when absent or null; another kind fails the page.
std::optional<bool> pagingFlag(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isBool()) {
        const QString shown = value.isString()
            ? QStringLiteral("text")
            : (value.isDouble() ? QStringLiteral("number") : QStringLiteral("list or object"));
        throw std::runtime_error(QStringLiteral("Invalid paging flag \"%1\": expected a boolean, "
                                                "got a %2")
                                     .arg(QLatin1String(key), shown)
                                     .toStdString());
    }
    return value.toBool();
}

} // namespace

PageResult readPageInfo(int limit, const QStringList &listKeys, const QJsonObject &answer)
{
    PageResult page;
    for (const QString &key : listKeys) {
        const QJsonValue value = answer.value(key);
        if (value.isArray()) {
            for (const QJsonValue &element : value.toArray())
                page.items.append(QVariant::fromValue(element));
            // The first list found wins even if it is empty; values of another kind under a key
            // are passed over.
            break;
        }
    }
    std::optional<bool> hasMore;
    const QJsonValue pagination = answer.value(QLatin1String("pagination"));
    if (pagination.isObject()) {
        const QJsonObject p = pagination.toObject();
        for (const char *key : {"hasNext", "has_more", "hasNextPage"}) {
            // The flags are all read even after one has been found, so a malformed later flag
            // still fails the page.
            const std::optional<bool> flag = pagingFlag(p, key);
            if (!hasMore)
                hasMore = flag;
        }
    }
    for (const char *key : {"hasNext", "has_more", "has_next"}) {
        const std::optional<bool> flag = pagingFlag(answer, key);
        if (!hasMore)
            hasMore = flag;
    }
    // With no flag and a limit of 40, 40 items mean more pages and 39 mean the end.
    page.hasMore = hasMore.value_or(page.items.size() >= limit);
    return page;
}

} // namespace navro::ui
