#pragma once

#include "app/ui/route.h"
#include "app/ui/style.h"

namespace navro::ui {

// The route of every pushed screen: the kit's route durations forward and back, opaque, the
// covered pages keep their state. Drawn from snapshots of the two pages with PageTransition.
class WindowsPageRoute : public Route
{
    Q_OBJECT
public:
    static constexpr int forwardMs = style::routeForwardMs;
    static constexpr int reverseMs = style::routeReverseMs;

    static WindowsPageRoute *create(PageBuilder builder)
    {
        return new WindowsPageRoute(std::move(builder));
    }
    explicit WindowsPageRoute(PageBuilder builder, QObject *parent = nullptr)
        : Route(std::move(builder), parent)
    { }

    int transitionDurationMs() const override { return forwardMs; }
    int reverseTransitionDurationMs() const override { return reverseMs; }
    QString debugLabel() const override { return QStringLiteral("WindowsPageRoute"); }
    void paintTransition(QPainter &painter, const QRect &area, const QPixmap &page,
        const QPixmap &covered, double animation, double screenWidth) override;
};

} // namespace navro::ui
