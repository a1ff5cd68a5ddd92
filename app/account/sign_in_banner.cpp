/*
 * Shows one line or paragraph of feedback in a tinted frame. The kind, fixed at construction,
 * picks the colour and the icon; a child label holds and wraps the text, while the frame and icon
 * are painted by hand behind and beside it, in space the layout margin keeps free.
 */
#include "app/account/sign_in_banner.h"

#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace navro::auth {

namespace {

constexpr int kIconSize = 20;
constexpr int kPadding = 12;

} // namespace

SignInBanner::SignInBanner(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(kind == Kind::Error ? QStringLiteral("signInErrorBanner")
                                      : QStringLiteral("signInSuccessBanner"));
    auto *layout = new QHBoxLayout(this);
    // The left margin reserves the painted icon's column: 12 padding + 20 icon + 10 gap = 42
    // pixels before the text starts.
    layout->setContentsMargins(kPadding + kIconSize + 10, kPadding, kPadding, kPadding);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QFont f = m_label->font();
    f.setPixelSize(ui::style::textBody);
    f.setWeight(QFont::Medium);
    m_label->setFont(f);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, colour());
    m_label->setPalette(palette);
    layout->addWidget(m_label, 1);
    setMinimumHeight(kIconSize + 2 * kPadding);
}

QString SignInBanner::text() const
{
    return m_label->text();
}

void SignInBanner::setText(const QString &text)
{
    m_label->setText(text);
}

QColor SignInBanner::colour() const
{
    return m_kind == Kind::Error ? ui::style::toastError : ui::style::toastSuccess;
}

void SignInBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colour();
    p.setPen(QPen(ui::style::withAlphaF(c, 0.35), 1));
    p.setBrush(ui::style::withAlphaF(c, 0.10));
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusControl,
        ui::style::radiusControl);
    // The icon sits beside the first line of the text.
    const double top
        = m_label->geometry().top() + (m_label->fontMetrics().height() - kIconSize) / 2.0;
    // With the label at 12 and a font height of 18, the icon's top is 12 + (18 - 20) / 2 = 11.
    ui::IconSet::paint(p,
        m_kind == Kind::Error ? QStringLiteral("error_outline")
                              : QStringLiteral("check_circle_outline"),
        QRectF(kPadding, top, kIconSize, kIconSize), c);
}

} // namespace navro::auth
