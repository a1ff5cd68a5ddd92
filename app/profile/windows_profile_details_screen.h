#pragma once

#include "app/core/records/follow_summary.h"
#include "app/core/records/user.h"
#include "app/profile/activity_stats.h"
#include "app/profile/profile_body.h"
#include "app/profile/profile_screen_links.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace navro {
class AuthSession;
}

namespace navro::profile {

// The signed-in user's own profile: the session's user with its activity figures (cached five
// minutes), the first followers, and a fresh copy of the profile put back into the session.
class WindowsProfileDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    WindowsProfileDetailsScreen(
        AuthSession &session, ProfileScreenLinks links, QWidget *parent = nullptr);

    bool statsLoading() const { return m_statsLoading; }
    const std::optional<QString> &statsError() const { return m_statsError; }
    const ActivityStats &stats() const { return m_stats; }

    QCoro::Task<void> refresh(bool force = false);
    QCoro::Task<void> loadStats(bool force);
    QCoro::Task<void> loadFollowersPreview();
    QCoro::Task<void> reloadProfile();
    QCoro::Task<void> editProfile();
    void applyEditedUser(const User &user);
    // The profile body while a user is signed in (tests).
    ProfileBody *body() const { return m_body; }
    QWidget *header() const { return m_header; }

private:
    void onSessionChanged();
    ProfileBody::Input bodyInput();
    void rebuild();

    QPointer<AuthSession> m_session;
    ProfileScreenLinks m_links;
    bool m_signedIn = false;
    bool m_statsLoading = true;
    std::optional<QString> m_statsError;
    ActivityStats m_stats;
    QList<FollowSummary> m_followersPreview;
    std::shared_ptr<bool> m_bioExpanded = std::make_shared<bool>(false);
    QWidget *m_header = nullptr;
    QWidget *m_content = nullptr;
    QPointer<ProfileBody> m_body;
    QPointer<QWidget> m_signedOutPrompt;
};

} // namespace navro::profile
