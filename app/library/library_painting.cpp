/*
 * Paints the recurring pieces of the library's rows and cards: pictures, panels, icons, rating
 * chips and spinners. Rounded shapes and pictures are rendered ahead into pixmaps at the painter's
 * pixel ratio and then copied, with large copies and fills cut into bands of at most 64 rows.
 * Callers pass logical coordinates, while pixmap sizes and source rectangles are in device pixels,
 * with devicePixelRatioOf linking the two. The panel cache is a static without a lock, so the
 * painting belongs on the GUI thread.
 */
#include "app/library/library_painting.h"

#include "app/library/library_style.h"
#include "app/ui/animation_driver.h"
#include "app/ui/icon_set.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace navro::library {

void drawPixmapInBands(QPainter &painter, const QPointF &origin, const QPixmap &pixmap)
{
    const double dpr = pixmap.devicePixelRatio();
    // Short enough to stay on the painting thread (as the kit's hairline border does).
    constexpr int band = 64;
    // `y` counts device rows, while the target is logical. A pixmap 150 rows high at a ratio of 2
    // is drawn as 64, 64 and 22 rows, landing at offsets 0, 32 and 64.
    for (int y = 0; y < pixmap.height(); y += band) {
        const int rows = std::min(band, pixmap.height() - y);
        painter.drawPixmap(
            QRectF(origin.x(), origin.y() + y / dpr, pixmap.width() / dpr, rows / dpr), pixmap,
            QRectF(0, y, pixmap.width(), rows));
    }
}

// The result refers into the static cache and holds only until the next call, which may insert or
// clear. Use it at once or copy it.
const QPixmap &panelPixmap(const QPainter &painter, QSize size, const QColor &fill,
    const QColor &border, double borderWidth, double radius)
{
    static QHash<QString, QPixmap> panels;
    const double dpr = devicePixelRatioOf(painter);
    // The key must name everything that changes the pixels, the ratio included; a parameter left
    // out would bring back a panel drawn for other values.
    const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6 %7")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(fill.rgba())
                            .arg(border.rgba())
                            .arg(borderWidth)
                            .arg(radius)
                            .arg(dpr);
    auto it = panels.find(key);
    if (it == panels.end()) {
        // The whole cache is dropped rather than its oldest entry, so it holds at most 65 panels.
        if (panels.size() > 64)
            panels.clear();
        QPixmap pixmap(size * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border, borderWidth));
        p.setBrush(fill);
        // A pen is centred on its outline, so half its width would fall outside the pixmap without
        // this inset.
        const double inset = borderWidth / 2.0;
        p.drawRoundedRect(
            QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset), radius, radius);
        p.end();
        it = panels.insert(key, pixmap);
    }
    return *it;
}

namespace {

// Fills in bands of at most 64 rows (see drawPixmapInBands).
void fillInBands(QPainter &painter, const QRect &rect, const QColor &colour)
{
    // QRect's bottom is its last row, hence the + 1: 100 rows from 0 end at 99 and give bands of
    // 64 and 36. An empty height draws nothing.
    for (int y = rect.top(); y <= rect.bottom(); y += 64)
        painter.fillRect(
            QRect(rect.left(), y, rect.width(), std::min(64, rect.bottom() - y + 1)), colour);
}

} // namespace

// Builds the panel from four corner pieces and plain fills, so panels of any size with the same
// colours, border and radius reuse one small cached pixmap.
void paintPanel(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &border,
    int borderWidth, int radius)
{
    // The radius is held to half the shorter side. For a radius of 12 on a 300 x 80 panel, the
    // corner pixmap is 26 x 26 and each piece 13 x 13.
    const int r = std::min({radius, rect.width() / 2, rect.height() / 2});
    // The corners: a panel of twice the radius, cut in four.
    const QPixmap &corners
        = panelPixmap(painter, QSize(2 * r + 2, 2 * r + 2), fill, border, borderWidth, r);
    const double dpr = corners.devicePixelRatio();
    const int c = r + 1; // the corner pieces' size in logical pixels
    // `dx` and `dy` choose the half of the pixmap. With r = 12 the second half starts at 26 - 13 =
    // 13 logical pixels, which is 26 device pixels at a ratio of 2.
    const auto piece = [&](int dx, int dy, const QPoint &at) {
        painter.drawPixmap(QRectF(at, QSizeF(c, c)), corners,
            QRectF(dx * (2 * r + 2 - c) * dpr, dy * (2 * r + 2 - c) * dpr, c * dpr, c * dpr));
    };
    // right() and bottom() are the last pixels inside, hence the + 1: for a width of 300 from 0,
    // the right piece starts at 299 - 13 + 1 = 287 and ends flush.
    piece(0, 0, rect.topLeft());
    piece(1, 0, QPoint(rect.right() - c + 1, rect.top()));
    piece(0, 1, QPoint(rect.left(), rect.bottom() - c + 1));
    piece(1, 1, QPoint(rect.right() - c + 1, rect.bottom() - c + 1));
    const int w = borderWidth;
    // The fill between the corners, and the border's straight parts over it.
    fillInBands(
        painter, QRect(rect.left() + c, rect.top(), rect.width() - 2 * c, rect.height()), fill);
    // The side strips stop at the corner pieces. On a panel at least 2 * c wide they meet the
    // middle fill without overlapping, so a translucent fill is blended once.
    fillInBands(painter, QRect(rect.left(), rect.top() + c, c, rect.height() - 2 * c), fill);
    fillInBands(
        painter, QRect(rect.right() - c + 1, rect.top() + c, c, rect.height() - 2 * c), fill);
    if (w > 0 && border.alpha() > 0) {
        fillInBands(painter, QRect(rect.left() + c, rect.top(), rect.width() - 2 * c, w), border);
        fillInBands(painter, QRect(rect.left() + c, rect.bottom() - w + 1, rect.width() - 2 * c, w),
            border);
        fillInBands(painter, QRect(rect.left(), rect.top() + c, w, rect.height() - 2 * c), border);
        fillInBands(
            painter, QRect(rect.right() - w + 1, rect.top() + c, w, rect.height() - 2 * c), border);
    }
}

