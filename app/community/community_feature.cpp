#include "app/community/community_feature.h"

#include "app/community/community_api.h"
#include "app/community/community_context.h"
#include "app/community/community_feed_cache.h"
#include "app/community/community_feed_controller.h"
#include "app/community/community_feed_screen.h"
#include "app/community/community_interface.h"
#include "app/community/home_post_card.h"
#include "app/community/reaction_bar.h"
#include "app/core/auth/auth_session.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace navro::community {

namespace {

// The services the community's widgets share outside the feed screen (home cards, reaction bars
// of the details pages); made once by the registration and kept until the process ends.
struct SharedServices
{
    SharedServices(ContentApi &content, AuthSession &session, const TitleRoutes &routes)
        : api(content)
        , context {content, api, &session, routes}
    { }
    CommunityApi api;
    CommunityContext context;
};

std::unique_ptr<SharedServices> &shared()
{
    static std::unique_ptr<SharedServices> services;
    return services;
}

} // namespace

void registerCommunityFeature(
    ContentApi &api, AuthSession &session, const TitleRoutes &routes, QList<QWidget *> &pages)
{
    // A new composition root (a new session and content service) gets its own services. The
    // ones made for an earlier root are kept, as widgets made from them may still be closing.
    if (!shared() || &shared()->context.content != &api || shared()->context.session != &session) {
        static std::vector<std::unique_ptr<SharedServices>> earlier;
        if (shared())
            earlier.push_back(std::move(shared()));
        shared() = std::make_unique<SharedServices>(api, session, routes);
    }
    CommunityFeedCache &cache = CommunityFeedCache::instance();
    cache.setViewer(viewerKey(&session));
    QObject::connect(&session, &AuthSession::changed, &cache,
        [&session, &cache] { cache.setViewer(viewerKey(&session)); });
    constexpr int communitySection = 3;
    while (pages.size() <= communitySection)
        pages.append(nullptr);
    delete pages[communitySection];
    pages[communitySection] = new CommunityFeedScreen(api, &session, routes);
}

QWidget *createHomePostCard(const CommunityPost &post, std::function<void()> onTap, QWidget *parent)
{
    AuthSession *session = shared() ? shared()->context.session : nullptr;
    return new HomePostCard(post, session, std::move(onTap), parent);
}

QWidget *createReactionBar(qint64 itemId, bool display, double iconSize, QWidget *parent)
{
    if (!shared())
        return nullptr;
    ReactionBar::Inputs inputs;
    inputs.itemId = itemId;
    inputs.display = display;
    inputs.iconSize = iconSize;
    return new ReactionBar(shared()->context, inputs, parent);
}

} // namespace navro::community
