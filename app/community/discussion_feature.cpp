/*
 * Fills the hooks through which other areas reach posts and comment threads. No page or widget is
 * made here; the stored functions make them when called.
 */
#include "app/community/discussion_feature.h"

#include "app/catalog/title_details_services.h"
#include "app/catalog/title_routes.h"
#include "app/community/comment_section.h"
#include "app/community/discussion_links.h"
#include "app/community/post_detail_cache.h"
#include "app/community/post_detail_view.h"
#include "app/core/auth/auth_session.h"

#include <QPointer>

namespace navro::community {

void registerDiscussions(AuthSession &session, TitleRoutes &routes)
{
    // The stored functions can outlive the session; this pointer turns null then instead of
    // dangling.
    QPointer<AuthSession> held(&session);
    routes.postDetails
        = [held](const CommunityPost &post) { return PostDetailView::route(post, held); };
    // Looks userProfile up at each call, so a route set after this registration is still found.
    discussionLinks().userProfile
        = [&routes](qint64 id, const QString &name, const QString &username) -> ui::Route * {
        return routes.userProfile ? routes.userProfile(id, name, username) : nullptr;
    };
    // Copied, changed and written back, so the other services stay set.
    TitleDetailsServices services = titleDetailsServices();
    services.commentSection
        = [held](qint64 postId, const QString &title, QWidget *parent) -> QWidget * {
        return new CommentSection(postId, title, held, parent);
    };
    setTitleDetailsServices(services);
    PostDetailCache::clearOnUserChange(session);
}

} // namespace navro::community
