/*
 * Paints a chapter row by hand and reports when it is activated. Mouse and keyboard both end in
 * click(), which runs the callback given at construction, while hovering only sets a flag and asks
 * for a repaint. The row draws from its own copy of the chapter, so it does not depend on the
 * caller's list staying alive.
 */
#include "app/manga/manga_chapter_row.h"

#include "app/core/common/bidi_isolation.h"
#include "app/manga/chapter_text.h"
#include "app/manga/manga_style.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace ms = manga::style;

MangaChapterRow::MangaChapterRow(
    const MangaChapter &chapter, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_chapter(chapter)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(64);
    setAttribute(Qt::WA_Hover);
    ui::KeyActivation::install(this, ui::style::radiusControl, [this] { click(); });
}

QString MangaChapterRow::titleText() const
{
    return ChapterText::rowTitle(m_chapter);
}

QString MangaChapterRow::dateText() const
{
    return m_chapter.releaseDate && !m_chapter.releaseDate->isEmpty()
        ? *m_chapter.releaseDate
        : QStringLiteral("Unknown Date");
}

void MangaChapterRow::click()
{
    if (m_onTap) {
        // The callback may destroy this row, and m_onTap with it; the local copy lives until the
        // call returns.
        auto tap = m_onTap;
        tap();
    }
}

void MangaChapterRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_hovered ? ms::detailsRowHoverFill : ms::detailsRowFill);
    p.drawRoundedRect(QRectF(rect()), ui::style::radiusControl, ui::style::radiusControl);
    const int badge = ms::detailsChapterBadgeSize;
    const QRectF badgeRect(12, (height() - badge) / 2.0, badge, badge);
    p.setBrush(ms::withAlphaF(ms::accent, 0.2));
    p.drawEllipse(badgeRect);
    QFont numberFont = font();
    numberFont.setPixelSize(ui::style::textBody);
    numberFont.setBold(true);
    p.setFont(numberFont);
    p.setPen(ms::accent);
    p.drawText(badgeRect, Qt::AlignCenter, ChapterText::number(m_chapter.chapterNumber));
    // The text column starts 14 px after the badge and stops 40 px before the edge. In a row 400
    // px wide it ends at 360, and the arrow takes 366 to 384.
    const int left = int(badgeRect.right()) + 14;
    const int right = width() - 40;
    QFont titleFont = font();
    titleFont.setPixelSize(ui::style::textLarge);
    titleFont.setWeight(QFont::DemiBold);
    p.setFont(titleFont);
    p.setPen(ui::style::primaryText);
    const QFontMetrics titleMetrics(titleFont);
    // The title is shortened first, so the cut falls in the title itself and not in what
    // bidiIsolated() returns.
    p.drawText(QRect(left, 12, right - left, 20), Qt::AlignLeft | Qt::AlignVCenter,
        bidiIsolated(titleMetrics.elidedText(titleText(), Qt::ElideRight, right - left)));
    QFont dateFont = font();
    dateFont.setPixelSize(ui::style::textSmall);
    p.setFont(dateFont);
    p.setPen(ms::detailsMutedText);
    p.drawText(QRect(left, 34, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter, dateText());
    ui::IconSet::paint(p, QStringLiteral("chevron_right"),
        QRectF(width() - 34, (height() - 18) / 2.0, 18, 18), ms::detailsMutedText);
}

void MangaChapterRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the row cancels the click. Nothing follows click(), as the row may no
    // longer exist.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void MangaChapterRow::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void MangaChapterRow::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

} // namespace navro
