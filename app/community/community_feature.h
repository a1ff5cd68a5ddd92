#pragma once

#include <QList>

class QWidget;

namespace navro {
class AuthSession;
class ContentApi;
struct TitleRoutes;
} // namespace navro

namespace navro::community {

// The community's registration: puts the feed (section 3) into the shell's section pages,
// replacing (and deleting) what was there, and clears the per-viewer caches whenever the
// signed-in user changes. The routes must outlive the pages.
void registerCommunityFeature(
    ContentApi &api, AuthSession &session, const TitleRoutes &routes, QList<QWidget *> &pages);

} // namespace navro::community
