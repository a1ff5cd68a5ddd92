/*
 * Draws the chapter reader and turns input into calls on its flow, which holds the state. Keys,
 * the bottom bar's buttons and the slider ask the flow where to go, the views make the move, and
 * the pager's settled signal reports the page reached. In the other direction, a page list refills
 * both views, a mode change only swaps the face of the stacked area, and a visibility change runs
 * the tween that slides the bars.
 */
#include "app/manga/manga_reader_screen.h"

#include "app/catalog/content_api.h"
#include "app/catalog/tween.h"
#include "app/core/common/detached.h"
#include "app/manga/manga_style.h"
#include "app/manga/reader_bottom_bar.h"
#include "app/manga/reader_page_view.h"
#include "app/manga/reader_paged_view.h"
#include "app/manga/reader_top_bar.h"
#include "app/manga/reader_webtoon_view.h"
#include "app/media/image_loader.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/status_message_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace navro {

namespace ms = manga::style;

namespace {

// Starts and ends gently with a quick middle. The closing point (1, 1) completes the curve, so a
// slide ends exactly on its target.
QEasingCurve barCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1, 1));
    return curve;
}

// Without tracking, Qt sends a widget move events only while a button is held. Children do not
// inherit the flag, so it is set on each one; widgets created after this call need another call.
void trackMouse(QWidget *root)
{
    root->setMouseTracking(true);
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setMouseTracking(true);
}

} // namespace

// The fetcher keeps a reference to the api, so the api must outlive the loads. The empty options
// leave the hide delay at its default of 4000 ms.
MangaReaderScreen::MangaReaderScreen(ContentApi &api, QString mangaTitle, MangaChapter chapter,
    QList<MangaChapter> chapters, QWidget *parent)
    : MangaReaderScreen([&api](qint64 chapterId) { return api.fetchChapterPages(chapterId); },
        std::move(mangaTitle), std::move(chapter), std::move(chapters), {}, parent)
{ }

MangaReaderScreen::MangaReaderScreen(MangaReaderFlow::PagesFetcher fetchPages, QString mangaTitle,
    MangaChapter chapter, QList<MangaChapter> chapters, MangaReaderFlow::Options options,
    QWidget *parent)
    : QWidget(parent)
    , m_flow(new MangaReaderFlow(std::move(mangaTitle), std::move(chapter), std::move(chapters),
          std::move(fetchPages), options, this))
{
    // The signals are connected in here, so this comes before start(); otherwise changes made by
    // the first load could be missed.
    build();
    m_flow->start();
}

MangaReaderScreen::~MangaReaderScreen()
{
    // The flow is a child object, so it is still alive here and goes only with the base class
    // destructor.
    m_flow->dispose();
}

void MangaReaderScreen::build()
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ms::readerBackground);
    setPalette(palette);

    m_area = new QStackedWidget(this);
    m_loadingView = new QWidget(m_area);
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addWidget(
        new ui::LoadingSpinner(44, ms::accent, 4, m_loadingView), 0, Qt::AlignCenter);
    m_emptyView = new ui::StatusMessagePanel(QStringLiteral("menu_book"),
        QStringLiteral("No pages found for this chapter."), {}, {}, {}, m_area);
    m_paged = new ReaderPagedView(m_area);
    m_webtoon = new ReaderWebtoonView(m_area);
    // A click on the strip must not take the keyboard focus, because the reading keys are handled
    // by the screen itself.
    m_webtoon->setFocusPolicy(Qt::NoFocus);
    for (QWidget *face : {m_loadingView, static_cast<QWidget *>(m_emptyView),
             static_cast<QWidget *>(m_paged), static_cast<QWidget *>(m_webtoon)})
        m_area->addWidget(face);

    // The bars are siblings of the area and made after it, so they lie on top of the pages.
    m_topBar = new ReaderTopBar(*m_flow, this);
    m_bottomBar = new ReaderBottomBar(*m_flow, this);
    m_bars = new Tween(0.0, ms::readerBarSlideMs, barCurve(), this, [this] { layoutBars(); });

    connect(m_flow, &MangaReaderFlow::pagesChanged, this, &MangaReaderScreen::showPages);
    connect(m_flow, &MangaReaderFlow::modeChanged, this, &MangaReaderScreen::showState);
    connect(m_flow, &MangaReaderFlow::controlsVisibleChanged, this,
        [this](bool visible) { m_bars->animateTo(visible ? 0.0 : 1.0); });
    connect(m_paged, &ReaderPagedView::settled, m_flow, &MangaReaderFlow::pagerSettled);
    connect(m_paged, &ReaderPagedView::tapped, m_flow, &MangaReaderFlow::toggleControls);
    connect(m_webtoon, &ReaderWebtoonView::tapped, m_flow, &MangaReaderFlow::toggleControls);
    connect(
        m_bottomBar, &ReaderBottomBar::previousRequested, this, &MangaReaderScreen::previousPage);
    connect(m_bottomBar, &ReaderBottomBar::nextRequested, this, &MangaReaderScreen::nextPage);
    connect(m_bottomBar, &ReaderBottomBar::sliderMoved, this,
        [this](int value) { m_paged->jumpTo(m_flow->jumpToPage(value)); });
    // Mouse moves over a child go to that child, so the screen listens on the application. Qt
    // drops the filter when the screen is destroyed.
    qApp->installEventFilter(this);
    trackMouse(this);
    // The flow begins in its loading state, so this first call puts the spinner on show.
    showPages();
}

