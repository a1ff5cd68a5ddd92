#pragma once

#include "app/core/auth/auth_session.h"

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
};

} // namespace navro
