/*
 * Draws the watch history's rows straight from the model's JSON and handles the remove button,
 * which is painted rather than being a widget. removeRect() is the one source of the button's
 * place: painting, the hover highlight, clicks and the tooltip all use it. A click on the button
 * is remembered as well as signalled, so that the view's handler for row clicks can ask
 * takeButtonClick() and leave that click alone.
 */
#include "app/library/history_row_delegate.h"

#include "app/library/history_entry.h"
#include "app/library/library_painting.h"
#include "app/library/library_style.h"
#include "app/ui/icon_set.h"
#include "app/ui/paged_list_controller.h"
#include "app/ui/paged_list_model.h"
#include "app/ui/style.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace navro::library {

namespace {

constexpr int padding = 16;
// The spinner's 22 px plus 24 px above and below, 70 in all; paint() places the spinner by the
// same numbers.
constexpr int loadingRowHeight = 22 + 2 * 24;

} // namespace

QSize HistoryRowDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(ui::PagedListModel::LoadingTileRole).toBool())
        return {option.rect.width(), loadingRowHeight};
    // The gap between rows belongs to the cell, below the panel, so drawing and hit areas must use
    // rowHeight and not the height of the cell.
    return {option.rect.width(), rowHeight + style::historyRowGap};
}

QRect HistoryRowDelegate::removeRect(const QRect &cell)
{
    // QRect::right() is left + width - 1, hence the + 1. In a cell 800 wide starting at 0 the
    // button begins at 799 - 16 - 36 + 1 = 748 and ends 16 px short of the edge. Its top is (144 -
    // 36) / 2 = 54 below the cell's.
    return QRect(cell.right() - padding - 36 + 1, cell.top() + (rowHeight - 36) / 2, 36, 36);
}

void HistoryRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QPainter &p = *painter;
    if (index.data(ui::PagedListModel::LoadingTileRole).toBool()) {
        paintSpinner(p, QRectF(option.rect.center().x() - 11, option.rect.top() + 24, 22, 22),
            style::accent, 2.5);
        return;
    }
    const QJsonObject json = index.data(ui::PagedListModel::ItemRole).toJsonValue().toObject();
    // The entry is parsed anew on each paint and nothing is cached here, so a row shows what the
    // model holds at that time.
    const HistoryEntry entry = HistoryEntry::fromJson(json);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The keyboard ring shows only while the view has focus, so a current row in an unfocused list
    // looks like the others.
    const bool current = view && view->hasFocus() && view->currentIndex() == index;
    const QRect remove = removeRect(option.rect);
    // The option tells only that the row is hovered, not where, so the cursor is mapped into the
    // viewport, whose coordinates option.rect uses.
    const QPoint cursor = view ? view->viewport()->mapFromGlobal(QCursor::pos()) : QPoint();
    const bool onRemove = hovered && remove.contains(cursor);
    QString url;
    // An empty cover counts as none and falls back to the image. Without a title the address stays
    // empty and drawRow() does not use it.
    if (entry.title)
        url = entry.title->cover && !entry.title->cover->isEmpty() ? *entry.title->cover
                                                                   : entry.title->image;
    drawRow(p, option.rect, entry, url, hovered, current, onRemove);
}

