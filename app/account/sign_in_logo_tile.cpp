/*
 * Paints a rounded square with a diagonal accent gradient and the monogram centred on it. All
 * proportions follow the widget's fixed size.
 */
#include "app/account/sign_in_logo_tile.h"

#include "app/ui/logo_monogram_painter.h"
#include "app/ui/style.h"

#include <QLinearGradient>
#include <QPainter>

namespace navro::auth {

SignInLogoTile::SignInLogoTile(int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
}

void SignInLogoTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect());
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, ui::style::accentLight);
    fill.setColorAt(1, ui::style::accent);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const double radius = width() / 4.0;
    p.drawRoundedRect(tile, radius, radius);
    // At size 64 the inset is 15.36, leaving a monogram of 33.28. The monogram painter receives
    // only a size, so the origin has to be moved first.
    const double inset = width() * 0.24;
    p.translate(inset, inset);
    ui::LogoMonogramPainter::paint(p, tile.size() - QSizeF(2 * inset, 2 * inset));
}

} // namespace navro::auth
