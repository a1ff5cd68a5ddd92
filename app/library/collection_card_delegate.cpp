/*
 * Draws collection cards in an item view and handles clicks on the options button painted into
 * each of them. start() resets the clock from which paint() works out each card's entrance and
 * isEntering() tells whether any is still under way. optionsRect() gives the button's place to
 * painting, clicks and tooltips alike, so they must keep sharing it. A click on the button is
 * remembered in editorEvent() until the view's click handler asks takeButtonClick() about it.
 */
#include "app/library/collection_card_delegate.h"

#include "app/core/records/json_readers.h"
#include "app/library/library_painting.h"
#include "app/library/library_style.h"
#include "app/library/tile_grid.h"
#include "app/ui/icon_set.h"
#include "app/ui/motion_settings.h"
#include "app/ui/paged_list_controller.h"
#include "app/ui/paged_list_model.h"
#include "app/ui/style.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace navro::library {

namespace {

// Row 5 starts after 200 ms and, with appearMs of 300, has settled at 500 ms.
constexpr int staggerMs = 40;
constexpr int appearMs = 300;
// This is the largest side of the icon square; paint() shrinks it on low cards.
constexpr int square = 100;

QJsonObject objectOf(const QModelIndex &index)
{
    // Anything but a JSON object becomes an empty one, which then paints as "Untitled" with 0
    // items.
    return index.data(ui::PagedListModel::ItemRole).toJsonValue().toObject();
}

} // namespace

CollectionCardDelegate::CollectionCardDelegate(TileGrid *grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
{
    // The clock has to run before the first paint, because elapsed() is undefined on a timer that
    // was never started.
    start();
}

// Only an absent or null name gets the substitute; an empty text does not.
QString CollectionCardDelegate::nameOf(const QJsonObject &collection)
{
    const QJsonValue name = collection.value(QLatin1String("name"));
    if (name.isUndefined() || name.isNull())
        return QStringLiteral("Untitled");
    return jsonTextForm(name);
}

// The first key that is neither absent nor null decides, even when it holds 0: items_count 0 with
// count 7 gives 0.
qint64 CollectionCardDelegate::countOf(const QJsonObject &collection)
{
    for (const char *key : {"items_count", "count"}) {
        const QJsonValue value = collection.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            return jsonToInt(value);
    }
    return 0;
}

// The animation setting is sampled here, so a later change to it takes effect at the next start().
void CollectionCardDelegate::start()
{
    m_animate = ui::MotionSettings::instance().animationsEnabled();
    m_clock.start();
}

// The bound lies one stagger past the last card's end: 10 rows give 700 ms, while row 9 settles at
// 660 ms. Nothing in this class schedules repaints, so the view has to be repainted while this is
// true for the movement to show.
bool CollectionCardDelegate::isEntering(int rows) const
{
    return m_animate && m_clock.elapsed() < qint64(rows) * staggerMs + appearMs;
}

// The view lays out by the grid's cell size, while painting and the button use its tile size,
// measured from the cell's top left corner. The fixed size serves once the grid is gone.
QSize CollectionCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_grid ? m_grid->cellSize()
                  : QSize(style::collectionTileWidth, style::collectionTileHeight);
}

// In a tile 360 wide starting at x = 0 the button begins at 320 and is 34 wide, which leaves 6
// pixels to the right edge, the same as above it.
QRect CollectionCardDelegate::optionsRect(const QRect &cell) const
{
    const QSize tile = m_grid ? m_grid->tileSize() : cell.size();
    return QRect(cell.left() + tile.width() - 40, cell.top() + 6, 34, 34);
}

void CollectionCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QPainter &p = *painter;
    const QSize tileSize = m_grid ? m_grid->tileSize()
                                  : QSize(style::collectionTileWidth, style::collectionTileHeight);
    QRectF card(option.rect.topLeft(), tileSize);
    // The loading tile returns before save(), so there is no painter state to restore on this
    // path.
    if (index.data(ui::PagedListModel::LoadingTileRole).toBool()) {
        paintSpinner(
            p, QRectF(card.center().x() - 11, card.center().y() - 11, 22, 22), style::accent, 2.5);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_animate) {
        // Row 3 starts at 120 ms; at 270 ms t is 0.5 and eased is 1 - 0.125 = 0.875, so the card
        // is 87.5% opaque and 2 pixels below its place. The clamp keeps a card invisible until its
        // turn and still once it has arrived.
        const double t
            = std::clamp(double(m_clock.elapsed() - index.row() * staggerMs) / appearMs, 0.0, 1.0);
        const double eased = 1.0 - std::pow(1.0 - t, 3.0);
        p.setOpacity(eased);
        card.translate(0, (1.0 - eased) * 16);
    }
    const QJsonObject collection = objectOf(index);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The keyboard's current card is marked only while the view has focus, and that mark takes
    // precedence over the hover border.
    const bool current = view && view->hasFocus() && view->currentIndex() == index;
    paintPanel(p, QRect(card.topLeft().toPoint(), tileSize),
        hovered ? style::cardSurface.lighter(125) : style::cardSurface,
        current ? style::accentLight : (hovered ? style::white(40) : style::cardBorder),
        current ? 2 : 1, style::radiusPanel);

    // At least 10 pixels stay free above and below: a card 110 high gets a square of 90, and a
    // card of 120 or more gets the full 100.
    const double squareSide = std::min<double>(square, card.height() - 20);
    const QRectF art(
        card.left() + 12, card.top() + (card.height() - squareSide) / 2.0, squareSide, squareSide);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::style::black(255));
    p.drawRoundedRect(art, style::radiusCard, style::radiusCard);
    ui::IconSet::paint(
        p, QStringLiteral("collections_bookmark"), art.adjusted(32, 32, -32, -32), style::accent);

    // The button follows the card's slide, in whole pixels.
    const QRectF options
        = optionsRect(option.rect.translated(0, int(card.top() - option.rect.top())));
    // The hover state covers the whole cell and does not say where the pointer is, so its position
    // is fetched and mapped into the viewport, the coordinates that option.rect uses.
    const QPoint cursor = view ? view->viewport()->mapFromGlobal(QCursor::pos()) : QPoint();
    if (hovered && options.contains(cursor)) {
        p.setBrush(style::white(22));
        p.drawEllipse(options);
    }
    ui::IconSet::paint(
        p, QStringLiteral("more_horiz"), options.adjusted(7, 7, -7, -7), style::white(190));

    const double left = art.right() + 14;
    const double right = options.left() - 4;
    QFont nameFont = p.font();
    nameFont.setPixelSize(style::textHeading);
    nameFont.setWeight(QFont::Bold);
    p.setFont(nameFont);
    p.setPen(ui::style::primaryText);
    const QFontMetricsF fm(nameFont);
    const QString name = nameOf(collection);
    // Two lines at most; the second cut with an ellipsis.
    QString first = name;
    QString second;
    // The name is shortened a character at a time until it fits, then cut back to the last space.
    // If "Weekend docume" is what fits of "Weekend documentaries", the lines are "Weekend" and
    // "documentaries". Without a usable space the word itself is split, and at least one character
    // always stays on the first line.
    if (fm.horizontalAdvance(name) > right - left) {
        int cut = name.size();
        while (cut > 1 && fm.horizontalAdvance(name.left(cut)) > right - left)
            --cut;
        const int space = name.left(cut).lastIndexOf(QLatin1Char(' '));
        if (space > 0)
            cut = space;
        first = name.left(cut);
        second = fm.elidedText(name.mid(cut).trimmed(), Qt::ElideRight, right - left);
    }
    const double textTop = art.top() + 4;
    p.drawText(
        QRectF(left, textTop, right - left, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, first);
    // With a line spacing of 20 the chip starts 30 below the text top, or 50 when the name takes a
    // second line.
    double chipTop = textTop + fm.lineSpacing() + 10;
    if (!second.isEmpty()) {
        p.drawText(QRectF(left, textTop + fm.lineSpacing(), right - left, fm.height()),
            Qt::AlignLeft | Qt::AlignVCenter, second);
        chipTop += fm.lineSpacing();
    }
    QFont chipFont = p.font();
    chipFont.setPixelSize(style::textCaption);
    chipFont.setWeight(QFont::Bold);
    chipFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(chipFont);
    const QString count = QString::number(countOf(collection)) + QStringLiteral(" ITEMS");
    // The 18 leaves 9 pixels on either side of the text; a radius of 11 on a height of 22 makes
    // the ends half circles.
    const double chipWidth = QFontMetricsF(chipFont).horizontalAdvance(count) + 18;
    const QRectF chip(left, chipTop, chipWidth, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(style::accentTint);
    p.drawRoundedRect(chip, 11, 11);
    p.setPen(style::accentPale);
    p.drawText(chip, Qt::AlignCenter, count);
    // This also drops the entrance opacity, which would otherwise carry over to whatever is
    // painted next.
    p.restore();
}

// The click is recorded before the signal goes out, so a slot already finds it set. The index is
// persistent: it follows its row when rows are inserted or moved, and turns invalid if the row is
// removed.
bool CollectionCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease
        && !index.data(ui::PagedListModel::LoadingTileRole).toBool()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && optionsRect(option.rect).contains(mouse->position().toPoint())) {
            m_buttonClick = index;
            emit optionsRequested(index);
            return true; // not a tap on the card
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CollectionCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && optionsRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Options"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// The mark is cleared whatever the answer, so a click handler should ask once per click and keep
// the result. The validity check matters because two invalid indexes compare equal.
bool CollectionCardDelegate::takeButtonClick(const QModelIndex &index)
{
    const bool taken = m_buttonClick.isValid() && m_buttonClick == index;
    m_buttonClick = QPersistentModelIndex();
    return taken;
}

} // namespace navro::library
