/*
 * Paints a status as a rounded pill. The constructor settles the text and the completed flag once,
 * and sizeHint() measures with the same badgeFont() that paintEvent() draws with, so the pill fits
 * its letters. An empty text hides the widget and gives it no size.
 */
#include "app/manga/manga_status_badge.h"

#include "app/catalog/catalog_style.h"
#include "app/ui/text_style.h"

#include <QPainter>

namespace navro {

namespace cs = catalog::style;

MangaStatusBadge::MangaStatusBadge(const std::optional<QString> &status, QWidget *parent)
    : QWidget(parent)
{
    const QString trimmed = status.value_or(QString()).trimmed();
    m_text = trimmed.toUpper();
    // Case and outer spaces do not matter: " Completed " matches, "completed early" does not.
    m_completed = trimmed.compare(QLatin1String("completed"), Qt::CaseInsensitive) == 0;
    setVisible(!m_text.isEmpty());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont MangaStatusBadge::badgeFont() const
{
    QFont f = ui::text::posterBadge.font(font());
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return f;
}

QSize MangaStatusBadge::sizeHint() const
{
    if (m_text.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(badgeFont());
    return QSize(fm.horizontalAdvance(m_text) + 12, fm.height() + 4);
}

void MangaStatusBadge::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = m_completed ? cs::completedGreen : cs::accent;
    QColor fill = colour;
    fill.setAlphaF(0.18f);
    p.setPen(QPen(colour, 1.0));
    p.setBrush(fill);
    // The outline is centred on its path, so half a pixel of inset keeps its full width inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(badgeFont());
    p.setPen(colour.lighter(125));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace navro
