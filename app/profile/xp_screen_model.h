#pragma once

#include "app/profile/xp_badges.h"
#include "app/profile/xp_history_page.h"
#include "app/profile/xp_summary.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace navro::profile {

// The experience screen's data: summary, badges and the history of the chosen period, its
// paging and the period switch. Only the newest load is applied.
class XpScreenModel : public QObject
{
    Q_OBJECT
public:
    struct Calls
    {
        std::function<QCoro::Task<XpSummary>()> summary;
        std::function<QCoro::Task<XpBadges>()> badges;
        std::function<QCoro::Task<XpHistoryPage>(QString period, int page)> history;
    };

    explicit XpScreenModel(Calls calls, QObject *parent = nullptr);

    const std::optional<XpSummary> &summary() const { return m_summary; }
    const std::optional<XpBadges> &badges() const { return m_badges; }
    const QList<XpEvent> &events() const { return m_events; }
    bool loading() const { return m_loading; }
    bool historyLoading() const { return m_historyLoading; }
    bool loadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    const std::optional<QString> &error() const { return m_error; }
    QString period() const { return m_period; }

    // Summary, then badges (a failure gives none), then the first history page (a failure gives
    // the empty page).
    QCoro::Task<void> load();
    // The next history page, while more exist and none is loading. Events already shown are not
    // added again; a page shorter than a full page ends the history.
    QCoro::Task<void> loadMore();
    // Another period reloads the whole screen; the chosen one does nothing.
    void selectPeriod(const QString &period);

    // "Weekly", "Monthly", "All Time".
    static QString periodLabel(const QString &period);

signals:
    void changed();

private:
    // Appends the page's events that are not shown yet; sets hasMore.
    void takePage(const XpHistoryPage &page);

    Calls m_calls;
    std::optional<XpSummary> m_summary;
    std::optional<XpBadges> m_badges;
    QList<XpEvent> m_events;
    QSet<qint64> m_eventIds;
    int m_pagesLoaded = 0;
    bool m_loading = true;
    bool m_historyLoading = true;
    bool m_loadingMore = false;
    bool m_hasMore = false;
    std::optional<QString> m_error;
    QString m_period = QStringLiteral("all_time");
    quint64 m_generation = 0;
};

} // namespace navro::profile
