/*
 * Strokes simple line glyphs with QPainter primitives on a 24 x 24 grid and turns them into QIcons
 * on request. One switch draws the shape onto whatever painter it is handed, so a widget can paint
 * a glyph directly. The two icon functions instead pass a painting callback to a common helper,
 * which renders it into a transparent pixmap at the application's pixel ratio. The helper does not
 * know which glyph set it draws, so the library's glyphs and the kit's go through the same steps.
 */
#include "app/library/library_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace navro::library {

// The coordinates in the cases are grid units, which setUpGrid fits to `box`. The switch has no
// default, so an enumerator added without a case draws nothing.
void paintLibraryIcon(QPainter &p, LibraryIcon icon, const QRectF &box, const QColor &colour)
{
    // Pairs with the restore after the switch. The cases leave by break, not return, so the caller
    // gets its pen, brush and transform back.
    p.save();
    ui::IconPainter::setUpGrid(p, box, colour, 2.0);
    switch (icon) {
    case LibraryIcon::Plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    // Both folders share one outline; the second differs by the diagonal drawn over it last.
    case LibraryIcon::Folder:
    case LibraryIcon::FolderOff: {
        QPainterPath path;
        path.moveTo(3, 7);
        path.lineTo(3, 18);
        path.quadTo(3, 20, 5, 20);
        path.lineTo(19, 20);
        path.quadTo(21, 20, 21, 18);
        path.lineTo(21, 9);
        path.quadTo(21, 7, 19, 7);
        path.lineTo(12, 7);
        path.lineTo(10, 4);
        path.lineTo(5, 4);
        path.quadTo(3, 4, 3, 6);
        p.drawPath(path);
        if (icon == LibraryIcon::FolderOff)
            p.drawLine(QPointF(2, 2), QPointF(22, 22));
        break;
    }
    case LibraryIcon::Bookmark: {
        QPainterPath path;
        path.moveTo(6, 3);
        path.lineTo(18, 3);
        path.lineTo(18, 21);
        path.lineTo(12, 16);
        path.lineTo(6, 21);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case LibraryIcon::MoreHorizontal:
        // The dots are filled, unlike the other glyphs, which are strokes; the final restore drops
        // this brush again.
        p.setBrush(colour);
        for (double x : {5.0, 12.0, 19.0})
            p.drawEllipse(QPointF(x, 12), 1.2, 1.2);
        break;
    case LibraryIcon::Edit: {
        QPainterPath path;
        path.moveTo(4, 20);
        path.lineTo(4, 16);
        path.lineTo(15, 5);
        path.lineTo(19, 9);
        path.lineTo(8, 20);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(13, 7), QPointF(17, 11));
        break;
    }
    case LibraryIcon::Delete:
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawLine(QPointF(9, 6), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(15, 6));
        p.drawRoundedRect(QRectF(6, 6, 12, 15), 2, 2);
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case LibraryIcon::Tv:
        p.drawRoundedRect(QRectF(3, 6, 18, 13), 2, 2);
        p.drawLine(QPointF(8, 2.5), QPointF(12, 6));
        p.drawLine(QPointF(16, 2.5), QPointF(12, 6));
        break;
    case LibraryIcon::Book:
        p.drawLine(QPointF(12, 6), QPointF(12, 20));
        p.drawLine(QPointF(3, 5), QPointF(3, 18));
        p.drawLine(QPointF(21, 5), QPointF(21, 18));
        // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock, so 0 to
        // 180 * 16 is the upper half of the box. This box has its middle at y = 5, so the arc ends
        // at (3, 5) and (12, 5), the first being the top of the left edge.
        p.drawArc(QRectF(3, 2, 9, 6), 0, 180 * 16);
        p.drawArc(QRectF(12, 2, 9, 6), 0, 180 * 16);
        p.drawArc(QRectF(3, 15, 9, 6), 0, 180 * 16);
        p.drawArc(QRectF(12, 15, 9, 6), 0, 180 * 16);
        break;
    case LibraryIcon::Inbox: {
        QPainterPath path;
        path.moveTo(3, 13);
        path.lineTo(6, 4);
        path.lineTo(18, 4);
        path.lineTo(21, 13);
        path.lineTo(21, 19);
        path.quadTo(21, 20, 20, 20);
        path.lineTo(4, 20);
        path.quadTo(3, 20, 3, 19);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(3, 13), QPointF(8, 13));
        p.drawLine(QPointF(16, 13), QPointF(21, 13));
        // Starting at 180 degrees gives the lower half: from (8, 13) down to y = 16 and up to (16,
        // 13), joining the two short lines.
        p.drawArc(QRectF(8, 10, 8, 6), 180 * 16, 180 * 16);
        break;
    }
    case LibraryIcon::Sweep:
        p.drawLine(QPointF(14, 3), QPointF(10, 11));
        p.drawRoundedRect(QRectF(5, 11, 10, 4), 1, 1);
        p.drawLine(QPointF(6, 15), QPointF(4, 21));
        p.drawLine(QPointF(10, 15), QPointF(10, 21));
        p.drawLine(QPointF(14, 15), QPointF(16, 21));
        p.drawLine(QPointF(18, 8), QPointF(21, 8));
        p.drawLine(QPointF(18, 12), QPointF(22, 12));
        break;
    case LibraryIcon::Replay: {
        // Runs from the top, (12, 5), counter-clockwise to (20, 13), which leaves the upper right
        // quarter open. The arrow head sits at the top end.
        p.drawArc(QRectF(4, 5, 16, 16), 90 * 16, 270 * 16);
        p.drawLine(QPointF(12, 5), QPointF(9, 2));
        p.drawLine(QPointF(12, 5), QPointF(9, 8));
        break;
    }
    case LibraryIcon::Warning: {
        QPainterPath path;
        path.moveTo(12, 3);
        path.lineTo(22, 20);
        path.lineTo(2, 20);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17));
        break;
    }
    case LibraryIcon::Movie:
        p.drawRoundedRect(QRectF(3, 5, 18, 15), 2, 2);
        p.drawLine(QPointF(3, 9), QPointF(21, 9));
        for (double x : {7.0, 12.0, 17.0})
            p.drawLine(QPointF(x, 5), QPointF(x - 2, 9));
        break;
    case LibraryIcon::ArrowBack:
        p.drawLine(QPointF(20, 12), QPointF(4, 12));
        p.drawLine(QPointF(4, 12), QPointF(10, 6));
        p.drawLine(QPointF(4, 12), QPointF(10, 18));
        break;
    }
    p.restore();
}

namespace {

// `size` is in logical pixels: 20 at a ratio of 2 makes a 40 x 40 pixmap, while `paint` still
// works in a 20 x 20 box.
QIcon iconFrom(const std::function<void(QPainter &, const QRectF &)> &paint, int size)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(p, QRectF(0, 0, size, size));
    p.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // Without a pixmap of its own for Disabled, QIcon would derive a greyed one from Normal; this
    // keeps the given colour.
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

} // namespace

QIcon libraryIcon(LibraryIcon icon, int size, const QColor &colour)
{
    // iconFrom runs the lambda before it returns, so capturing the parameters by reference holds.
    return iconFrom(
        [&](QPainter &p, const QRectF &box) { paintLibraryIcon(p, icon, box, colour); }, size);
}

QIcon kitIcon(ui::Icon icon, int size, const QColor &colour)
{
    return iconFrom(
        [&](QPainter &p, const QRectF &box) { ui::IconPainter::paint(p, icon, box, colour); },
        size);
}

} // namespace navro::library
