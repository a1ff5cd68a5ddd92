#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

namespace navro::playback {

// A modal dialog of the playback screens: a black 60 % barrier over the whole window (a click on
// it or Esc closes the dialog) and, centred, the dark panel (the dark panel radius, white 12 %
// border) holding `content`, at most `maximum` and 32 px from the window's edges. Lives in the
// window's overlay layer; closing deletes it.
class ModalPanel : public QWidget
{
    Q_OBJECT
public:
    static ModalPanel *open(QWidget *context, QWidget *content, QSize maximum);
    QWidget *content() const { return m_content; }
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
    bool m_closing = false;
};

} // namespace navro::playback
