/*
 * Paints a title as a poster with its rating, title and first genre, or a spinner for the tile of
 * a page on its way. paint works out the tile's look (picture state, hover, keyboard focus) and
 * builds a key from it; m_tiles calls drawTile to draw a look and keeps it under that key. Sizes
 * come from the TileGrid when there is one, otherwise from the style constants.
 */
#include "app/library/poster_tile_delegate.h"

#include "app/core/records/content_item.h"
#include "app/core/records/json_readers.h"
#include "app/library/library_painting.h"
#include "app/library/library_style.h"
#include "app/library/tile_grid.h"
#include "app/ui/icon_set.h"
#include "app/ui/paged_list_controller.h"
#include "app/ui/paged_list_model.h"
#include "app/ui/style.h"

#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace navro::library {

namespace {

// A tile's height splits into poster, gap and text: 320 less 8 and 62 leaves a poster 250 high.
constexpr int textGap = 8;
constexpr int textBlock = 62;
// The room kept above the tile for a raised poster; it has to match the distance drawTile moves
// the poster up.
constexpr int lift = 4;

// Up to `lines` lines of `text` in `box`, the last one cut with an ellipsis.
int drawLines(QPainter &p, const QRectF &box, const QString &text, int lines)
{
    // Measures with the painter's current font, so the caller sets it first. Only the box's left,
    // top and width are used: its height does not limit the text, `lines` does. The count returned
    // tells the caller where to go on below.
    const QFontMetricsF fm(p.font());
    QTextLayout layout(text, p.font());
    layout.beginLayout();
    double y = box.top();
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        QString part = text.mid(line.textStart(), line.textLength());
        // Elides from the start of the last line through the end of the text, so the line is
        // filled before the ellipsis.
        if (i == lines - 1 && line.textStart() + line.textLength() < text.size())
            part = fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
        out << part.trimmed();
    }
    layout.endLayout();
    for (const QString &line : out) {
        p.drawText(
            QRectF(box.left(), y, box.width(), fm.height()), Qt::AlignLeft | Qt::AlignTop, line);
        y += fm.lineSpacing();
    }
    return int(out.size());
}

} // namespace

PosterTileDelegate::PosterTileDelegate(TileGrid *grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
{ }

// Only the first genre counts. A list starting with " Drama " gives "Drama", and one starting with
// an object named "Action" gives "Action". No list, an empty one, or an object whose name is
// absent or null gives the fallback; a blank string gives an empty label instead.
QString PosterTileDelegate::genreLabel(const QJsonArray *genres)
{
    const QString fallback = QStringLiteral("Zuzad");
    if (!genres || genres->isEmpty())
        return fallback;
    const QJsonValue first = genres->first();
    if (first.isString())
        return first.toString().trimmed();
    if (first.isObject()) {
        const QJsonValue name = first.toObject().value(QLatin1String("name"));
        if (name.isUndefined() || name.isNull())
            return fallback;
        return jsonTextForm(name).trimmed();
    }
    return jsonTextForm(first);
}

QSize PosterTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_grid ? m_grid->cellSize() : QSize(style::posterTileWidth, style::posterTileHeight);
}

void PosterTileDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QPainter &p = *painter;
    const QSize tileSize
        = m_grid ? m_grid->tileSize() : QSize(style::posterTileWidth, style::posterTileHeight);
    // Only the corner is taken from the item's rectangle; the size is the tile's own, without
    // whatever else the cell holds.
    const QRectF tile(option.rect.topLeft(), tileSize);
    if (index.data(ui::PagedListModel::LoadingTileRole).toBool()) {
        // The small progress indicator of a page on its way.
        paintSpinner(
            p, QRectF(tile.center().x() - 11, tile.top() + 60, 22, 22), style::accent, 2.5);
        return;
    }
    const ContentItem item = index.data(ui::PagedListModel::ItemRole).value<ContentItem>();
    const bool hovered = option.state & QStyle::State_MouseOver;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The current item is marked only while the view has the focus, so the ring follows keyboard
    // use.
    const bool current = view && view->hasFocus() && view->currentIndex() == index;
    const QString url = item.poster && !item.poster->isEmpty() ? *item.poster : item.image;
    // Has to equal the poster size drawTile computes, with the same radius, or the state would be
    // that of a different cache entry.
    const QSizeF posterSize(tileSize.width(), tileSize.height() - textGap - textBlock);
    const int state = int(pictureState(p, posterSize, url, style::radiusCard));
    // The tile is drawn once for each of its looks; the lift needs room above it.
    const QString key = QString::number(item.id) + QLatin1Char('|') + item.title + QLatin1Char('|')
        + url + QLatin1Char('|') + QString::number(state)
        + (hovered ? QLatin1Char('h') : QLatin1Char('-'))
        + (current ? QLatin1Char('c') : QLatin1Char('-'));
    // Title 7, "Dune", with a loaded picture and the mouse over it has a key of "7|Dune|", the url
    // and "|2h-". The picture starts 4 pixels above the cell and the tile is drawn 4 down inside
    // it, so the two cancel out, and a raised poster begins at 0 instead of being cut off.
    m_tiles.paint(p, option.rect.topLeft() - QPoint(0, lift), key,
        QSize(tileSize.width(), tileSize.height() + lift), [&](QPainter &tp) {
            drawTile(tp, QRectF(QPointF(0, lift), tileSize), item, url, hovered, current);
        });
}

