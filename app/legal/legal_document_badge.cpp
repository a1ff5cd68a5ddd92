/*
 * Paints the badge from the kind and icon that setDocument stores before it asks for a repaint.
 * The kind sets the tint through legalDocumentAccent, while the icon matters just on the fallback
 * path at the end of paintEvent.
 */
#include "app/legal/legal_document_badge.h"

#include "app/ui/icon_set.h"
#include "app/ui/logo_monogram_painter.h"

#include <QPainter>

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

void LegalDocumentBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = legalDocumentAccent(m_kind);
    // Half a pixel in on each side, so the 1 px ring, centred on its path, is not cut off at the
    // widget's edge.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = accent;
    fill.setAlphaF(0.16f);
    QColor ring = accent;
    ring.setAlphaF(0.45f);
    p.setPen(QPen(ring, 1));
    p.setBrush(fill);
    p.drawEllipse(circle);
    // The circle is 47 px wide, which leaves 23 px for the artwork.
    const QRectF inner = circle.adjusted(12, 12, -12, -12);
    // The application's logo (its monogram); the document's icon only where it cannot be drawn.
    if (!ui::LogoMonogramPainter::monogramSquare(inner.size()).isEmpty()) {
        p.translate(inner.topLeft());
        ui::LogoMonogramPainter::paint(p, inner.size());
        return;
    }
    ui::IconSet::paint(p,
        m_icon == LegalIcon::gavel ? QStringLiteral("gavel")
                                   : QStringLiteral("outlined/privacy_tip"),
        inner, accent);
}

} // namespace navro::legal
