#pragma once

#include "app/ui/repeating_animation_widget.h"

namespace navro::ui {

// A loading placeholder box: white at alpha 10 with the given radius, its opacity running from
// 0.35 to 0.7 and back (ease-in-out, 1.1 s each way) while shown.
class SkeletonBox : public RepeatingAnimationWidget
{
    Q_OBJECT
public:
    SkeletonBox(double width, double height, double radius, QWidget *parent = nullptr);
    double currentOpacity() const;
    // Opacity of a 0.35 <-> maxOpacity pulse at a phase of its full period (there and back).
    static double pulseOpacity(double phase, double maxOpacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
};

} // namespace navro::ui
