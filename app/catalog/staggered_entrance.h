#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;

namespace navro::ui {
class SpringController;
}

namespace navro {

// The spring entrance of a grid item: items below the cut-off wait index x stepDelay, then fade in
// while rising `rise` pixels into place on a spring (mass 1, stiffness 170, damping 26). Until its
// timer fires an item is drawn in place; items at or above the cut-off, and every item with
// reduced motion, are shown as they are.
class StaggeredEntrance : public QWidget
{
    Q_OBJECT
public:
    StaggeredEntrance(QWidget *child, int index, int cutoff = 12, int stepDelayMs = 34,
        double rise = 18.0, QWidget *parent = nullptr);
    ~StaggeredEntrance() override;

    QWidget *child() const { return m_child; }
    bool hasStarted() const { return m_started; }
    // The spring's value (1 = in place).
    double value() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void checkMotion();
    void start();
    void apply();

    QWidget *m_child;
    int m_index;
    int m_cutoff;
    double m_rise;
    ui::SpringController *m_spring = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    quint64 m_timer = 0;
    bool m_started = false;
    bool m_decided = false;
};

} // namespace navro
