#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace navro::ui {

// Makes a clickable widget that is not a button reachable by keyboard, as the poster cards are:
// Tab gives it the focus (the kit's focus ring goes round it), Enter and Space do what a click
// does, a focused item scrolls into view, and the arrow keys move among the items of its row or
// grid (see ArrowFocus). The object lives as long as the widget.
class KeyActivation : public QObject
{
    Q_OBJECT
public:
    // `radius` is the control's corner radius (the ring follows it). `policy` Qt::TabFocus keeps
    // a click from taking the focus (and showing the ring).
    static KeyActivation *install(QWidget *control, double radius, std::function<void()> onActivate,
        Qt::FocusPolicy policy = Qt::StrongFocus);
    // Only the keys and the scrolling into view, for a control that sets its own focus policy
    // and draws its own ring.
    static KeyActivation *attach(QWidget *control, std::function<void()> onActivate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyActivation(QWidget *control, std::function<void()> onActivate);

    QPointer<QWidget> m_control;
    std::function<void()> m_onActivate;
    std::optional<double> m_ringRadius; // a ring still to make at the first focus
};

} // namespace navro::ui
