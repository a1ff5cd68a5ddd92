#pragma once

#include "app/core/records/follow_summary.h"
#include "app/core/records/user.h"
#include "app/profile/activity_stats.h"
#include "app/profile/profile_body.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace navro {
class AuthSession;
struct FollowChange;
struct FollowCounts;
} // namespace navro

namespace navro::profile {

// Any user's profile by id: loaded from the service, with missing follow data completed and the
// counters kept in step with follow changes anywhere in the application.
class UserProfileScreen : public QWidget
{
    Q_OBJECT
public:
    UserProfileScreen(AuthSession *session, qint64 userId, QString displayName, QString username,
        QWidget *parent = nullptr);

    const std::optional<User> &profile() const { return m_profile; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    bool statsLoading() const { return m_statsLoading; }
    const std::optional<QString> &statsError() const { return m_statsError; }

    QCoro::Task<void> load();
    QCoro::Task<void> loadStats();
    QCoro::Task<void> loadFollowState(User loaded);

    // The title: the profile's display name, else the opened display name, else the opened
    // username, else "Profile".
    QString title() const;
    // The profile body while a profile shows (tests).
    ProfileBody *body() const { return m_body; }

private:
    enum class Shown { none, loading, error, unavailable, profile };

    void applyFollow(bool following, const FollowCounts &counts);
    void onFollowChange(const FollowChange &change);
    bool isOwn() const;
    ProfileBody::Input bodyInput();
    void rebuild();

    QPointer<AuthSession> m_session;
    qint64 m_userId;
    QString m_displayName;
    QString m_username;
    std::optional<User> m_profile;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_statsLoading = true;
    std::optional<QString> m_statsError;
    ActivityStats m_stats;
    QList<FollowSummary> m_followersPreview;
    std::shared_ptr<bool> m_bioExpanded = std::make_shared<bool>(false);
    QWidget *m_header = nullptr;
    QWidget *m_content = nullptr;
    QPointer<ProfileBody> m_body;
    Shown m_shown = Shown::none;
    std::optional<QString> m_shownError;
};

} // namespace navro::profile
