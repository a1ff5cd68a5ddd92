#include "app/community/community_feature.h"

#include "app/catalog/title_details_services.h"
#include "app/community/community_api.h"
#include "app/community/community_context.h"
#include "app/community/community_feed_cache.h"
#include "app/community/community_feed_controller.h"
#include "app/community/community_feed_screen.h"
#include "app/community/community_interface.h"
#include "app/community/community_seams.h"
#include "app/community/discussion_links.h"
#include "app/community/home_post_card.h"
#include "app/community/post_dialog.h"
#include "app/community/post_edit_form.h"
#include "app/community/reaction_bar.h"
#include "app/community/report_post_dialog.h"
#include "app/core/auth/auth_session.h"
#include "app/ui/deferred_page.h"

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

// The post page and the details pages use the feed's reaction bar, reaction read and report
// dialog.
void linkFeedPieces()
{
    DiscussionLinks &links = discussionLinks();
    links.reactionBar = [](const ReactionBarSeed &seed, QWidget *parent) -> QWidget * {
        if (!shared())
            return nullptr;
        ReactionBar::Inputs inputs;
        inputs.itemId = seed.postId;
        inputs.iconSize = seed.iconSize;
        inputs.reaction = {seed.likeCount, seed.dislikeCount, seed.userReaction};
        inputs.onReactionChanged = [changed = seed.onChanged](const ReactionState &state) {
            if (changed)
                changed(state.likes, state.dislikes, state.reaction);
        };
        return new ReactionBar(shared()->context, inputs, parent);
    };
    links.getReaction = [](qint64 itemId, QString token) -> QCoro::Task<QJsonObject> {
        return shared()->api.getReaction(itemId, std::move(token));
    };
    links.reportPost = [](QWidget *from, const CommunityPost &post) {
        if (!shared())
            return;
        ReportPostDialog::open(from, shared()->context, post);
    };
    // The feed's "CREATE POST" opens the create dialog; a card's "Edit post" opens the card's
    // own editor (the post page opens the edit dialog itself).
    CommunitySeams &seams = communitySeams();
    seams.createPost = [](QWidget *from, std::function<void()> onCreated) {
        if (shared())
            PostDialog::open(from, PostDialog::Mode::create, std::nullopt,
                shared()->context.session, std::move(onCreated));
    };
    seams.editPost = [](QWidget *from, const CommunityPost &post, std::function<void()> onUpdated) {
        if (shared())
            PostEditForm::open(from, post, shared()->context.session, std::move(onUpdated));
    };
    TitleDetailsServices services = titleDetailsServices();
    services.reactionBar = [](qint64 itemId, QWidget *parent) {
        return createReactionBar(itemId, true, 20, parent);
    };
    setTitleDetailsServices(services);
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
    // Made when the section is first shown.
    ContentApi *apiPointer = &api;
    AuthSession *sessionPointer = &session;
    const TitleRoutes *routesPointer = &routes;
    pages[communitySection] = new ui::DeferredPage([=](QWidget *parent) -> QWidget * {
        return new CommunityFeedScreen(*apiPointer, sessionPointer, *routesPointer, parent);
    });
    linkFeedPieces();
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
