#include "app/catalog/details_play.h"

#include "app/playback/playback_launcher.h"
#include "app/ui/navigator.h"

#include <QPointer>

namespace navro {

ui::Navigator *DetailsPlay::rootNavigatorOf(QWidget *page)
{
    ui::Navigator *outermost = page ? ui::Navigator::of(page) : nullptr;
    while (outermost && outermost->parentWidget()) {
        ui::Navigator *outer = ui::Navigator::of(outermost->parentWidget());
        if (!outer)
            break;
        outermost = outer;
    }
    return outermost;
}

QCoro::Task<void> DetailsPlay::openSources(
    QWidget *page, ContentItem item, EpisodeArguments episode)
{
    QPointer<QWidget> guard(page);
    ui::Navigator *root = rootNavigatorOf(page);
    if (!guard || !root)
        co_return;
    co_await openStreamPicker(page, root, std::move(item), std::move(episode));
}

} // namespace navro
