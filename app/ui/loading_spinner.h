#pragma once

#include "app/ui/repeating_animation_widget.h"

#include <QColor>
#include <optional>

namespace navro::ui {

// A circular progress indicator: an arc that turns (indeterminate) or a sweep for a known
// fraction (determinate).
class LoadingSpinner : public RepeatingAnimationWidget
{
    Q_OBJECT
public:
    LoadingSpinner(int size, QColor colour, double strokeWidth, QWidget *parent = nullptr);
    void setValue(std::optional<double> fraction);
    std::optional<double> value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    double m_stroke;
    std::optional<double> m_value;
};

} // namespace navro::ui
