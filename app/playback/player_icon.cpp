/*
 * Draws the playback glyphs as vector strokes and fills, so they can be painted at different sizes
 * without blurring. paintPlayerIcon() maps a 24-unit square onto the middle of the target box and
 * then draws one glyph in those units, with small helpers for the more involved shapes.
 * playerIconForButton() runs the same painting on a transparent pixmap for widgets that want a
 * QIcon.
 */
#include "app/playback/player_icon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace navro::playback {

namespace {

// Angles are in degrees as Qt counts them: 0 at three o'clock, positive counter-clockwise.
// arcMoveTo() starts the path on the arc; without it arcTo() would add a line from the path's
// origin.
QPainterPath arc(QPointF centre, double radius, double startDeg, double spanDeg)
{
    QPainterPath path;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcMoveTo(box, startDeg);
    path.arcTo(box, startDeg, spanDeg);
    return path;
}

void speaker(QPainter &p)
{
    QPainterPath body;
    body.moveTo(3, 9);
    body.lineTo(7, 9);
    body.lineTo(12, 4.5);
    body.lineTo(12, 19.5);
    body.lineTo(7, 15);
    body.lineTo(3, 15);
    body.closeSubpath();
    // The fill colour is taken from the pen, so the caller must have set the pen first.
    p.fillPath(body, p.pen().color());
}

void tenLabel(QPainter &p)
{
    QFont font = p.font();
    // Seven grid units, not screen pixels: the painter's scale enlarges the text with the rest of
    // the glyph.
    font.setPixelSize(7);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(6, 9.5, 12, 8), Qt::AlignCenter, QStringLiteral("10"));
}

} // namespace

