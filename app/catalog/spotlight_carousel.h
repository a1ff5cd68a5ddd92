#pragma once

#include "app/core/records/content_item.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

namespace navro::ui {
class RoundedNetworkImage;
}

namespace navro {

class SpotlightDots;
class Tween;

// The spotlight of the home page, 490 high: up to 8 featured titles, one slide per view, looping
// without end; it advances by itself every 8 s (the move duration, ease-out cubic) unless the
// pointer is on it; arrows and dots move it over the step duration, linearly (dots the shorter way
// round), and restart the timer. Over the slides: the two scrims, the info block of the current
// slide with "Watch Now" and "Details", the arrows and the dots.
class SpotlightCarousel : public QWidget
{
    Q_OBJECT
public:
    using OpenAction = std::function<void(const ContentItem &)>;

    SpotlightCarousel(QList<ContentItem> featured, OpenAction open, QWidget *parent = nullptr);

    int slideCount() const { return int(m_slides.size()); }
    int currentIndex() const { return m_index; }
    // Where the slides stand: slide i fills the view at position i (fractions while moving).
    double position() const;
    bool isPaused() const { return m_paused; }
    // Moves to the next / previous slide (the step duration) and restarts the timer.
    void next();
    void previous();
    // Moves to the slide the shorter way round (the step duration) and restarts the timer.
    void goTo(int index);
    // The automatic step (the move duration).
    void advance();
    // The signed step from `from` to `to` the shorter way round a loop of `count`.
    static int shortestStep(int from, int to, int count);
    static QString rankChipText(int index);

signals:
    void indexChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveBy(int step, int durationMs, bool linear);
    void layoutSlides();
    void updateInfo();

    QList<ContentItem> m_slides;
    OpenAction m_open;
    QList<ui::RoundedNetworkImage *> m_images;
    QWidget *m_scrim;
    QWidget *m_info;
    QWidget *m_chips;
    QLabel *m_title;
    QLabel *m_overview;
    SpotlightDots *m_dots;
    QWidget *m_previous;
    QWidget *m_next;
    Tween *m_position;
    QTimer *m_timer;
    int m_index = 0;
    bool m_paused = false;
};

// The spotlight's loading look: a shimmering 480 high panel with placeholder bars for the info
// block and, below it, seven chip placeholders.
class SpotlightSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit SpotlightSkeleton(QWidget *parent = nullptr);
};

} // namespace navro
