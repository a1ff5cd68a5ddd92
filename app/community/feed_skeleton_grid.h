#pragma once

#include <QList>
#include <QWidget>

namespace navro::community {

class FeedCardSkeleton;

// The feed's loading skeleton (also called the loading grid): four FeedCardSkeletons that do not
// scroll, 20 apart; two columns with tiles of width / height 1.55 when the width is over 860,
// else one column with tiles of 2.4.
class FeedSkeletonGrid : public QWidget
{
    Q_OBJECT
public:
    explicit FeedSkeletonGrid(QWidget *parent = nullptr);

    int columns() const;
    QSize tileSize() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<FeedCardSkeleton *> m_tiles;
};

} // namespace navro::community