void HistoryRowDelegate::drawRow(QPainter &p, const QRect &cell, const HistoryEntry &entry,
    const QString &url, bool hovered, bool current, bool onRemove) const
{
    const QRectF row(cell.left(), cell.top(), cell.width(), rowHeight);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintPanel(p, QRect(cell.left(), cell.top(), cell.width(), rowHeight),
        hovered ? style::cardSurface.lighter(125) : style::cardSurface,
        current ? style::accentLight : (hovered ? style::white(40) : style::cardBorder),
        current ? 2 : 1, style::radiusPanel);

    const QRectF picture(row.left() + padding, row.top() + padding, style::historyPictureWidth,
        style::historyPictureHeight);
    // An unreadable entry gets a plain box of the same shape, so that the text beside it starts at
    // the same place as in other rows.
    if (entry.title) {
        paintPicture(p, picture, url, style::radiusCard, style::insetFill);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(style::insetFill);
        p.drawRoundedRect(picture, style::radiusCard, style::radiusCard);
    }
    // 40 px across with a corner radius of 20 makes the badge a circle; the inset of 11 leaves 18
    // px for the icon.
    const QRectF badge(picture.center().x() - 20, picture.center().y() - 20, 40, 40);
    drawPixmapInBands(p, badge.topLeft(),
        panelPixmap(p, QSize(40, 40), style::blackF(hovered ? 0.75 : 0.6), Qt::transparent, 0, 20));
    paintIcon(
        p, QStringLiteral("play_arrow"), badge.adjusted(11, 11, -11, -11), ui::style::white(255));

    const QRect remove = removeRect(cell);
    if (onRemove) {
        p.setBrush(style::white(22));
        p.drawEllipse(QRectF(remove));
    }
    ui::IconSet::paint(
        p, QStringLiteral("close"), QRectF(remove).adjusted(9, 9, -9, -9), style::white(200));
    // The text column lies between the picture and the remove button. Its width follows the cell,
    // and a name too long for it is elided.
    const double left = picture.right() + 20;
    const double right = remove.left() - 16;
    const double width = right - left;
    QFont titleFont = p.font();
    titleFont.setPixelSize(style::textTitle);
    titleFont.setWeight(QFont::Bold);
    p.setFont(titleFont);
    p.setPen(ui::style::primaryText);
    const QString name
        = entry.title ? entry.title->title : QStringLiteral("This entry cannot be shown");
    double y = picture.top() + 4;
    p.drawText(QRectF(left, y, width, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(titleFont).elidedText(name, Qt::ElideRight, int(width)));
    y += 26;
    // This copy starts from the bold title font, so size and weight are both set again; the letter
    // spacing is for the type line alone and is put back to 0 below.
    QFont small = p.font();
    small.setPixelSize(style::textSmall);
    small.setWeight(QFont::DemiBold);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(small);
    p.setPen(style::white(140));
    if (entry.title)
        p.drawText(QRectF(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter, entry.kindText());
    y += 24;
    small.setWeight(QFont::Normal);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    p.setFont(small);
    p.setPen(style::white(175));
    if (entry.title) {
        p.drawText(
            QRectF(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter, entry.lastWatchedText());
        y += 28;
        const QString percent = entry.percentText();
        // Room is kept for the widest usual text, "100%", whatever the actual one is, so that the
        // bars of all rows of equal width end at the same place.
        const double percentWidth
            = QFontMetricsF(small).horizontalAdvance(QStringLiteral("100%")) + 12;
        const QRectF track(left, y, std::max(40.0, width - percentWidth - 10), 4);
        p.setPen(Qt::NoPen);
        p.setBrush(style::white(26));
        p.drawRoundedRect(track, 2, 2);
        // fraction() may exceed 1 when the position lies past the length; the bar stops at its
        // end, while the percentage text shows the unclamped value.
        const double filled = std::clamp(entry.fraction(), 0.0, 1.0);
        if (filled > 0) {
            p.setBrush(style::accent);
            p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * filled, 4), 2, 2);
        }
        p.setPen(style::white(175));
        // The text box is 18 high and starts 7 above the bar, which is 4 high, so both are centred
        // on y + 2.
        p.drawText(QRectF(track.right() + 10, y - 7, percentWidth + 20, 18),
            Qt::AlignLeft | Qt::AlignVCenter, percent);
    }
    p.restore();
}

// Acts on the release of the left button over the remove button; the loading row has no such
// button and is left to the base class.
bool HistoryRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease
        && !index.data(ui::PagedListModel::LoadingTileRole).toBool()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && removeRect(option.rect).contains(mouse->position().toPoint())) {
            // Marked before the signal, so the mark is in place for whatever the receiver does. It
            // is a persistent index: it follows the row when others are inserted or removed, and
            // turns invalid if this row goes.
            m_buttonClick = index;
            emit removeRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool HistoryRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && removeRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Remove from history"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool HistoryRowDelegate::takeButtonClick(const QModelIndex &index)
{
    // The mark is cleared whatever the answer, so a click on one row cannot be mistaken later for
    // a click on another. An invalid mark never matches.
    const bool taken = m_buttonClick.isValid() && m_buttonClick == index;
    m_buttonClick = QPersistentModelIndex();
    return taken;
}

} // namespace navro::library
