#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace navro::profile {

// What the leaderboard shows: the selected period, the entries of its last answer (or why it
// failed) and whether a load runs. An answer is applied only while its period is still the
// selected one. A failed load empties the list and keeps its error text, so that the screen
// shows the failure instead of an empty board.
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
    // The failure of the last load, none after a load that worked.
    const std::optional<QString> &error() const { return m_error; }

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
    std::optional<QString> m_error;
    bool m_loading = true;
};

} // namespace navro::profile
