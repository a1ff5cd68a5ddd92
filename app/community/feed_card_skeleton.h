#pragma once

#include <QWidget>

namespace navro::community {

// One placeholder card of the feed's loading grid: a panel (the panel radius, 16 px inner spacing)
// of pulsing shapes: avatar circle, two name bars and a pill; a title bar, two text bars, an image
// box that fills the remaining height and a footer bar.
class FeedCardSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit FeedCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace navro::community