QWidget *MangaReaderScreen::currentArea() const
{
    return m_area->currentWidget();
}

double MangaReaderScreen::barsHiddenFraction() const
{
    return m_bars->value();
}

void MangaReaderScreen::showPages()
{
    // During a load or after an error the views are left as they are and only the face changes.
    if (m_flow->showsPages()) {
        // A new page list: both views start over at the flow's page (the first one), so the
        // counter, the slider and the page on show agree.
        m_paged->setPages(m_flow->pages(), m_flow->pageIndex());
        m_webtoon->setPages(m_flow->pages());
        // Widgets that setPages() may have created start without tracking, and hovering over them
        // would not bring the bars back.
        trackMouse(m_area);
        precacheFirstPages();
    }
    showState();
}

// The order of the tests decides what wins: loading covers an error, an error covers an empty
// list, and the mode counts only once there are pages.
void MangaReaderScreen::showState()
{
    if (m_flow->isLoading()) {
        m_area->setCurrentWidget(m_loadingView);
    } else if (m_flow->errorText()) {
        // The same error text keeps its panel, a different one gets a new panel. deleteLater()
        // keeps the old one alive until control is back in the event loop, so a call still running
        // in it can finish.
        if (m_errorView && m_errorView->title() != *m_flow->errorText()) {
            m_errorView->deleteLater();
            m_area->removeWidget(m_errorView);
            m_errorView = nullptr;
        }
        if (!m_errorView) {
            m_errorView = new ui::StatusMessagePanel(
                QStringLiteral("error_outline"), *m_flow->errorText(), {},
                QStringLiteral("Try Again"), [this] { detached(m_flow->loadPages()); }, m_area);
            m_area->addWidget(m_errorView);
            // This panel is made after the pass in build(), so it needs its own.
            trackMouse(m_errorView);
        }
        m_area->setCurrentWidget(m_errorView);
    } else if (m_flow->pages().isEmpty()) {
        m_area->setCurrentWidget(m_emptyView);
    } else if (m_flow->mode() == ReaderMode::horizontal) {
        m_area->setCurrentWidget(m_paged);
    } else {
        m_area->setCurrentWidget(m_webtoon);
    }
}

