#pragma once

#include <QToolButton>

namespace navro::ui {
class LoadingSpinner;
class Tween;
} // namespace navro::ui

namespace navro::community {

// The composer's round send button: the accent with a white arrow while a comment can be sent,
// a faint disc with a dim arrow otherwise, the change of look fading over 200 ms; a small white
// progress circle in place of the arrow while a send runs.
class SendButton : public QToolButton
{
    Q_OBJECT
public:
    explicit SendButton(int size, QWidget *parent = nullptr);

    // Ready to send (enabled, the accent look) or not.
    void setReady(bool ready);
    void setSending(bool sending);
    bool isSending() const { return m_spinner != nullptr; }
    // 0 = the idle look, 1 = the ready look; in between while the look changes.
    double lookValue() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::Tween *m_look;
    ui::LoadingSpinner *m_spinner = nullptr;
};

} // namespace navro::community
