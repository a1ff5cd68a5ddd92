#pragma once

// Shared set-up of the community tests: a signed-in or signed-out session over in-memory
// protected storage, the community services over the stand-in, and screenshots under
// $NAVRO_TEST_OUTPUT/community/.

#include "app/catalog/content_api.h"
#include "app/catalog/title_routes.h"
#include "app/community/community_api.h"
#include "app/community/community_context.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/auth_state.h"
#include "app/core/auth/oauth_token.h"
#include "app/core/auth/token_store.h"
#include "app/core/records/user.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/stand_in_service.h"

#include <QDir>
#include <QWidget>

namespace navro::test {

struct CommunityFixture
{
    platform::MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    ContentApi content {&storage};
    community::CommunityApi api {content};
    TitleRoutes routes;
    community::CommunityContext context {content, api, &session, routes};

    // Signs the session in as a seeded user with a fresh stand-in token.
    void signIn(qint64 userId)
    {
        const OAuthToken token = OAuthToken::fromJson(standIn().issueSession(userId));
        User user;
        user.id = userId;
        user.username = QStringLiteral("user%1").arg(userId);
        session.setState(AuthState::authenticated(token, user));
    }
    void signOut() { session.setState(AuthState::signedOut()); }

    static bool screenshot(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath())
            + QStringLiteral("/community");
        QDir().mkpath(dir);
        return w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

} // namespace navro::test
