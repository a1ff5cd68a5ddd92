#pragma once

// Shared set-up of the community tests: a signed-in or signed-out session over in-memory
// protected storage, the community services over the stand-in, and screenshots under
// $NAVRO_TEST_OUTPUT/community/.

#include "app/catalog/content_api.h"
#include "app/catalog/title_routes.h"
#include "app/community/community_api.h"
#include "app/community/community_context.h"
#include "app/community/feed_grid_view.h"
#include "app/community/feed_post_card.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/auth_state.h"
#include "app/core/auth/oauth_token.h"
#include "app/core/auth/token_store.h"
#include "app/core/records/user.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/stand_in_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <memory>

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

// A shown 900 x 800 feed grid whose cards are `f`'s post cards, counting the cards it makes in
// `made` when given. The keyboard focus stays on the grid itself (a card holding it would stay
// built).
inline std::unique_ptr<community::FeedGridView> shownFeedGrid(
    CommunityFixture &f, int *made = nullptr)
{
    auto grid = std::make_unique<community::FeedGridView>(
        [&f, made](const CommunityPost &post, QWidget *parent) {
            if (made)
                ++*made;
            return new community::FeedPostCard(f.context, post, {}, {}, parent);
        });
    grid->resize(900, 800);
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->show();
    grid->setFocus();
    return grid;
}

// Lets `grid` make the cards around the view, which it makes while the event loop is idle.
inline void settleFeedGrid(community::FeedGridView &grid)
{
    for (int i = 0; i < 500 && grid.pendingCards() > 0; ++i)
        QCoreApplication::processEvents();
}

} // namespace navro::test
