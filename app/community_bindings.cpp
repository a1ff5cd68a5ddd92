/*
 * Connects the community code to widgets that live elsewhere in the application. It stores factory
 * functions in the shared communitySeams() object, each turning plain arguments into a concrete
 * widget, so that callers need no knowledge of those classes. Then it registers the post card
 * maker and hands the feature its API, session, routes and pages.
 */
#include "app/community_bindings.h"

#include "app/app_providers.h"
#include "app/catalog/home_cards.h"
#include "app/catalog/title_routes.h"
#include "app/community/community_feature.h"
#include "app/community/community_interface.h"
#include "app/community/community_seams.h"
#include "app/profile/leaderboard_screen.h"
#include "app/social/follow_button.h"
#include "app/social/verified_name_label.h"

namespace navro {

namespace {

void fillSeams()
{
    auto &seams = community::communitySeams();
    seams.followButton
        = [](const community::CommunitySeams::FollowArgs &args, QWidget *parent) -> QWidget * {
        FollowButton::Options options;
        options.userId = args.userId;
        options.initialFollowing = args.isFollowing;
        options.compact = args.compact;
        options.variant = args.compact ? FollowButtonVariant::compact : FollowButtonVariant::text;
        // Zero or less, and an empty prefix below, leave the default of FollowButton::Options in
        // place.
        if (args.height > 0)
            options.height = args.height;
        if (!args.prefix.isEmpty())
            options.prefix = args.prefix;
        if (args.onChanged) {
            // The button's handler is used after this call returns, while args is only a
            // reference, so the callback is copied into it.
            auto changed = args.onChanged;
            options.onChanged = [changed](bool following, const FollowCounts &counts) {
                changed(following, counts.followers, counts.following);
            };
        }
        auto *button = new FollowButton(options, parent);
        button->setObjectName(args.key);
        return button;
    };
    seams.verifiedNameLabel
        = [](const community::CommunitySeams::NameArgs &args, QWidget *parent) -> QWidget * {
        return new VerifiedNameLabel(
            {args.name, args.verified, args.font, args.colour, args.badgeSize}, parent);
    };
    seams.leaderboard = [](int limit, QWidget *parent) -> QWidget * {
        return new profile::LeaderboardScreen(limit, parent);
    };
}

} // namespace

void bindCommunity(AppProviders &providers, const TitleRoutes &routes, QList<QWidget *> &pages)
{
    // Filled before registration, so that a widget built during it can already find its factories.
    fillSeams();
    setHomePostCardMaker(&community::createHomePostCard);
    community::registerCommunityFeature(
        providers.contentApi(), providers.authSession(), routes, pages);
}

} // namespace navro
