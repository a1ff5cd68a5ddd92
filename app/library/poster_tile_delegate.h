#pragma once

#include "app/core/records/content_item.h"
#include "app/library/tile_cache.h"

#include <QPointer>
#include <QStyledItemDelegate>

namespace navro::library {

class TileGrid;

// Paints a title (a ContentItem under PagedListModel::ItemRole) as the catalog's poster card
// filling its tile: the poster (else the main picture) cropped to fill with rounded corners, a
// bottom fade, the rating chip, the title on up to two lines and its first genre ("Zuzad" when it
// has none) under it. Under the pointer or the keyboard's current item the poster is lifted, ringed
// in the accent and shows a play button. The loading tile (LoadingTileRole) is a small spinner.
class PosterTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PosterTileDelegate(TileGrid *grid, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A title's first genre: the text, an object's name, "Zuzad" when it has none.
    static QString genreLabel(const class QJsonArray *genres);

private:
    void drawTile(QPainter &p, const QRectF &tile, const ContentItem &item, const QString &url,
        bool hovered, bool current) const;

    QPointer<TileGrid> m_grid;
    mutable TileCache m_tiles;
};

} // namespace navro::library
