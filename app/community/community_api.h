#pragma once

#include "app/core/records/community_post.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <functional>

namespace navro {
class ContentApi;
}

namespace navro::community {

// The community's own service calls beside ContentApi's feed list: reactions of any item, the
// report of a post, reading and deleting one post. Every call goes through the one request
// builder and exchange helper with a deadline for the whole exchange. Failures raise MessageError
// ("Network error: " + the inner failure's text form) unless noted.
class CommunityApi
{
public:
    static constexpr std::chrono::milliseconds requestDeadline {10000};
    static constexpr std::chrono::milliseconds reactDeadline {30000};
    static constexpr std::chrono::milliseconds reportDeadline {15000};
    static constexpr int reactAttempts = 3;
    using BaseUrl = std::function<QString()>;

    // `content` gives the stored-token rule; `baseUrl` (default AppEnv::baseUrl) is read afresh
    // for every request.
    explicit CommunityApi(ContentApi &content, BaseUrl baseUrl = {});

    // GET /like/{id}: the reaction answer (data object).
    QCoro::Task<QJsonObject> getReaction(qint64 itemId, QString token);
    // POST /like/{id} {"reaction": kind}: the state after the toggle. Only failures that surely
    // did not reach the service (no connection) are tried again, up to 3 attempts 2 s apart; a
    // refusal by the service is not; after a time-out or a broken answer the state is read again
    // with getReaction instead of sending the toggle twice. The final failure reads "Failed to
    // update reaction after N attempts: " + the last failure's text form.
    QCoro::Task<QJsonObject> react(qint64 itemId, QString kind, QString token);
    // POST /community/posts/{id}/report: true when accepted (200 and success true or the number
    // code 200). Never fails.
    QCoro::Task<bool> reportCommunityPost(
        qint64 postId, QString reason, QString details, QString token);
    // GET /community/posts/{id} with the stored token: the post.
    QCoro::Task<CommunityPost> getCommunityPost(qint64 postId);
    // DELETE /community/posts/{id}: 200 or 204 is deleted; else "Failed to delete post: " +
    // status.
    QCoro::Task<void> deleteCommunityPost(qint64 postId, QString token);

    // Tests: the wait between attempts (default 2 s).
    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }

private:
    QString base() const;
    QCoro::Task<QJsonObject> reactOnce(qint64 itemId, QString kind, QString token);

    ContentApi &m_content;
    BaseUrl m_baseUrl;
    std::chrono::milliseconds m_retryDelay {2000};
};

} // namespace navro::community
