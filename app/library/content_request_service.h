#pragma once

#include "app/core/auth/auth_session.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>

namespace navro {

// A plain object over the session it was made from; the composition root makes a new one on
// every change of the session. The request calls are added by the library area.
class ContentRequestService
{
public:
    explicit ContentRequestService(AuthSession *session)
        : m_session(session)
    { }

    AuthSession *session() const { return m_session; }

private:
    QPointer<AuthSession> m_session;

    // Feedback: the user's own bug reports and feature ideas, and the forms that send new ones.
    // Direct calls under the base URL's /request/ with the bearer token when one is held (over
    // https only) and 15 s for the whole exchange; none of them fails to its caller.
public:
    static constexpr int feedbackTimeoutMs = 15000;
    // GET /request/my_submissions: data.submissions (else a top-level submissions) of a 200
    // answer; an empty list for anything else, and when an element is not an object.
    QCoro::Task<QList<QJsonObject>> fetchMySubmissions();
    // POST /request/request_feature {title, description}: true when the service accepted it (a
    // 200 or 201 answer whose success is true or whose code is 200).
    QCoro::Task<bool> submitFeatureIdea(QString title, QString description);
    // POST /request/report_bug {title, description, priority}, accepted as above.
    QCoro::Task<bool> submitBugReport(QString title, QString description, QString priority);
};

} // namespace navro
