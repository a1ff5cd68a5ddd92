#pragma once

#include <QSlider>

namespace navro::ui {

// A horizontal slider that goes where it is clicked: a left press anywhere on it puts the thumb
// under the pointer and holds it there (a drag goes on from it) until the button is released.
// The value follows the thumb as with any slider (valueChanged while tracking, sliderReleased at
// the end).
class JumpSlider : public QSlider
{
    Q_OBJECT

public:
    explicit JumpSlider(QWidget *parent = nullptr);

    // The value under x (in the slider's coordinates): the thumb's centre lands on the pointer.
    int valueAt(double x) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace navro::ui
