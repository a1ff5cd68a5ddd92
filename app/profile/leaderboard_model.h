#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace navro::profile {

// What the leaderboard shows: the selected period, the entries of its last answer and whether a
// load runs. An answer is applied only while its period is still the selected one.
class LeaderboardModel : public QObject
{
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<QList<QJsonObject>>(QString period)>;

    // Over ProfileApi::getLeaderboard unless a loader is given.
    explicit LeaderboardModel(Loader loader = {}, QObject *parent = nullptr);

    QString period() const { return m_period; }
    const QList<QJsonObject> &entries() const { return m_entries; }
    bool loading() const { return m_loading; }

    // Another period: select it, set loading and load. The selected one: nothing.
    void selectPeriod(const QString &period);
    // Set loading and load the selected period again.
    void refresh();
    // Loads the selected period; drops the answer when the period changed meanwhile.
    QCoro::Task<void> load();

    // "weekly", "monthly", "all_time".
    static QStringList periods();
    // "Weekly", "Monthly", "All-time".
    static QString periodLabel(const QString &period);
    // "No one on the board yet" for all time, else "No XP earned this <label> yet".
    static QString emptyTitle(const QString &period);

signals:
    void changed();

private:
    Loader m_loader;
    QString m_period = QStringLiteral("weekly");
    QList<QJsonObject> m_entries;
    bool m_loading = true;
};

} // namespace navro::profile
