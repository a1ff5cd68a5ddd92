#pragma once

#include "app/ui/style.h"

#include <QWidget>
#include <functional>

namespace navro::ui {

class ScaleEffect;
class SpringController;

// Press and hover feedback on the application spring around a child view: hover grows it
// (hoverScale), a press shrinks it to pressScale, with an optional white highlight behind it
// and a focus ring. Without onTap it is disabled: basic cursor, no taps, no focus, but it still
// highlights on hover. Reduced motion jumps to each state.
struct SpringHoverOptions
{
    bool scaleEnabled = true;
    double hoverScale = 1.03;
    double pressScale = 0.97;
    bool tintEnabled = true;
    double borderRadius = style::radiusCard;
};

class SpringHover : public QWidget
{
    Q_OBJECT
public:
    using Options = SpringHoverOptions;

    SpringHover(
        QWidget *child, std::function<void()> onTap, Options options, QWidget *parent = nullptr);
    // Default options (hover 1.03, press 0.97, tint on, the card radius).
    explicit SpringHover(
        QWidget *child, std::function<void()> onTap = {}, QWidget *parent = nullptr)
        : SpringHover(child, std::move(onTap), Options(), parent)
    { }

    void setOnTap(std::function<void()> onTap);
    bool isEnabledForTaps() const { return bool(m_onTap); }
    QWidget *child() const { return m_child; }

    bool isHovered() const { return m_hovered; }
    double target() const { return m_target; }
    double value() const;
    // The scale drawn for the current value.
    double currentScale() const;
    static double scaleFor(double v, const Options &options);

    void setHovered(bool hovered);
    void setPressed(bool pressed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void springToTarget();
    void applyValue();
    SpringController *controller();

    QWidget *m_child;
    std::function<void()> m_onTap;
    Options m_options;
    bool m_hovered = false;
    bool m_focused = false;
    bool m_pressed = false;
    double m_target = 0.0;
    SpringController *m_controller = nullptr;
    ScaleEffect *m_effect;
};

} // namespace navro::ui
