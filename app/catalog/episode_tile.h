#pragma once

#include "app/core/records/episode.h"

#include <QWidget>
#include <functional>

namespace navro {

class Tween;

namespace ui {
class FocusRing;
}

// One episode of the series grid: the still (decoded at 280 x 160, a shimmer while loading, a
// film glyph when it fails) with a dark fade, the badge "E<n>" and, with a runtime, "<r>m"; under
// it the name (or "Episode <n>", two lines) and the air date. Hover lifts it over the hover
// duration. Tab reaches it (the focus ring goes round the still), Enter or Space plays it and the
// arrow keys move along the grid.
class EpisodeTile : public QWidget
{
    Q_OBJECT
public:
    EpisodeTile(const Episode &episode, std::function<void()> onTap, QWidget *parent = nullptr);

    QString stillUrl() const { return m_stillUrl; }
    void trigger();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QString m_stillUrl;
    QString m_number;
    QString m_runtime;
    std::function<void()> m_onTap;
    QWidget *m_picture;
    QWidget *m_overlay;
    QWidget *m_texts;
    ui::FocusRing *m_ring;
    Tween *m_hover;
};

} // namespace navro
