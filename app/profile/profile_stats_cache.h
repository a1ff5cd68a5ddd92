#pragma once

#include "app/profile/activity_stats.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace navro::profile {

class PendingStats;

// Activity figures per user for five minutes, with one request in flight per user shared by
// every caller. A failed request is not kept: its callers see the failure and the next one asks
// again.
class ProfileStatsCache : public QObject
{
    Q_OBJECT
public:
    // Microseconds since some fixed point.
    using Clock = std::function<qint64()>;
    using Loader = std::function<QCoro::Task<ActivityStats>()>;

    static constexpr qint64 ttlMicros = 300000000;

    // The process-wide cache, created on first use.
    static ProfileStatsCache &shared();

    // Over the wall clock unless a clock is given (tests).
    explicit ProfileStatsCache(Clock clock = {}, QObject *parent = nullptr);
    ~ProfileStatsCache() override;

    // The stored figures of the user when they arrived less than five minutes ago.
    std::optional<ActivityStats> fresh(qint64 userId) const;
    // The fresh figures, else the request in flight for the user, else a new request with the
    // loader. Raises what the loader raised.
    QCoro::Task<ActivityStats> get(qint64 userId, Loader loader);
    // Forgets the stored figures of the user; a request in flight stays and is joined.
    void invalidate(qint64 userId);
    bool isInFlight(qint64 userId) const { return m_inFlight.contains(userId); }

private:
    QCoro::Task<void> fetch(qint64 userId, std::shared_ptr<PendingStats> pending, Loader loader);

    Clock m_clock;
    QHash<qint64, std::shared_ptr<PendingStats>> m_inFlight;
    QHash<qint64, ActivityStats> m_results;
    QHash<qint64, qint64> m_fetchedAt;
};

} // namespace navro::profile
