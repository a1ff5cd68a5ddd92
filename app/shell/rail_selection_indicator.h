#pragma once

#include <QWidget>

namespace navro::ui {
class SpringController;
}

namespace navro::shell {

// The accent bar beside the selected rail entry: a short rounded bar, centred in the slot of the
// selection. It slides between entries on the application spring (its value is a fractional
// entry index); with reduced motion it jumps. It takes no pointer input.
class RailSelectionIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr double step = 52.0;
    static constexpr double slotHeight = 44.0;
    static constexpr double barWidth = 3.0;
    static constexpr double barHeight = 22.0;

    RailSelectionIndicator(int selectedIndex, QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }
    // The left edge of the bar and the top of the entry block, in this widget's coordinates.
    void setOrigin(double left, double top);
    double value() const;
    ui::SpringController *controller() const { return m_controller; }
    // The bar's rectangle for the current value.
    QRectF barRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_selectedIndex;
    double m_left = -10.0;
    double m_top = 0.0;
    ui::SpringController *m_controller;
};

} // namespace navro::shell
