#pragma once

#include "app/social/social_routes.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace navro {

class AuthSession;
class FollowListState;
class PageHeaderBar;

// The followers of a person, or the accounts the person follows: the page header (the title, the
// total once loaded, "Refresh"), then a spinner, the error view ("Could not load <title>"), the
// empty panel, or the rows (at most 720 wide) with a spinner row while more load; scrolling
// within 400 px of the end loads more. Each row opens the person's profile. Its trailing control
// is the viewer's own follow button for that person (none on the viewer's own row), or, on the
// viewer's own following list, "Unfollow" after a confirmation.
class FollowListScreen : public QWidget
{
    Q_OBJECT
public:
    FollowListScreen(qint64 userId, const QString &title, bool showFollowers, AuthSession *session,
        SocialRoutes routes, QWidget *parent = nullptr);

    FollowListState *state() const { return m_state; }
    PageHeaderBar *header() const { return m_header; }
    // The row widgets shown, in order (tests).
    QList<QWidget *> rows() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void confirmUnfollow(qint64 id);
    void onScrolled();

    FollowListState *m_state;
    QPointer<AuthSession> m_session;
    SocialRoutes m_routes;
    PageHeaderBar *m_header;
    QWidget *m_bodyHost;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listColumn = nullptr;
};

// The route of a follow list for the shell's page navigator, over the shared follow controller's
// session and the registered social routes. `title` is "Followers" or "Following".
ui::Route *followListRoute(qint64 userId, const QString &title, bool showFollowers);

} // namespace navro
