#pragma once

#include "app/ui/repeating_animation_widget.h"

namespace navro::ui {

// An 8 px dot in the online green whose opacity pulses between 0.35 and 1.0 over 1.4 s each way.
class PulsingDot : public RepeatingAnimationWidget
{
    Q_OBJECT
public:
    explicit PulsingDot(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace navro::ui
