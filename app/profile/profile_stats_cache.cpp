/*
 * Keeps fetched figures per user for a limited time and lets simultaneous callers share one
 * request. get() answers from the store if it can, else joins or starts a fetch and waits on its
 * PendingStats. fetch() fills that object, stores a success in the cache and wakes the waiters,
 * who each read the result or rethrow the error from it.
 */
#include "app/profile/profile_stats_cache.h"

#include "app/core/common/detached.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QPointer>

namespace navro::profile {

// One request in flight: its outcome, and a signal for the callers that wait on it.
class PendingStats : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    ActivityStats result;
    std::exception_ptr error;

    void finish()
    {
        done = true;
        emit finished();
    }

signals:
    void finished();
};

ProfileStatsCache &ProfileStatsCache::shared()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static ProfileStatsCache *cache = new ProfileStatsCache;
    return *cache;
}

ProfileStatsCache::ProfileStatsCache(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock)
                    : Clock([] { return QDateTime::currentMSecsSinceEpoch() * 1000; }))
{ }

ProfileStatsCache::~ProfileStatsCache() = default;

std::optional<ActivityStats> ProfileStatsCache::fresh(qint64 userId) const
{
    const auto at = m_fetchedAt.constFind(userId);
    // The age counts from the arrival of the result. At 299999999 microseconds it is still fresh,
    // at exactly 300000000 it is not.
    if (at == m_fetchedAt.constEnd() || m_clock() - *at >= ttlMicros)
        return std::nullopt;
    return m_results.value(userId);
}

QCoro::Task<ActivityStats> ProfileStatsCache::get(qint64 userId, Loader loader)
{
    if (const auto stored = fresh(userId))
        co_return *stored;
    std::shared_ptr<PendingStats> pending = m_inFlight.value(userId);
    if (!pending) {
        pending = std::make_shared<PendingStats>();
        m_inFlight.insert(userId, pending);
        detached(fetch(userId, pending, std::move(loader)));
    }
    // A loader that finishes without suspending has already emitted finished() here, and waiting
    // for the signal then would never end.
    if (!pending->done)
        co_await qCoro(pending.get(), &PendingStats::finished);
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return pending->result;
}

QCoro::Task<void> ProfileStatsCache::fetch(
    qint64 userId, std::shared_ptr<PendingStats> pending, Loader loader)
{
    // The cache may be destroyed while the loader runs; the shared PendingStats still carries the
    // outcome to the waiters.
    QPointer<ProfileStatsCache> self(this);
    try {
        pending->result = co_await loader();
        if (self) {
            self->m_results.insert(userId, pending->result);
            self->m_fetchedAt.insert(userId, self->m_clock());
        }
    } catch (...) {
        pending->error = std::current_exception();
    }
    // Removed before finish() wakes anyone, so a caller that retries after a failure starts a new
    // request instead of joining the failed one.
    if (self && self->m_inFlight.value(userId) == pending)
        self->m_inFlight.remove(userId);
    pending->finish();
}

void ProfileStatsCache::invalidate(qint64 userId)
{
    m_results.remove(userId);
    m_fetchedAt.remove(userId);
}

} // namespace navro::profile

#include "profile_stats_cache.moc"
