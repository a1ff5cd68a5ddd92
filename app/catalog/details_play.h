#pragma once

#include "app/core/records/content_item.h"
#include "app/playback/player_launch_request.h"

#include <QCoro/QCoroTask>
#include <functional>

class QWidget;

namespace navro {

namespace ui {
class Navigator;
}

// The details pages' way into playback: the outermost navigator around a page (the root one,
// where the player covers the whole window), and the sources flow started from a page.
class DetailsPlay
{
public:
    static ui::Navigator *rootNavigatorOf(QWidget *page);
    // Fetches the sources of the item (an episode when `episode.isEpisode`), shows the picker and
    // pushes the player on the root navigator; completes when the picker is closed, the player
    // pushed or a toast shown. `sourcesArrived` runs once the sources have arrived or could not
    // be had, before the picker or the toast shows. Any failure of the flow (a source list that
    // cannot be read included) shows "Error loading streaming options: " and its text.
    static QCoro::Task<void> openSources(QWidget *page, ContentItem item, EpisodeArguments episode,
        std::function<void()> sourcesArrived = {});
};

} // namespace navro
