#pragma once

#include "app/core/records/community_post.h"
#include "app/core/records/content_item.h"
#include "app/core/records/manga.h"

#include <QString>
#include <functional>

class QWidget;

namespace navro::ui {
class Route;
}

namespace navro {

// Where a tap on a title, a manga, a post or a suggested user leads. The screens that open those
// pages (the details screens, the post page, the profile page) fill these in; until one is set,
// the tap opens nothing. Every route is pushed on the navigator of the page that was tapped (the
// shell's nested navigator), so the sidebar stays.
struct TitleRoutes
{
    std::function<ui::Route *(const ContentItem &)> movieDetails;
    std::function<ui::Route *(const ContentItem &)> seriesDetails;
    std::function<ui::Route *(const Manga &)> mangaDetails;
    std::function<ui::Route *(const CommunityPost &)> postDetails;
    // User id, display name, username.
    std::function<ui::Route *(qint64, const QString &, const QString &)> userProfile;
};

// Pushes the route on the navigator of `from`; completes when it is popped. Does nothing (and
// completes at once) without a route or a navigator.
void pushTitleRoute(QWidget *from, ui::Route *route);

} // namespace navro
