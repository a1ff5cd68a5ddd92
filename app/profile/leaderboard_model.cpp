/*
 * Fetches the leaderboard of one period at a time and tells listeners through changed().
 * selectPeriod() and refresh() set the loading flag, announce it and start load(), which stores
 * the entries or the error and announces again. The flag starts out true, so the creator has to
 * call load() once itself.
 */
#include "app/profile/leaderboard_model.h"

#include "app/core/common/detached.h"
#include "app/core/records/message_error.h"
#include "app/profile/profile_api.h"

#include <QPointer>

namespace navro::profile {

LeaderboardModel::LeaderboardModel(Loader loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader ? std::move(loader) : Loader(&ProfileApi::getLeaderboard))
{ }

void LeaderboardModel::selectPeriod(const QString &period)
{
    if (period == m_period)
        return;
    m_period = period;
    m_loading = true;
    emit changed();
    detached(load());
}

void LeaderboardModel::refresh()
{
    m_loading = true;
    emit changed();
    detached(load());
}

QCoro::Task<void> LeaderboardModel::load()
{
    // The model may be destroyed while the loader is awaited, so after that point it is reached
    // only through this pointer.
    QPointer<LeaderboardModel> self(this);
    const QString asked = m_period;
    QList<QJsonObject> entries;
    std::optional<QString> error;
    try {
        entries = co_await m_loader(asked);
    } catch (const MessageError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = errorText(e);
    }
    if (error && error->trimmed().isEmpty())
        error = QStringLiteral("Unknown error");
    // A dropped answer leaves m_loading set, because the load started by the newer selection will
    // clear it.
    if (!self || self->m_period != asked)
        co_return;
    self->m_entries = entries;
    self->m_error = error;
    self->m_loading = false;
    emit self->changed();
}

// The selector shows its chips in this order, and the loader receives these same strings.
QStringList LeaderboardModel::periods()
{
    return {QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral("all_time")};
}

QString LeaderboardModel::periodLabel(const QString &period)
{
    if (period == QLatin1String("monthly"))
        return QStringLiteral("Monthly");
    if (period == QLatin1String("all_time"))
        return QStringLiteral("All-time");
    return QStringLiteral("Weekly");
}

QString LeaderboardModel::emptyTitle(const QString &period)
{
    if (period == QLatin1String("all_time"))
        return QStringLiteral("No one on the board yet");
    return QStringLiteral("No XP earned this ") + periodLabel(period).toLower()
        + QStringLiteral(" yet");
}

} // namespace navro::profile
