#pragma once

#include <QPixmap>
#include <QWidget>

namespace navro::legal {

// Draws snapshots of the gate's card while it animates, so the live widgets need not move:
// the cross-transition of a step change (old content fades out sliding 5 % to the right while
// the new one fades in from there) and the exit (the card fades out and grows).
class LegalTransitionLayer : public QWidget
{
    Q_OBJECT
public:
    explicit LegalTransitionLayer(QWidget *parent = nullptr);

    // Cross-transition: t from 0 (old shown) to 1 (new shown).
    void showCross(const QPixmap &from, const QPixmap &to, const QRect &target);
    void setNewSnapshot(const QPixmap &to) { m_to = to; }
    // Exit: opacity and scale of the card snapshot around its centre.
    void showExit(const QPixmap &card, const QRect &target);
    void setProgress(double t);
    void clear();
    // The colour behind the cross-transition (the card's fill).
    void setFill(const QColor &fill, qreal radius)
    {
        m_fill = fill;
        m_radius = radius;
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Mode { none, cross, exit };
    Mode m_mode = Mode::none;
    QPixmap m_from;
    QPixmap m_to;
    QRect m_target;
    double m_t = 0.0;
    QColor m_fill;
    qreal m_radius = 0;
};

} // namespace navro::legal
