#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace navro::ui {
class Tween;
}

namespace navro::playback {

// A modal dialog of the playback screens: a black 60 % barrier over the whole window (a click on
// it or Esc closes the dialog) and, centred, the dark panel (the dark panel radius, white 12 %
// border) holding `content`, at most `maximum` and 32 px from the window's edges. It fades in
// over the dialog appearance time. Lives in the window's overlay layer, which gives it the
// keyboard while it is open (Tab stays among its controls, Escape closes it wherever the focus
// is, and the focus goes back when it closes); closing deletes it.
class ModalPanel : public QWidget
{
    Q_OBJECT
public:
    static ModalPanel *open(QWidget *context, QWidget *content, QSize maximum);
    QWidget *content() const { return m_content; }
    // How far the appearance has come (0 to 1).
    double appearance() const;
    void close();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ModalPanel(QWidget *host, QWidget *content, QSize maximum);
    void place();
    QRect panelRect() const;
    QWidget *m_content;
    QSize m_maximum;
    QGraphicsOpacityEffect *m_fade = nullptr;
    ui::Tween *m_appear = nullptr;
    bool m_closing = false;
};

} // namespace navro::playback
