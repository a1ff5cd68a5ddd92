#include "app/library/library_painting.h"

#include "app/library/library_style.h"
#include "app/ui/animation_driver.h"
#include "app/ui/icon_painter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace navro::library {

double devicePixelRatioOf(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    return device ? std::max(1.0, device->devicePixelRatioF()) : 1.0;
}

void paintPicture(
    QPainter &p, const QRectF &box, const QString &url, double radius, QColor emptyFill)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip, Qt::IntersectClip);
    const double dpr = devicePixelRatioOf(p);
    const QSize size(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr)));
    PosterImageCache::State state = PosterImageCache::State::None;
    const QPixmap *pixmap = PosterImageCache::instance().pixmap(url, size, &state);
    if (pixmap && !pixmap->isNull()) {
        // Cropped to fill the box, keeping the picture's aspect.
        const double scale
            = std::max(box.width() / pixmap->width(), box.height() / pixmap->height());
        const QSizeF shown(box.width() / scale, box.height() / scale);
        const QRectF source(QPointF((pixmap->width() - shown.width()) / 2.0,
                                (pixmap->height() - shown.height()) / 2.0),
            shown);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(box, *pixmap, source);
    } else if (state == PosterImageCache::State::Failed) {
        p.fillRect(box, style::brokenImageFill);
        const double icon = std::min(28.0, box.height() / 3.0);
        ui::IconPainter::paint(p, ui::Icon::BrokenImage,
            QRectF(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon),
            style::whiteF(0.3));
    } else if (state == PosterImageCache::State::None) {
        p.fillRect(box, emptyFill.isValid() ? emptyFill : style::imagePlaceholder);
        const double icon = std::min(28.0, box.height() / 3.0);
        ui::IconPainter::paint(p, ui::Icon::Film,
            QRectF(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon),
            style::whiteF(0.3));
    } else {
        p.fillRect(box, emptyFill.isValid() ? emptyFill : style::imagePlaceholder);
    }
    p.restore();
}

QRectF paintRatingChip(QPainter &p, const QPointF &topRight, double rating)
{
    p.save();
    QFont f = p.font();
    f.setPixelSize(style::textCaption);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString text = QString::number(rating, 'f', 1);
    const double w = 5 + 11 + 3 + fm.horizontalAdvance(text) + 5;
    const QRectF chip(topRight.x() - w, topRight.y(), w, fm.height() + 4);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(style::cardChipBorder, 1));
    p.setBrush(style::cardChipFill);
    p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), style::radiusSmall, style::radiusSmall);
    ui::IconPainter::paint(p, ui::Icon::Star,
        QRectF(chip.left() + 5, chip.center().y() - 5.5, 11, 11), style::cardRatingStar);
    p.setPen(style::cardTitleText);
    p.drawText(chip.adjusted(5 + 11 + 3, 0, -5, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
    return chip;
}

void paintSpinner(QPainter &p, const QRectF &box, const QColor &colour, double stroke)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double turn = double(ui::AnimationDriver::instance().now() % 1000) / 1000.0;
    p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF r = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.drawArc(r, int(-turn * 360 * 16), 270 * 16);
    p.restore();
}

} // namespace navro::library
