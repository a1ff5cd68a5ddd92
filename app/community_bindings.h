#pragma once

#include <QList>

class QWidget;

namespace navro {

class AppProviders;
struct TitleRoutes;

// Wires the community into the rest of the application: fills its seams (the follow button and
// the verified name of the social area, the leaderboard of the profile area), gives the home
// page the community's post card, and puts the feed into the section pages.
void bindCommunity(AppProviders &providers, const TitleRoutes &routes, QList<QWidget *> &pages);

} // namespace navro
