#include "app/legal/legal_document_badge.h"

#include "app/ui/icon_set.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::legal {

LegalDocumentBadge::LegalDocumentBadge(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(48, 48);
}

void LegalDocumentBadge::setDocument(LegalDocumentKind kind, LegalIcon icon)
{
    m_kind = kind;
    m_icon = icon;
    update();
}

void LegalDocumentBadge::setLogo(const QPixmap &logo)
{
    m_logo = logo;
    update();
}

void LegalDocumentBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = legalDocumentAccent(m_kind);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = accent;
    fill.setAlphaF(0.16f);
    QColor ring = accent;
    ring.setAlphaF(0.45f);
    p.setPen(QPen(ring, 1));
    p.setBrush(fill);
    p.drawEllipse(circle);
    const QRectF inner = circle.adjusted(12, 12, -12, -12);
    if (!m_logo.isNull()) {
        QPainterPath clip;
        clip.addEllipse(inner);
        p.setClipPath(clip);
        p.drawPixmap(inner.toRect(), m_logo);
        return;
    }
    ui::IconSet::paint(p,
        m_icon == LegalIcon::gavel ? QStringLiteral("gavel")
                                   : QStringLiteral("outlined/privacy_tip"),
        inner, accent);
}

} // namespace navro::legal