void PosterTileDelegate::drawTile(QPainter &p, const QRectF &tile, const ContentItem &item,
    const QString &url, bool hovered, bool current) const
{
    const bool lifted = hovered || current;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRectF poster(tile.left(), tile.top(), tile.width(), tile.height() - textGap - textBlock);
    // Only the poster rises; the text below is placed from `tile` and stays put.
    if (lifted)
        poster.translate(0, -4);
    const double radius = style::radiusCard;
    // Besides drawing, this asks the cache for the picture and so starts its load; the state
    // lookup in paint does not.
    paintPicture(p, poster, url, radius);
    // The fade at the poster's foot.
    QLinearGradient fade(0, poster.top() + poster.height() * 0.6, 0, poster.bottom());
    fade.setColorAt(0, style::blackF(0.0));
    fade.setColorAt(1, style::cardFadeEnd);
    QPainterPath clip;
    clip.addRoundedRect(poster, radius, radius);
    // An inner save, so that the rounded clip ends with the fade and does not cut the chip and
    // ring drawn later.
    p.save();
    p.setClipPath(clip);
    // On a poster 250 high the fade starts 150 down and covers the last 100. The extra pixel
    // covers rounding at the foot, and the clip trims what sticks out.
    p.fillRect(QRectF(poster.left(), poster.top() + poster.height() * 0.6, poster.width(),
                   poster.height() * 0.4 + 1),
        fade);
    p.restore();
    // A rating of 0 gets no chip.
    if (item.voteAverage > 0)
        paintRatingChip(p, QPointF(poster.right() - 6, poster.top() + 6), item.voteAverage);
    if (lifted) {
        // Focus wins over hover when a tile has both.
        p.setPen(QPen(current ? style::accentLight : style::withAlpha(style::accent, 200), 2));
        p.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the ring within the
        // poster's edge; the radius shrinks by the same 1 to stay parallel to the corner.
        p.drawRoundedRect(poster.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        const QRectF button(poster.center().x() - 23, poster.center().y() - 23, 46, 46);
        p.setPen(QPen(style::cardChipBorder, 1));
        p.setBrush(style::cardChipFill);
        p.drawEllipse(button);
        ui::IconSet::paint(
            p, QStringLiteral("play_arrow"), button.adjusted(9, 9, -9, -9), ui::style::white(255));
    }

    QFont title = p.font();
    title.setPixelSize(style::textBody);
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    p.setPen(style::cardTitleText);
    const QRectF titleBox(tile.left(), tile.bottom() - textBlock, tile.width(), 36);
    // At least one line is counted, so the genre never moves up into the title's place.
    const int titleLines = std::max(1, drawLines(p, titleBox, item.title, 2));
    // With a line spacing of 18 the genre starts 20 below the title's top after one line and 38
    // after two; its 18 pixels then end at 56, inside the text block of 62.
    const double genreTop = titleBox.top() + titleLines * QFontMetricsF(title).lineSpacing() + 2;
    QFont sub = p.font();
    sub.setPixelSize(style::textSmall);
    sub.setWeight(QFont::Normal);
    p.setFont(sub);
    p.setPen(style::cardSubtitleText);
    const QJsonArray *genres = item.genres ? &*item.genres : nullptr;
    p.drawText(QRectF(tile.left(), genreTop, tile.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(sub).elidedText(genreLabel(genres), Qt::ElideRight, int(tile.width())));
    p.restore();
}

} // namespace navro::library
