#pragma once

#include "app/core/records/follow_summary.h"
#include "app/social/social_routes.h"
#include "app/ui/overlay_dialog.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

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
    ~FollowListScreen() override;

    FollowListState *state() const { return m_state; }
    PageHeaderBar *header() const { return m_header; }
    // The row widgets shown, in order (tests).
    QList<QWidget *> rows() const;
    // "Unfollow @user?" for a row of the viewer's own following list, as the kit's overlay
    // dialog; "Unfollow" unfollows.
    void confirmUnfollow(qint64 id);
    // The question open over the window, if any (tests).
    ui::OverlayDialog *question() const { return m_question; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the body shows; the body is built again only when this changes.
    struct BodyShape
    {
        enum class Kind { loading, error, empty, list };
        Kind kind = Kind::loading;
        QString error;
        QList<qint64> rows;
        std::optional<qint64> viewer;
        bool operator==(const BodyShape &) const = default;
    };

    BodyShape bodyShape() const;
    void rebuild();
    // The rows of the list; keepRows keeps the rows of people still listed as they are.
    void fillRows(bool keepRows);
    void unfollow(const FollowSummary &row);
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
    QWidget *m_moreSpinner = nullptr;
    BodyShape m_shape;
    std::optional<qint64> m_shownViewer;
    QPointer<ui::OverlayDialog> m_question;
};

// The route of a follow list for the shell's page navigator, over the shared follow controller's
// session and the registered social routes. `title` is "Followers" or "Following".
ui::Route *followListRoute(qint64 userId, const QString &title, bool showFollowers);

} // namespace navro
