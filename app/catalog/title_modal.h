#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

namespace navro {

class Tween;

// A modal layer of the details pages in the window's overlay: a black barrier over the whole
// window (a tap on it, or Esc, closes it) and the content, either centred at its size hint
// (bounded by `maximum` and the window less 32 on each side) or, for side panels, right-aligned at
// full height, sliding in from the right edge over the slide step (ease-out cubic). Closing deletes
// it.
class TitleModal : public QWidget
{
    Q_OBJECT
public:
    enum class Placement { Centre, RightEdge };

    struct Options
    {
        QSize maximum {640, 720};
        double barrierOpacity = 0.6;
        Placement placement = Placement::Centre;
        QString barrierLabel;
    };

    // Opens `content` (taken) over the window of `context`; nullptr (and `content` deleted) when
    // the context has no window.
    static TitleModal *open(QWidget *context, QWidget *content, const Options &options);
    // The modal that holds w, or nullptr.
    static TitleModal *enclosing(const QWidget *w);

    QWidget *content() const { return m_content; }
    void close();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TitleModal(QWidget *host, QWidget *content, const Options &options);
    void place();
    QRect contentRect() const;

    QWidget *m_content;
    Options m_options;
    Tween *m_slide = nullptr;
    bool m_closing = false;
};

} // namespace navro
