#pragma once

#include "app/core/records/user.h"
#include "app/profile/activity_stats.h"
#include "app/profile/xp_badges.h"
#include "app/profile/xp_history_page.h"
#include "app/profile/xp_summary.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <optional>

namespace navro {
class AuthSession;
}

namespace navro::profile {

// The service calls of the profile area: experience, leaderboard, profiles by id, activity
// figures and the profile save. The experience calls and the save go through the session's
// bearer client; the others are direct calls with a 10 s deadline for the whole exchange.
class ProfileApi
{
public:
    static constexpr std::chrono::milliseconds requestDeadline {10000};

    explicit ProfileApi(AuthSession *session);

    // GET /user/xp/summary. Raises ApiException for a status other than 200.
    QCoro::Task<XpSummary> getXpSummary();
    // GET /user/xp/badges. Raises like getXpSummary.
    QCoro::Task<XpBadges> getXpBadges();
    // GET /user/xp/history?page&limit=20&period. An ApiException gives the empty page; other
    // failures raise.
    QCoro::Task<XpHistoryPage> getXpHistory(QString period, int page = 1);

    // The PUT (no image) or multipart POST (with the image file) of /auth/profile; the answer's
    // `data`. Raises MessageError "Failed to update user profile: ...".
    QCoro::Task<QJsonObject> saveProfile(QVariantMap fields, std::optional<QString> imagePath);

    // The profile of a user: the given token, else the stored unexpired one, else none. Raises
    // MessageError "Failed to load user profile: ..." ("User not found" for 404).
    QCoro::Task<User> getUserProfile(qint64 userId, QString token = {});

    // GET /user/activity-stats with the token. 404 gives zeros; anything else but a 200 with
    // `success` raises (a failure is not a figure).
    static QCoro::Task<ActivityStats> fetchOwnActivityStats(QString accessToken);
    // GET /user/profile/{id}/activity-stats without a token; read as fetchOwnActivityStats.
    static QCoro::Task<ActivityStats> getUserActivityStats(qint64 userId);
    // GET /user/leaderboard/full-leaderboard?period: a list, `data` of a successful envelope, or
    // `leaderboard` (an empty list when the member is no list). Another status raises
    // MessageError "HTTP <code>: <reason>"; transport failures and a body that is not JSON raise
    // as they come.
    static QCoro::Task<QList<QJsonObject>> getLeaderboard(QString period);

    // The figures of a profile-figures answer (shared by both figure calls).
    static ActivityStats readActivityStats(
        int statusCode, const QByteArray &body, const QString &reasonPhrase = {});
    // The entries of a leaderboard answer body; raises FormatError when it is not JSON.
    static QList<QJsonObject> readLeaderboard(const QByteArray &body);

private:
    QPointer<AuthSession> m_session;
};

} // namespace navro::profile
