/*
 * Loads and holds what the experience screen shows. A load fetches the summary, the badges and the
 * first history page in turn and publishes them together at the end, so the getters never mix two
 * loads. Each load takes a new generation number, and a coroutine that resumes under an older
 * number drops its result. Further pages are added through the same step that fills the first one.
 */
#include "app/profile/xp_screen_model.h"

#include "app/core/common/detached.h"
#include "app/core/common/log.h"
#include "app/core/net/api_exception.h"
#include "app/core/records/message_error.h"

#include <QPointer>

namespace navro::profile {

XpScreenModel::XpScreenModel(Calls calls, QObject *parent)
    : QObject(parent)
    , m_calls(std::move(calls))
{ }

QCoro::Task<void> XpScreenModel::load()
{
    // The coroutine can outlive the model, so after each await this pointer is checked before a
    // member is touched.
    QPointer<XpScreenModel> self(this);
    const quint64 generation = ++m_generation;
    const QString period = m_period;
    m_loading = true;
    m_historyLoading = true;
    m_error.reset();
    emit changed();

    XpSummary summary;
    XpBadges badges;
    XpHistoryPage page;
    try {
        summary = co_await m_calls.summary();
        if (!self)
            co_return;
        try {
            badges = co_await self->m_calls.badges();
        } catch (const std::exception &e) {
            log("WindowsXpScreen", QStringLiteral("getXpBadges error: ") + errorText(e));
            // Badges are optional on the screen: their failure is logged and the load goes on,
            // while a failed summary ends it with an error text.
            badges = XpBadges();
        }
        if (!self)
            co_return;
        try {
            page = co_await self->m_calls.history(period, 1);
        } catch (const std::exception &e) {
            log("WindowsXpScreen", QStringLiteral("getXpHistory error: ") + errorText(e));
            page = XpHistoryPage::empty();
        }
    } catch (const ApiException &e) {
        if (!self || self->m_generation != generation)
            co_return;
        const int status = e.statusCode().value_or(0);
        self->m_error = (status == 401 || status == 403)
            ? QStringLiteral("Sign in again to view your XP.")
            : QStringLiteral("Could not load your XP right now.");
        self->m_loading = false;
        self->m_historyLoading = false;
        emit self->changed();
        co_return;
    } catch (const std::exception &) {
        if (!self || self->m_generation != generation)
            co_return;
        self->m_error = QStringLiteral("Could not load your XP right now.");
        self->m_loading = false;
        self->m_historyLoading = false;
        emit self->changed();
        co_return;
    }
    if (!self || self->m_generation != generation)
        co_return;
    // The old content stays until this point, so a failed reload leaves the earlier summary and
    // badges in place.
    self->m_summary = summary;
    self->m_badges = badges;
    self->m_events.clear();
    self->m_eventIds.clear();
    self->m_pagesLoaded = 0;
    self->takePage(page);
    self->m_loading = false;
    self->m_historyLoading = false;
    emit self->changed();
}

QCoro::Task<void> XpScreenModel::loadMore()
{
    if (m_loadingMore || !m_hasMore)
        co_return;
    QPointer<XpScreenModel> self(this);
    const quint64 generation = m_generation;
    m_loadingMore = true;
    emit changed();
    std::optional<XpHistoryPage> page;
    try {
        page = co_await m_calls.history(m_period, m_pagesLoaded + 1);
    } catch (const std::exception &e) {
        log("WindowsXpScreen", QStringLiteral("getXpHistory error: ") + errorText(e));
    }
    if (!self)
        co_return;
    // A reload or period switch during the wait makes this page stale. It is dropped, but the
    // loading flag is still cleared below, or no later page could be fetched.
    if (page && self->m_generation == generation)
        self->takePage(*page);
    self->m_loadingMore = false;
    emit self->changed();
}

void XpScreenModel::takePage(const XpHistoryPage &page)
{
    ++m_pagesLoaded;
    for (const XpEvent &event : page.events) {
        if (event.id) {
            if (m_eventIds.contains(*event.id))
                continue;
            m_eventIds.insert(*event.id);
        }
        m_events.append(event);
    }
    // The count is the page's own size, before duplicates are skipped: 20 events with 3 already
    // shown still count as a full page.
    m_hasMore = page.hasMore && page.events.size() >= XpHistoryPage::pageSize;
}

void XpScreenModel::selectPeriod(const QString &period)
{
    if (period == m_period)
        return;
    m_period = period;
    m_events.clear();
    m_eventIds.clear();
    // Stops loadMore from asking for a next page of the new period before its first page is in.
    m_hasMore = false;
    m_historyLoading = true;
    emit changed();
    detached(load());
}

QString XpScreenModel::periodLabel(const QString &period)
{
    if (period == QLatin1String("weekly"))
        return QStringLiteral("Weekly");
    if (period == QLatin1String("monthly"))
        return QStringLiteral("Monthly");
    return QStringLiteral("All Time");
}

} // namespace navro::profile
