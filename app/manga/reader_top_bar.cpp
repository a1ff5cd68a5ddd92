/*
 * Mirrors the reader flow's state and sends user choices back to it. A mode button only asks the
 * flow to switch; the highlight moves when the flow signals a change and the bar refreshes. The
 * two text lines are not widgets: they are read from the flow at each paint and drawn in the gap
 * the layout leaves between the buttons.
 */
#include "app/manga/reader_top_bar.h"

#include "app/core/common/bidi_isolation.h"
#include "app/manga/chapter_text.h"
#include "app/manga/manga_reader_flow.h"
#include "app/manga/manga_style.h"
#include "app/manga/reader_icon_button.h"
#include "app/ui/navigator.h"
#include "app/ui/style.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace navro {

namespace ms = manga::style;

// The flow is held by reference and used on clicks, refreshes and paints, so it must outlive the
// bar.
ReaderTopBar::ReaderTopBar(MangaReaderFlow &flow, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
{
    setFixedHeight(ms::readerTopBarHeight);
    setMouseTracking(true);
    m_back = new ReaderIconButton(
        QStringLiteral("arrow_back"), QStringLiteral("Back (Esc)"),
        [this] {
            // The navigator is looked up at the click, and without one the click does nothing.
            if (ui::Navigator *navigator = ui::Navigator::of(this))
                navigator->maybePop();
        },
        this);
    m_paged = new ReaderIconButton(
        QStringLiteral("view_carousel"), readerModeLabel(ReaderMode::horizontal),
        readerModeLabel(ReaderMode::horizontal), [this] { m_flow.setMode(ReaderMode::horizontal); },
        this);
    m_webtoon = new ReaderIconButton(
        QStringLiteral("view_day"), readerModeLabel(ReaderMode::verticalContinuous),
        readerModeLabel(ReaderMode::verticalContinuous),
        [this] { m_flow.setMode(ReaderMode::verticalContinuous); }, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(ms::readerBarMarginX, 0, ms::readerBarMarginX, 0);
    layout->setSpacing(8);
    layout->addWidget(m_back);
    // The stretch pushes the mode buttons to the right edge and opens the gap that paintEvent
    // writes in.
    layout->addStretch(1);
    layout->addWidget(m_paged);
    layout->addWidget(m_webtoon);
    connect(&m_flow, &MangaReaderFlow::changed, this, &ReaderTopBar::refresh);
    // Sets the first highlight without waiting for a change signal; both mode buttons must exist
    // by now.
    refresh();
}

QString ReaderTopBar::titleText() const
{
    return m_flow.mangaTitle();
}

QString ReaderTopBar::chapterText() const
{
    return ChapterText::heading(m_flow.currentChapter());
}

void ReaderTopBar::refresh()
{
    m_paged->setHighlighted(m_flow.mode() == ReaderMode::horizontal);
    m_webtoon->setHighlighted(m_flow.mode() == ReaderMode::verticalContinuous);
    update();
}

void ReaderTopBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, ms::readerBarFill);
    fade.setColorAt(1, ms::readerBarFade);
    p.fillRect(rect(), fade);
    // The title and the chapter line between the back button and the mode buttons.
    const int left = m_back->geometry().right() + 16;
    const int right = m_paged->geometry().left() - 16;
    // In a bar too narrow for text the background is still painted, but both lines are left out.
    if (right <= left)
        return;
    QFont title = font();
    title.setPixelSize(ui::style::textTitle);
    title.setWeight(QFont::Bold);
    p.setFont(title);
    p.setPen(ui::style::primaryText);
    const QFontMetrics titleMetrics(title);
    const int centre = height() / 2;
    // The lines sit around the middle: with height 64 and a title 22 px high, the title starts at
    // y 9 and the chapter line at 34.
    p.drawText(QRect(left, centre - titleMetrics.height() - 1, right - left, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        bidiIsolated(titleMetrics.elidedText(titleText(), Qt::ElideRight, right - left)));
    QFont line = font();
    line.setPixelSize(ui::style::textBody);
    p.setFont(line);
    p.setPen(ms::whiteF(0.65));
    const QFontMetrics lineMetrics(line);
    p.drawText(QRect(left, centre + 2, right - left, lineMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        bidiIsolated(lineMetrics.elidedText(chapterText(), Qt::ElideRight, right - left)));
}

} // namespace navro
