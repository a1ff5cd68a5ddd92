#pragma once

// A session signed in as a seeded user of the stand-in, restored the way the application does it
// (stored token, then the profile from the service).

#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/stand_in_service.h"

#include <QJsonDocument>
#include <QTest>
#include <memory>

namespace navro::test {

class SignedInSession
{
public:
    explicit SignedInSession(qint64 userId)
    {
        m_storage.setEntry(TokenStore::tokenKey,
            QString::fromUtf8(QJsonDocument(standIn().issueSession(userId)).toJson()));
        m_session = std::make_unique<AuthSession>(TokenStore(&m_storage));
    }

    // True once the session is signed in with the service's profile.
    bool ready() const
    {
        return !m_session->isRestoring() && m_session->isAuthenticated()
            && !m_session->isProfilePending() && m_session->state().user
            && m_session->state().user->id != 0;
    }

    AuthSession &session() { return *m_session; }
    qint64 ownFollowing() const { return m_session->state().user->followingCount.value_or(-1); }

private:
    platform::MemorySecureStorage m_storage;
    std::unique_ptr<AuthSession> m_session;
};

} // namespace navro::test
