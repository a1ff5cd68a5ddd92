#include "app/ui/paged_list_controller.h"

#include <QJsonDocument>
#include <QPointer>
#include <exception>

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
    return QString::number(key.typeId()) + QLatin1Char(':') + key.toString();
}

void PagedListController::appendUnique(const QVariantList &items)
{
    for (const QVariant &item : items) {
        const QVariant key = m_keyOf ? m_keyOf(item) : item;
        QString text = keyText(key);
        // Integers and their text forms name the same id.
        bool isNumber = false;
        const qint64 n = key.toLongLong(&isNumber);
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
        if (k == key || k.toString() == key.toString()) {
            m_items.removeAt(row);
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

QCoro::Task<void> PagedListController::refresh()
{
    if (isDisposed())
        co_return;
    const quint64 g = ++m_generation;
    m_refreshing = true;
    m_error.reset();
    m_loadingMore = false;
    notifyListeners();

    QPointer<PagedListController> self(this);
    PageResult result;
    std::optional<QString> failure;
    try {
        result = co_await m_fetch(1, pageSize);
    } catch (const std::exception &e) {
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
    m_hasMore = result.hasMore && !result.items.isEmpty();
    m_refreshing = false;
    emit itemsReset();
    notifyListeners();
}

QCoro::Task<void> PagedListController::loadMore()
{
    if (isDisposed() || !canLoadMore())
        co_return;
    const quint64 g = m_generation;
    m_loadingMore = true;
    notifyListeners();

    QPointer<PagedListController> self(this);
    PageResult result;
    bool failed = false;
    try {
        result = co_await m_fetch(m_page + 1, pageSize);
    } catch (...) {
        failed = true;
    }
    if (!self || self->m_generation != g || self->isDisposed())
        co_return;
    if (failed) {
        m_hasMore = false;
        m_loadingMore = false;
        notifyListeners();
        co_return;
    }
    appendUnique(result.items);
    m_page += 1;
    m_hasMore = result.hasMore && !result.items.isEmpty();
    m_loadingMore = false;
    notifyListeners();
}

} // namespace navro::ui