// The icon is square, sized by the box's shorter side and centred: a 20 x 24 box gets a 20 pixel
// icon, 2 below the top.
void paintIcon(QPainter &painter, const QString &icon, const QRectF &box, const QColor &colour)
{
    const double dpr = devicePixelRatioOf(painter);
    const int size = int(std::round(std::min(box.width(), box.height())));
    painter.drawPixmap(QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0),
        ui::IconSet::pixmap(icon, size, colour, dpr));
}

// Falls back to 1 when the painter has no device, and does not go below it.
double devicePixelRatioOf(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    return device ? std::max(1.0, device->devicePixelRatioF()) : 1.0;
}

// Rounds up so the pixmap covers the whole box: 100.5 at a ratio of 1.5 is 150.75, giving 151.
static QSize deviceSize(const QPainter &p, const QSizeF &box)
{
    const double dpr = devicePixelRatioOf(p);
    return QSize(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr)));
}

// Asks with the same device size and scaled radius as paintPicture, so for equal arguments the
// state concerns the very picture that would be painted.
PosterImageCache::State pictureState(
    const QPainter &painter, const QSizeF &box, const QString &url, double radius)
{
    PosterImageCache::State state = PosterImageCache::State::None;
    PosterImageCache::instance().pixmap(
        url, deviceSize(painter, box), &state, radius * devicePixelRatioOf(painter));
    return state;
}

void paintPicture(
    QPainter &p, const QRectF &box, const QString &url, double radius, QColor emptyFill)
{
    const double dpr = devicePixelRatioOf(p);
    const QSize size = deviceSize(p, box.size());
    PosterImageCache::State state = PosterImageCache::State::None;
    const QPixmap *pixmap = PosterImageCache::instance().pixmap(url, size, &state, radius * dpr);
    if (pixmap && !pixmap->isNull()) {
        // Already cropped, sized and rounded: a plain copy.
        QPixmap shown = *pixmap;
        // Set on a copy, leaving the cached pixmap as it is. drawPixmapInBands divides by this
        // ratio: 300 pixels at 2 cover 150 logical ones.
        shown.setDevicePixelRatio(dpr);
        drawPixmapInBands(p, box.topLeft(), shown);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A failed picture has its own fill, whatever the caller passed; an invalid `emptyFill` means
    // the standard placeholder.
    const QColor fill = state == PosterImageCache::State::Failed
        ? style::brokenImageFill
        : (emptyFill.isValid() ? emptyFill : style::imagePlaceholder);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    // A third of the height, up to 28: a box 60 high gets 20, one 200 high gets 28.
    const double icon = std::min(28.0, box.height() / 3.0);
    const QRectF iconBox(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon);
    // Any other state shows the bare fill without an icon.
    if (state == PosterImageCache::State::Failed)
        ui::IconSet::paint(p, QStringLiteral("broken_image"), iconBox, style::whiteF(0.3));
    else if (state == PosterImageCache::State::None)
        ui::IconSet::paint(p, QStringLiteral("movie"), iconBox, style::whiteF(0.3));
    p.restore();
}

// The right edge is fixed and the chip grows leftwards with its text. The returned rectangle tells
// the caller what space it took.
QRectF paintRatingChip(QPainter &p, const QPointF &topRight, double rating)
{
    p.save();
    QFont f = p.font();
    f.setPixelSize(style::textCaption);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString text = QString::number(rating, 'f', 1);
    // Padding, star, gap, text, padding: a text 18 wide makes a chip of 42. The same 5 + 11 + 3
    // places the text below.
    const double w = 5 + 11 + 3 + fm.horizontalAdvance(text) + 5;
    const QRectF chip(topRight.x() - w, topRight.y(), w, fm.height() + 4);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(style::cardChipBorder, 1));
    p.setBrush(style::cardChipFill);
    // Half a pixel in, so the 1 pixel border stays inside the chip.
    p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), style::radiusSmall, style::radiusSmall);
    ui::IconSet::paint(p, QStringLiteral("star"),
        QRectF(chip.left() + 5, chip.center().y() - 5.5, 11, 11), style::cardRatingStar);
    p.setPen(style::cardTitleText);
    p.drawText(chip.adjusted(5 + 11 + 3, 0, -5, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
    return chip;
}

// Keeps no state of its own: the angle comes from the driver's clock, so spinners turn in step,
// and something else must keep repainting, as LibraryListView::setAnimating does.
void paintSpinner(QPainter &p, const QRectF &box, const QColor &colour, double stroke)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // One turn for each 1000 of the clock: at 250 this is 0.25, and the negated start angle of -90
    // degrees turns the arc clockwise.
    const double turn = double(ui::AnimationDriver::instance().now() % 1000) / 1000.0;
    p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF r = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.drawArc(r, int(-turn * 360 * 16), 270 * 16);
    p.restore();
}

} // namespace navro::library
