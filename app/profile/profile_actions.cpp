/*
 * Puts user handles on the clipboard and sends page routes to the navigator found from the calling
 * widget.
 */
#include "app/profile/profile_actions.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/profile/windows_xp_screen.h"
#include "app/ui/navigator.h"
#include "app/ui/toast_service.h"
#include "app/ui/windows_page_route.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace navro::profile {

void ProfileActions::copyUserHandle(QWidget *context, const User &user)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("@") + user.username);
    if (context)
        ui::showSuccessToast(context, QStringLiteral("Copied @") + user.username);
}

ui::Route *ProfileActions::xpScreenRoute(AuthSession *session)
{
    // The route's builder may run after the session is gone; the guarded pointer then reads as
    // null instead of dangling.
    QPointer<AuthSession> guarded(session);
    return ui::WindowsPageRoute::create(
        [guarded](QWidget *parent) -> QWidget * { return new WindowsXpScreen(guarded, parent); });
}

void ProfileActions::openXpScreen(QWidget *context, AuthSession *session)
{
    push(context, xpScreenRoute(session));
}

// Takes over the route: without a context or a navigator it is deleted here, so callers must not
// use it afterwards.
void ProfileActions::push(QWidget *context, ui::Route *route)
{
    ui::Navigator *navigator = context ? ui::Navigator::of(context) : nullptr;
    if (!navigator || !route) {
        delete route;
        return;
    }
    detached(navigator->push(route));
}

} // namespace navro::profile
