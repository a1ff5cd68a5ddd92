/*
 * Starts playback from a details page: finds the outermost navigator, hands the item to the stream
 * picker and reports a failure as a toast. The flow suspends while the picker works, so the page
 * may be gone when it resumes.
 */
#include "app/catalog/details_play.h"

#include "app/core/common/error_hooks.h"
#include "app/playback/playback_launcher.h"
#include "app/ui/navigator.h"
#include "app/ui/toast_service.h"

#include <QPointer>

namespace navro {

ui::Navigator *DetailsPlay::rootNavigatorOf(QWidget *page)
{
    ui::Navigator *outermost = page ? ui::Navigator::of(page) : nullptr;
    while (outermost && outermost->parentWidget()) {
        // Searches from the parent, so that the navigator already found is not the answer again;
        // the last one found wins.
        ui::Navigator *outer = ui::Navigator::of(outermost->parentWidget());
        if (!outer)
            break;
        outermost = outer;
    }
    return outermost;
}

QCoro::Task<void> DetailsPlay::openSources(
    QWidget *page, ContentItem item, EpisodeArguments episode, std::function<void()> sourcesArrived)
{
    QPointer<QWidget> guard(page);
    ui::Navigator *root = rootNavigatorOf(page);
    if (!guard || !root) {
        // The callback still runs when nothing can be opened, so a caller waiting on it is not
        // left hanging.
        if (sourcesArrived)
            sourcesArrived();
        co_return;
    }
    // Keeps the exception past the handler, where the page is checked before it is used as the
    // toast's parent.
    std::exception_ptr failure;
    try {
        co_await openStreamPicker(
            page, root, std::move(item), std::move(episode), std::move(sourcesArrived));
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever failed (the list's reader, the picker), the user learns that playing could not
    // start; nothing is left silent.
    if (failure && guard)
        ui::showErrorToast(guard,
            QStringLiteral("Error loading streaming options: ") + ErrorHooks::errorText(failure),
            QStringLiteral("Error"));
}

} // namespace navro
