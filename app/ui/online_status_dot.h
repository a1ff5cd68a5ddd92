#pragma once

#include "app/ui/style.h"

#include <QColor>
#include <QWidget>

namespace navro::ui {

// The presence dot of avatars (also known as the avatar presence dot): a circle of the given
// size, the online green when online and faint white otherwise, ringed in the ring colour with a
// width of 0.2 x size clamped to 1.5..3.
class OnlineStatusDot : public QWidget
{
    Q_OBJECT
public:
    OnlineStatusDot(bool online, double size, QColor ringColour = style::presenceRing,
        QWidget *parent = nullptr);
    bool isOnline() const { return m_online; }
    double dotSize() const { return m_size; }
    double ringWidth() const;
    static double sizeForAvatar(double avatarSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_online;
    double m_size;
    QColor m_ring;
};

} // namespace navro::ui
