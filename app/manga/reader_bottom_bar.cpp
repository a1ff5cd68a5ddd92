/*
 * Builds the row of controls at the foot of the reader and keeps it in step with the flow. When
 * the flow signals a change, refresh sets the buttons, slider and counter from it. Paging and
 * sliding go out as signals for the owner to act on, while picking a chapter calls the flow
 * directly. The flow is held by reference, so it must outlive the bar's use of it.
 */
#include "app/manga/reader_bottom_bar.h"

#include "app/manga/chapter_text.h"
#include "app/manga/manga_reader_flow.h"
#include "app/manga/manga_style.h"
#include "app/manga/reader_icon_button.h"
#include "app/ui/jump_slider.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QSlider>

namespace navro {

namespace ms = manga::style;

ReaderBottomBar::ReaderBottomBar(MangaReaderFlow &flow, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
{
    setFixedHeight(ms::readerBottomBarHeight);
    setMouseTracking(true);
    m_previous = new ReaderIconButton(
        QStringLiteral("chevron_left"), QStringLiteral("Previous Page (Left Arrow)"),
        [this] { emit previousRequested(); }, this);
    m_next = new ReaderIconButton(
        QStringLiteral("chevron_right"), QStringLiteral("Next Page (Right Arrow)"),
        [this] { emit nextRequested(); }, this);
    m_slider = new ui::JumpSlider(this);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setCursor(Qt::PointingHandCursor);
    // With focus, the slider would take the arrow keys for itself.
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setStyleSheet(ui::style::sliderStyleSheet(4, 14, ms::accent, ms::readerSliderTrack));
    // A value equal to the flow's page is an echo, not a move by the user, so it sends nothing.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (value != m_flow.pageIndex())
            emit sliderMoved(value);
    });
    // Takes the slider's stretch while the slider is hidden, so the counter and next button stay
    // at the right.
    m_spacer = new QWidget(this);
    m_counter = new QLabel(this);
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setStyleSheet(
        ui::style::textStyleSheet(ui::style::primaryText, ui::style::textLarge, 600));
    m_counter->setMinimumWidth(64);
    m_counter->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(ms::readerBarMarginX, 20, ms::readerBarMarginX, 10);
    layout->setSpacing(12);
    layout->addWidget(m_previous);
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_spacer, 1);
    layout->addWidget(m_counter);
    layout->addWidget(m_next);
    // Asked once, here: without a switcher both the menu and its button stay null for the bar's
    // life.
    if (m_flow.hasChapterSwitcher()) {
        m_menu = new QMenu(this);
        m_menu->setStyleSheet(QStringLiteral(
            "QMenu { background: %2; color: white; border: 1px solid %3; padding: 6px; }"
            "QMenu::item { padding: 8px 18px; border-radius: %4px; }"
            "QMenu::item:selected { background: %3; }"
            "QMenu::item:checked { color: %1; }"
            "QMenu::indicator { width: 0px; }")
                                  .arg(ms::accent.name(), ui::style::css(ui::style::elevatedFill),
                                      ui::style::css(ui::style::hairline))
                                  .arg(ui::style::radiusBadge));
        m_chapterButton = new ReaderIconButton(
            QStringLiteral("format_list_bulleted"), QStringLiteral("Switch Chapter"),
            [this] {
                // Filled first, since the position needs the menu's size. The menu's right edge
                // meets the button's and its bottom lies 6 px above it: a 200 x 300 menu on a 40
                // px button shifts by (160, 306).
                rebuildChapterMenu();
                m_menu->popup(m_chapterButton->mapToGlobal(QPoint(0, 0))
                    - QPoint(m_menu->sizeHint().width() - m_chapterButton->width(),
                        m_menu->sizeHint().height() + 6));
            },
            this);
        layout->addWidget(m_chapterButton);
        rebuildChapterMenu();
    }
    connect(&m_flow, &MangaReaderFlow::changed, this, &ReaderBottomBar::refresh);
    refresh();
}

void ReaderBottomBar::rebuildChapterMenu()
{
    if (!m_menu)
        return;
    // Deletes the old actions the menu owns, and their connections with them.
    m_menu->clear();
    QAction *current = nullptr;
    for (const MangaChapter &chapter : m_flow.chapters()) {
        // A menu takes "&" for a shortcut mark: titles keep theirs as written.
        QAction *action = m_menu->addAction(
            ChapterText::menuEntry(chapter).replace(QLatin1Char('&'), QStringLiteral("&&")));
        if (chapter.id == m_flow.currentChapter().id) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            // Checked so that the sheet's accent rule applies; the sheet gives the tick no width.
            action->setCheckable(true);
            action->setChecked(true);
            current = action;
        }
        // The chapter is captured by value because the action outlives the loop.
        connect(action, &QAction::triggered, this, [this, chapter] {
            m_flow.revealControls();
            m_flow.switchChapter(chapter);
        });
    }
    if (current)
        m_menu->setActiveAction(current);
}

void ReaderBottomBar::refresh()
{
    const int count = int(m_flow.pages().size());
    const bool hasPages = !m_flow.isLoading() && !m_flow.errorText() && count > 0;
    m_previous->setActive(m_flow.canGoPrevious());
    m_next->setActive(m_flow.canGoNext());
    const bool slider = hasPages && m_flow.mode() == ReaderMode::horizontal;
    m_slider->setVisible(slider);
    m_spacer->setVisible(!slider);
    if (slider) {
        // Narrowing the range can move the value by itself: going from 30 pages at index 29 to 10
        // pages would report 9 while the flow is at 0. The blocker keeps such changes silent.
        const QSignalBlocker block(m_slider);
        m_slider->setRange(0, qMax(0, count - 1));
        m_slider->setValue(qBound(0, m_flow.pageIndex(), qMax(0, count - 1)));
    }
    m_counter->setVisible(hasPages);
    m_counter->setText(m_flow.counterText());
}

void ReaderBottomBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Spans the current height, so the fade ends at the bottom edge.
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, ms::readerBarFade);
    fade.setColorAt(1, ms::readerBarFill);
    p.fillRect(rect(), fade);
}

} // namespace navro