void paintPlayerIcon(QPainter &painter, PlayerIcon icon, const QRectF &box, const QColor &colour)
{
    const double side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side decides the scale, and the glyph is centred along the longer one. A 48 x 30
    // box at the origin gives side 30, an offset of 24 - 15 = 9 across and 0 down, and a scale of
    // 1.25, so the pen of 2 units comes out 2.5 wide.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainter &p = painter;
    switch (icon) {
    case PlayerIcon::Play: {
        QPainterPath path;
        path.moveTo(8, 5);
        path.lineTo(19, 12);
        path.lineTo(8, 19);
        path.closeSubpath();
        p.fillPath(path, colour);
        // Stroking the filled triangle as well rounds its corners through the pen's round joins.
        p.drawPath(path);
        break;
    }
    case PlayerIcon::Pause:
        p.fillRect(QRectF(6.5, 5, 3.5, 14), colour);
        p.fillRect(QRectF(14, 5, 3.5, 14), colour);
        break;
    case PlayerIcon::PlayCircleOutline: {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        QPainterPath path;
        path.moveTo(10, 8.5);
        path.lineTo(15.5, 12);
        path.lineTo(10, 15.5);
        path.closeSubpath();
        p.fillPath(path, colour);
        break;
    }
    case PlayerIcon::Globe:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        break;
    case PlayerIcon::Download:
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawPolyline(QPolygonF({QPointF(7.5, 10.5), QPointF(12, 15), QPointF(16.5, 10.5)}));
        p.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case PlayerIcon::WifiOff:
        // Three arcs on one centre, each from 50 to 130 degrees and so symmetric about straight
        // up; the outermost peaks at y = 19 - 14 = 5.
        p.drawPath(arc(QPointF(12, 19), 14, 50, 80));
        p.drawPath(arc(QPointF(12, 19), 9, 50, 80));
        p.drawPath(arc(QPointF(12, 19), 4.5, 50, 80));
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    case PlayerIcon::ChevronRight:
        p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)}));
        break;
    case PlayerIcon::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case PlayerIcon::Replay10:
    case PlayerIcon::Forward10: {
        const bool back = icon == PlayerIcon::Replay10;
        // Both arcs cover 300 degrees and leave a gap of 60. Back starts at 100 degrees, about
        // (10.6, 5.1), next to the arrow tip at (10.5, 5); forward starts at -280, which is 80
        // degrees, about (13.4, 5.1), next to the tip at (13.5, 5).
        p.drawPath(arc(QPointF(12, 13), 8, back ? 100 : -280, 300));
        const double x = back ? 10.5 : 13.5;
        const double dir = back ? -1 : 1;
        p.drawPolyline(
            QPolygonF({QPointF(x - dir * 2.5, 2.5), QPointF(x, 5), QPointF(x - dir * 2.5, 7.5)}));
        tenLabel(p);
        break;
    }
    case PlayerIcon::Fullscreen:
        p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(4, 4), QPointF(9, 4)}));
        p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(20, 4), QPointF(20, 9)}));
        p.drawPolyline(QPolygonF({QPointF(20, 15), QPointF(20, 20), QPointF(15, 20)}));
        p.drawPolyline(QPolygonF({QPointF(9, 20), QPointF(4, 20), QPointF(4, 15)}));
        break;
    case PlayerIcon::FullscreenExit:
        // The same four brackets with their corners turned inwards, at 9 and 15 instead of 4 and
        // 20.
        p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(9, 9), QPointF(9, 4)}));
        p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(15, 9), QPointF(20, 9)}));
        p.drawPolyline(QPolygonF({QPointF(20, 15), QPointF(15, 15), QPointF(15, 20)}));
        p.drawPolyline(QPolygonF({QPointF(9, 20), QPointF(9, 15), QPointF(4, 15)}));
        break;
    case PlayerIcon::Tune:
        for (int i = 0; i < 3; ++i) {
            const double y = 6 + i * 6;
            p.drawLine(QPointF(4, y), QPointF(20, y));
            // The rows lie at y = 6, 12 and 18; the middle knob sits to the left at 8, the other
            // two at 15.
            const double knob = i == 1 ? 8 : 15;
            p.setBrush(colour);
            p.drawEllipse(QPointF(knob, y), 2, 2);
            p.setBrush(Qt::NoBrush);
        }
        break;
    case PlayerIcon::Subtitles:
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2.5, 2.5);
        p.drawLine(QPointF(6.5, 12.5), QPointF(10, 12.5));
        p.drawLine(QPointF(12.5, 12.5), QPointF(17.5, 12.5));
        p.drawLine(QPointF(6.5, 15.5), QPointF(13, 15.5));
        p.drawLine(QPointF(15, 15.5), QPointF(17.5, 15.5));
        break;
    case PlayerIcon::Hourglass:
        p.drawLine(QPointF(6, 3.5), QPointF(18, 3.5));
        p.drawLine(QPointF(6, 20.5), QPointF(18, 20.5));
        p.drawPolyline(QPolygonF(
            {QPointF(7, 3.5), QPointF(7, 7), QPointF(12, 12), QPointF(7, 17), QPointF(7, 20.5)}));
        p.drawPolyline(QPolygonF({QPointF(17, 3.5), QPointF(17, 7), QPointF(12, 12),
            QPointF(17, 17), QPointF(17, 20.5)}));
        break;
    case PlayerIcon::Speed:
        p.drawPath(arc(QPointF(12, 15), 9, 0, 180));
        p.drawLine(QPointF(12, 15), QPointF(16.5, 9));
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 15), 1.5, 1.5);
        break;
    case PlayerIcon::VolumeUp:
        speaker(p);
        p.drawPath(arc(QPointF(12, 12), 4, -50, 100));
        p.drawPath(arc(QPointF(12, 12), 8, -50, 100));
        break;
    case PlayerIcon::VolumeOff:
        speaker(p);
        p.drawLine(QPointF(15, 9), QPointF(21, 15));
        p.drawLine(QPointF(21, 9), QPointF(15, 15));
        break;
    case PlayerIcon::OpenInBrowser:
        p.drawPolyline(QPolygonF(
            {QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)}));
        p.drawLine(QPointF(11, 13), QPointF(20, 4));
        p.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
        break;
    case PlayerIcon::Refresh:
        // The arc runs from 60 to 350 degrees, and the arrowhead's corner at (19, 8.5) falls in
        // the remaining gap on the right.
        p.drawPath(arc(QPointF(12, 12), 7.5, 60, 290));
        p.drawPolyline(QPolygonF({QPointF(19, 3.5), QPointF(19, 8.5), QPointF(14, 8.5)}));
        break;
    case PlayerIcon::ErrorCircle:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 16.5), 0.8, 0.8);
        break;
    case PlayerIcon::BackArrow:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    case PlayerIcon::Settings:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            const double a = qDegreesToRadians(i * 45.0);
            // Spokes at steps of 45 degrees, from radius 6 to 9. For i = 2 the angle is 90, and as
            // y grows downwards the spoke goes from (12, 18) to (12, 21).
            p.drawLine(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)),
                QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a)));
        }
        p.drawEllipse(QPointF(12, 12), 6, 6);
        break;
    case PlayerIcon::Check:
        p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 7)}));
        break;
    }
    painter.restore();
}

QIcon playerIconForButton(PlayerIcon icon, int size, const QColor &colour, qreal devicePixelRatio)
{
    // A ratio below 1 counts as 1. At size 20 and ratio 1.5 the pixmap has 30 x 30 pixels, yet the
    // box passed below stays 20 x 20, because the painter works in the pixmap's logical units.
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatio);
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintPlayerIcon(painter, icon, QRectF(0, 0, size, size), colour);
    painter.end();
    return QIcon(pixmap);
}

} // namespace navro::playback
