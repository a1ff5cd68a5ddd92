#pragma once

#include "app/community/community_api.h"
#include "app/community/community_context.h"
#include "app/core/records/community_post.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace navro {
class AuthSession;
class ContentApi;
struct TitleRoutes;
} // namespace navro

namespace navro::ui {
class StatusMessagePanel;
}

namespace navro::community {

class CommunityFeedController;
class FeedGridView;
class FeedSkeletonGrid;
class FeedTabs;
class SortChip;

// The community section page: "Community Feed" with the For You / Following / Leaderboard tabs,
// the search box, the sort chips and "CREATE POST", then the body the controller chooses (the
// loading skeleton, the leaderboard, the sign-in panel, the error or empty view, or the
// two-column grid of posts beside the top of the leaderboard). The shell keeps it alive while
// other sections are shown; showing it again reloads a feed whose cache entry went stale.
class CommunityFeedScreen : public QWidget
{
    Q_OBJECT
public:
    CommunityFeedScreen(ContentApi &content, AuthSession *session, const TitleRoutes &routes,
        QWidget *parent = nullptr);
    ~CommunityFeedScreen() override;

    CommunityFeedController &controller() const { return *m_controller; }
    CommunityContext &context() { return m_context; }
    FeedGridView *grid() const { return m_grid; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QLineEdit *searchField() const { return m_search; }
    FeedTabs *tabs() const { return m_tabs; }
    QWidget *currentBody() const;
    QWidget *signInPanel() const { return m_signInPanel; }
    ui::StatusMessagePanel *errorPanel() const { return m_errorPanel; }
    ui::StatusMessagePanel *emptyPanel() const { return m_emptyPanel; }

    void createPost();
    QCoro::Task<void> openPost(CommunityPost post);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildHeader();
    void rebuild();
    void showBody();
    void onScroll();
    void rebuildEmptyPanel();

    CommunityApi m_api;
    CommunityContext m_context;
    CommunityFeedController *m_controller;
    bool m_started = false;
    QWidget *m_header = nullptr;
    FeedTabs *m_tabs = nullptr;
    QWidget *m_searchBox = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clearSearch = nullptr;
    QWidget *m_sortRow = nullptr;
    QList<SortChip *> m_chips;
    QWidget *m_divider = nullptr;
    QStackedWidget *m_body = nullptr;
    FeedSkeletonGrid *m_skeleton = nullptr;
    QWidget *m_feedSkeleton = nullptr; // made at the first later load
    QWidget *m_leaderboardPage = nullptr;
    QWidget *m_feedPage = nullptr;
    QStackedWidget *m_feedArea = nullptr;
    QWidget *m_signInPanel = nullptr;
    ui::StatusMessagePanel *m_errorPanel = nullptr;
    ui::StatusMessagePanel *m_emptyPanel = nullptr;
    QString m_emptyKey;
    QWidget *m_gridPage = nullptr;
    QScrollArea *m_scroll = nullptr;
    // The list the grid shows: its feed and its first post. Another list starts at the top.
    QString m_shownFeed;
    std::optional<qint64> m_shownFirstPost;
    FeedGridView *m_grid = nullptr;
    QWidget *m_progressBar = nullptr;
};

} // namespace navro::community
