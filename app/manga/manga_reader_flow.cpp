/*
 * Holds the state of a chapter reader without any widgets: the pages, the current index, the
 * reading mode and whether the controls are visible. start() begins the page load, the hide timer
 * and the activity report; switchChapter() repeats the load and the report for another chapter. A
 * generation counter and a disposed flag keep a late fetch from touching newer state. Changes go
 * out as specific signals followed by a general changed signal.
 */
#include "app/manga/manga_reader_flow.h"

#include "app/core/common/detached.h"
#include "app/manga/manga_style.h"

#include <QPointer>
#include <cmath>

namespace navro {

MangaReaderFlow::MangaReaderFlow(QString mangaTitle, MangaChapter chapter,
    QList<MangaChapter> chapters, PagesFetcher fetchPages, QObject *parent)
    : MangaReaderFlow(std::move(mangaTitle), std::move(chapter), std::move(chapters),
        std::move(fetchPages), Options {}, parent)
{ }

MangaReaderFlow::MangaReaderFlow(QString mangaTitle, MangaChapter chapter,
    QList<MangaChapter> chapters, PagesFetcher fetchPages, Options options, QObject *parent)
    : QObject(parent)
    , m_mangaTitle(std::move(mangaTitle))
    , m_chapter(std::move(chapter))
    , m_chapters(std::move(chapters))
    , m_fetchPages(std::move(fetchPages))
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(options.hideDelay);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_controlsVisible)
            setControlsVisible(false);
    });
}

MangaReaderFlow::~MangaReaderFlow()
{
    dispose();
}

void MangaReaderFlow::start()
{
    detached(loadPages());
    restartControlsHideTimer();
    scheduleActivityReport();
}

QString MangaReaderFlow::counterText() const
{
    if (m_pages.isEmpty())
        return {};
    return QString::number(m_pageIndex + 1) + QStringLiteral(" / ")
        + QString::number(m_pages.size());
}

QCoro::Task<void> MangaReaderFlow::loadPages()
{
    // Each load takes a new number, so starting another one makes the earlier ones stale.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    m_pageIndex = 0;
    emit pagesChanged();
    emit pageIndexChanged(0);
    emit changed();
    if (!m_fetchPages) {
        m_loading = false;
        m_error = QStringLiteral("Failed to load chapter pages: no page source");
        emit pagesChanged();
        emit changed();
        co_return;
    }
    QPointer<MangaReaderFlow> self(this);
    // The id is copied before the wait, since switchChapter() may replace m_chapter meanwhile.
    const qint64 chapterId = m_chapter.id;
    std::optional<QList<ChapterPage>> pages;
    QString failure;
    try {
        pages = co_await m_fetchPages(chapterId);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The QPointer is tested first, as the members may be read only if the flow still exists. If
    // load 1 returns after a chapter switch started load 2, 1 no longer equals the counter and its
    // result is dropped.
    if (!self || m_disposed || generation != m_loadGeneration)
        co_return;
    if (pages) {
        m_pages = std::move(*pages);
    } else {
        // The failure's text form after the load prefix; screens drop "Exception: ".
        m_error = QString(QStringLiteral("Failed to load chapter pages: ") + failure)
                      .remove(QStringLiteral("Exception: "));
    }
    m_loading = false;
    emit pagesChanged();
    emit pageIndexChanged(m_pageIndex);
    emit changed();
}

MangaReaderFlow::Step MangaReaderFlow::nextPage(std::optional<int> heading) const
{
    if (m_mode == ReaderMode::verticalContinuous)
        return {Step::Kind::scrollBy, 0, manga::style::readerWebtoonStep};
    // `heading` is the page a running turn is already moving to. With index 2 and heading 3, the
    // next step goes to page 4, so quick key presses add up instead of repeating the same turn. At
    // the last page the default step is returned.
    const int from = heading.value_or(m_pageIndex);
    if (from < m_pages.size() - 1)
        return {Step::Kind::turnTo, from + 1, 0};
    return {};
}

MangaReaderFlow::Step MangaReaderFlow::previousPage(std::optional<int> heading) const
{
    if (m_mode == ReaderMode::verticalContinuous)
        return {Step::Kind::scrollBy, 0, -manga::style::readerWebtoonStep};
    const int from = heading.value_or(m_pageIndex);
    if (from > 0)
        return {Step::Kind::turnTo, from - 1, 0};
    return {};
}

MangaReaderFlow::KeyAction MangaReaderFlow::keyAction(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        return KeyAction::previous;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        return KeyAction::next;
    case Qt::Key_Escape:
        return KeyAction::pop;
    default:
        return KeyAction::none;
    }
}

