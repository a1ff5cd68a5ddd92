/*
 * Lays out a wrapping label to the right of a hand-painted icon box. The layout's left margin
 * keeps the box's column free, and painting centres the box vertically, so it stays in the middle
 * when the text wraps and the row grows.
 */
#include "app/account/sign_in_feature_row.h"

#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace navro::auth {

namespace {

constexpr int kIconBox = 32;
constexpr int kIconSize = 18;

} // namespace

SignInFeatureRow::SignInFeatureRow(const QString &icon, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
{
    auto *layout = new QHBoxLayout(this);
    // The text starts at 32 + 12 = 44 pixels, which leaves a 12 pixel gap after the icon box.
    layout->setContentsMargins(kIconBox + 12, 0, 0, 0);
    m_label = new QLabel(text, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QFont f = m_label->font();
    f.setPixelSize(ui::style::textLarge);
    m_label->setFont(f);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, ui::style::whiteF(0.85));
    m_label->setPalette(palette);
    layout->addWidget(m_label, 1);
    // A single line of text may be lower than the box, which would then be cut off.
    setMinimumHeight(kIconBox);
}

QString SignInFeatureRow::text() const
{
    return m_label->text();
}

void SignInFeatureRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, (height() - kIconBox) / 2.0, kIconBox, kIconBox);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::style::withAlphaF(ui::style::accent, 0.15));
    p.drawRoundedRect(box, ui::style::radiusCard, ui::style::radiusCard);
    // The icon is centred in its box: (32 - 18) / 2 = 7 pixels on each side.
    const double inset = (kIconBox - kIconSize) / 2.0;
    ui::IconSet::paint(p, m_icon, box.adjusted(inset, inset, -inset, -inset), ui::style::accent);
}

} // namespace navro::auth