// Starts loading the first pages early, without waiting for the results. It looks at the first
// five at most, so a chapter of three pages starts three loads.
void MangaReaderScreen::precacheFirstPages()
{
    QSize area = m_area->size();
    // Before the first layout the area may have next to no height, so the window's size stands in
    // for it.
    if (area.height() < 100)
        area = window()->size();
    const ReaderPageView::Fit fit = m_flow->mode() == ReaderMode::horizontal
        ? ReaderPageView::Fit::inside
        : ReaderPageView::Fit::width;
    // The strip's width is capped: an area 1400 wide decodes for 880, one 600 wide stays at 600.
    if (fit == ReaderPageView::Fit::width)
        area.setWidth(qMin(area.width(), ms::readerWebtoonMaxWidth));
    const QSize decode = ReaderPageView::decodeSizeFor(fit, area, devicePixelRatioF());
    const QList<ChapterPage> &pages = m_flow->pages();
    for (int i = 0; i < qMin(int(pages.size()), ms::readerPrefetchCount); ++i) {
        const QUrl url(pages.at(i).imageUrl);
        // A page with no usable address is passed over but still counts towards the five, so one
        // bad address among them leaves four loads.
        if (pages.at(i).imageUrl.isEmpty() || !url.isValid() || url.scheme().isEmpty())
            continue;
        detached(ui::ImageLoader::instance().load(url, decode));
    }
}

// A step of kind none matches neither branch and moves nothing.
void MangaReaderScreen::runStep(const MangaReaderFlow::Step &step)
{
    using Kind = MangaReaderFlow::Step::Kind;
    if (step.kind == Kind::turnTo)
        m_paged->turnTo(step.page);
    else if (step.kind == Kind::scrollBy)
        m_webtoon->scrollByAnimated(step.delta);
}

std::optional<int> MangaReaderScreen::turnHeading() const
{
    // The flow learns the new page only when the turn settles. During a turn from index 3 to 4, a
    // second press therefore counts from 4 and heads for 5, instead of asking for 4 again.
    if (m_paged && m_paged->isTurning())
        return m_paged->currentIndex();
    return std::nullopt;
}

void MangaReaderScreen::nextPage()
{
    runStep(m_flow->nextPage(turnHeading()));
}

void MangaReaderScreen::previousPage()
{
    runStep(m_flow->previousPage(turnHeading()));
}

void MangaReaderScreen::keyPressEvent(QKeyEvent *event)
{
    // A held key turns one page, not a run of them. The repeats are accepted so that they do not
    // travel on to a parent.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    switch (MangaReaderFlow::keyAction(event->key())) {
    case MangaReaderFlow::KeyAction::previous:
        previousPage();
        break;
    case MangaReaderFlow::KeyAction::next:
        nextPage();
        break;
    case MangaReaderFlow::KeyAction::pop:
        // Outside a navigator the key does nothing, but it still counts as handled.
        if (ui::Navigator *navigator = ui::Navigator::of(this))
            navigator->maybePop();
        break;
    case MangaReaderFlow::KeyAction::none:
        // The base class ignores the key so that a parent can have it; returning here skips the
        // accept() below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MangaReaderScreen::mousePressEvent(QMouseEvent *event)
{
    // A press of another button clears the flag, so left down, right down, left up does not toggle
    // the bars.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MangaReaderScreen::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap that no control took.
    if (m_pressed && event->button() == Qt::LeftButton)
        m_flow->toggleControls();
    m_pressed = false;
    event->accept();
}

bool MangaReaderScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees events for the whole application, so only this screen and its descendants
    // count. The event is not consumed here and still reaches its widget.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            m_flow->revealControls();
    }
    return QWidget::eventFilter(watched, event);
}

void MangaReaderScreen::resizeEvent(QResizeEvent *)
{
    // No layout manages the screen, so the area is sized by hand. It fills the whole screen
    // beneath the bars, and the pages stay put while the bars slide.
    m_area->setGeometry(rect());
    layoutBars();
}

void MangaReaderScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show takes the focus, which the keys need to arrive here; later shows leave
    // it where it is.
    if (!m_started) {
        m_started = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void MangaReaderScreen::layoutBars()
{
    // With a height of 1000 and half hidden, the top bar sits at -40 and the bottom bar at 1000 -
    // 90 + 45 = 955. Fully hidden they are at -80 and 1000, just out of view.
    const double hidden = m_bars->value();
    m_topBar->setGeometry(
        0, qRound(-ms::readerTopBarHeight * hidden), width(), ms::readerTopBarHeight);
    m_bottomBar->setGeometry(0,
        height() - ms::readerBottomBarHeight + qRound(ms::readerBottomBarHeight * hidden), width(),
        ms::readerBottomBarHeight);
}

} // namespace navro