void MangaReaderFlow::pagerSettled(int index)
{
    if (m_pages.isEmpty())
        return;
    // Clamps to the existing pages: with 10 pages, an index of 12 becomes 9.
    const int page = qBound(0, index, int(m_pages.size()) - 1);
    if (page != m_pageIndex) {
        m_pageIndex = page;
        emit pageIndexChanged(page);
        emit changed();
    }
    revealControls();
}

int MangaReaderFlow::jumpToPage(double value)
{
    // NaN and infinity are turned away first, because lround() has no defined result for them.
    // Other values are rounded to the nearest zero-based index, so 4.6 gives 5.
    if (m_pages.isEmpty() || !std::isfinite(value))
        return m_pageIndex;
    const int page = qBound(0, int(std::lround(value)), int(m_pages.size()) - 1);
    if (page != m_pageIndex) {
        m_pageIndex = page;
        emit pageIndexChanged(page);
        emit changed();
    }
    revealControls();
    return page;
}

void MangaReaderFlow::setMode(ReaderMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
    emit changed();
}

void MangaReaderFlow::setControlsVisible(bool visible)
{
    m_controlsVisible = visible;
    emit controlsVisibleChanged(visible);
    emit changed();
}

void MangaReaderFlow::revealControls()
{
    if (!m_controlsVisible)
        setControlsVisible(true);
    // The timer restarts even if the controls were already showing, so continued activity keeps
    // postponing the hide.
    restartControlsHideTimer();
}

void MangaReaderFlow::toggleControls()
{
    setControlsVisible(!m_controlsVisible);
    if (m_controlsVisible)
        restartControlsHideTimer();
    else
        m_hideTimer.stop();
}

void MangaReaderFlow::restartControlsHideTimer()
{
    if (m_disposed)
        return;
    m_hideTimer.start();
}

void MangaReaderFlow::switchChapter(const MangaChapter &chapter)
{
    // The chapter is replaced before the load starts, because loadPages() takes the id from it.
    m_chapter = chapter;
    emit chapterChanged();
    emit changed();
    scheduleActivityReport();
    detached(loadPages());
}

ReadingActivity MangaReaderFlow::activity() const
{
    return {m_chapter.mangaId, m_mangaTitle, m_chapter.chapterNumber, m_chapter.title};
}

void MangaReaderFlow::scheduleActivityReport()
{
    // Deferred to the event loop, and activity() is read when the timer fires, so the report names
    // the chapter current at that moment. With `this` as context, a destroyed flow gets no call.
    QTimer::singleShot(0, this, [this] {
        if (m_disposed)
            return;
        const MangaReaderServices &services = mangaReaderServices();
        if (services.setReading)
            services.setReading(activity());
    });
}

void MangaReaderFlow::dispose()
{
    if (m_disposed)
        return;
    // Set before anything else so that repeated calls, including the one from the destructor, do
    // nothing. Raising the generation makes a fetch still under way stale.
    m_disposed = true;
    m_hideTimer.stop();
    ++m_loadGeneration;
    const MangaReaderServices &services = mangaReaderServices();
    if (services.clearReading)
        services.clearReading();
}

} // namespace navro
