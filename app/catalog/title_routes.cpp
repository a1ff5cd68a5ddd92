/*
 * Pushes a route on the navigator around the given widget, and deletes the route when there is no
 * navigator to take it.
 */
#include "app/catalog/title_routes.h"

#include "app/core/common/detached.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"

namespace navro {

void pushTitleRoute(QWidget *from, ui::Route *route)
{
    if (!route)
        return;
    ui::Navigator *navigator = from ? ui::Navigator::of(from) : nullptr;
    if (!navigator) {
        delete route;
        return;
    }
    detached(navigator->push(route));
}

} // namespace navro
