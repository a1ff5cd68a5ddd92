#pragma once

#include <QWidget>

namespace navro::profile {

class LeaderboardModel;

// The leaderboard panel: users ranked by the experience points of the chosen period (weekly,
// monthly, all time), at most `limit` rows; a row opens the user's profile. The community feed
// shows it beside its posts (limit 10) and as its Leaderboard tab (limit 100). It loads when it
// is created.
class LeaderboardScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LeaderboardScreen(int limit, QWidget *parent = nullptr);
    ~LeaderboardScreen() override;

    int limit() const { return m_limit; }
    LeaderboardModel &model() const { return *m_model; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    int m_limit;
    LeaderboardModel *m_model;
    QWidget *m_subtitle = nullptr;
    QWidget *m_refresh = nullptr;
    bool m_refocusRefresh = false;
    QWidget *m_selector = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace navro::profile
