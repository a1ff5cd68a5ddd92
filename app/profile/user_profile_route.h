#pragma once

#include "app/ui/route.h"

namespace navro::profile {

// The route of another user's profile page: it fades in above the page it covers and fades
// out over the kit's profile route durations, ticked by the navigator on the kit's one animation
// driver. Opaque; the covered page keeps its state.
class UserProfileRoute : public ui::Route
{
    Q_OBJECT
public:
    static UserProfileRoute *create(PageBuilder builder)
    {
        return new UserProfileRoute(std::move(builder));
    }
    explicit UserProfileRoute(PageBuilder builder, QObject *parent = nullptr)
        : Route(std::move(builder), parent)
    { }

    int transitionDurationMs() const override;
    int reverseTransitionDurationMs() const override;
    QString debugLabel() const override { return QStringLiteral("UserProfileRoute"); }
    // The covered page, then this page at the animation's opacity (0 … 1, clamped).
    void paintTransition(QPainter &painter, const QRect &area, const QPixmap &page,
        const QPixmap &covered, double animation, double screenWidth) override;
};

} // namespace navro::profile
