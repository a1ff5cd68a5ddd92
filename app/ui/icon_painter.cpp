#include "app/ui/icon_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace navro::ui {

namespace {

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

} // namespace

void IconPainter::paint(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(box.width(), box.height());
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    switch (icon) {
    case Icon::Check:
        painter.drawPath(polyline({{5, 12.5}, {10, 17.5}, {19, 7}}));
        break;
    case Icon::Close:
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Icon::Exclamation:
        pen.setWidthF(2.6);
        painter.setPen(pen);
        painter.drawLine(QPointF(12, 5), QPointF(12, 14));
        painter.drawPoint(QPointF(12, 19));
        break;
    case Icon::InfoOutline:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        painter.drawPoint(QPointF(12, 7.5));
        break;
    case Icon::Leaf: {
        QPainterPath leaf;
        leaf.moveTo(5, 19);
        leaf.cubicTo(4, 10, 10, 4, 19, 5);
        leaf.cubicTo(20, 14, 14, 20, 5, 19);
        painter.setBrush(colour);
        painter.drawPath(leaf);
        painter.setPen(QPen(QColor(0, 0, 0, 90), 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(6, 18), QPointF(15, 9));
        break;
    }
    case Icon::Heart: {
        QPainterPath heart;
        heart.moveTo(12, 20);
        heart.cubicTo(3, 14, 2, 8, 6.5, 5.5);
        heart.cubicTo(9, 4.2, 11, 5.5, 12, 7.5);
        heart.cubicTo(13, 5.5, 15, 4.2, 17.5, 5.5);
        heart.cubicTo(22, 8, 21, 14, 12, 20);
        painter.setBrush(colour);
        painter.drawPath(heart);
        break;
    }
    case Icon::Minus:
        pen.setWidthF(1.4);
        painter.setPen(pen);
        painter.drawLine(QPointF(6, 12), QPointF(18, 12));
        break;
    case Icon::SquareOutline:
        pen.setWidthF(1.4);
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 1.2, 1.2);
        break;
    case Icon::CloudOff: {
        QPainterPath cloud;
        cloud.moveTo(7, 18);
        cloud.cubicTo(3.5, 18, 2.5, 13, 6, 12);
        cloud.cubicTo(6, 7.5, 11, 5, 14.5, 8);
        cloud.cubicTo(17, 7.5, 19.5, 9.5, 19, 12.5);
        cloud.cubicTo(22, 13.5, 21, 18, 17.5, 18);
        cloud.closeSubpath();
        painter.drawPath(cloud);
        painter.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case Icon::BackArrow:
        painter.drawPath(polyline({{14.5, 6}, {8.5, 12}, {14.5, 18}}));
        break;
    case Icon::Film:
        painter.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        painter.drawLine(QPointF(8, 4), QPointF(8, 20));
        painter.drawLine(QPointF(16, 4), QPointF(16, 20));
        painter.drawLine(QPointF(4, 12), QPointF(20, 12));
        painter.drawLine(QPointF(4, 8), QPointF(8, 8));
        painter.drawLine(QPointF(4, 16), QPointF(8, 16));
        painter.drawLine(QPointF(16, 8), QPointF(20, 8));
        painter.drawLine(QPointF(16, 16), QPointF(20, 16));
        break;
    case Icon::BrokenImage:
        painter.drawPath(
            polyline({{20, 11}, {20, 4}, {4, 4}, {4, 13}, {7, 10}, {11, 14}, {15, 10}, {20, 15}}));
        painter.drawPath(polyline({{4, 16}, {4, 20}, {20, 20}, {20, 18}}));
        break;
    case Icon::ImageOff:
        painter.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        painter.drawPath(polyline({{4, 16}, {9, 11}, {13, 15}}));
        painter.drawEllipse(QPointF(15.5, 8.5), 1.5, 1.5);
        painter.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case Icon::Play: {
        QPainterPath tri;
        tri.moveTo(8, 5.5);
        tri.lineTo(19, 12);
        tri.lineTo(8, 18.5);
        tri.closeSubpath();
        painter.setBrush(colour);
        painter.drawPath(tri);
        break;
    }
    case Icon::Star: {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 == 0) ? 9.5 : 4.2;
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const QPointF p(12 + r * std::cos(a), 12.5 + r * std::sin(a));
            if (i == 0)
                star.moveTo(p);
            else
                star.lineTo(p);
        }
        star.closeSubpath();
        painter.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(colour);
        painter.drawPath(star);
        break;
    }
    case Icon::Search:
        painter.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        painter.drawLine(QPointF(15, 15), QPointF(20, 20));
        break;
    case Icon::ExpandMore:
        painter.drawPath(polyline({{7, 10}, {12, 15}, {17, 10}}));
        break;
    case Icon::CheckCircle:
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 12), 10, 10);
        painter.setPen(QPen(QColor(0, 0, 0, 200), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(polyline({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}}));
        break;
    }
    painter.restore();
}

QPixmap IconPainter::pixmap(Icon icon, int size, const QColor &colour, qreal devicePixelRatio)
{
    QPixmap pm(qMax(1, qRound(size * devicePixelRatio)), qMax(1, qRound(size * devicePixelRatio)));
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, icon, QRectF(0, 0, size, size), colour);
    return pm;
}

} // namespace navro::ui
