#pragma once

#include "app/catalog/chapter_page.h"
#include "app/catalog/manga_chapter.h"
#include "app/manga/manga_reader_services.h"
#include "app/manga/reader_mode.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace navro {

// What the chapter reader does, without widgets: the current chapter and its pages, the load
// with its error, the mode, the page index, the bars and their hide timer, the page turns, the
// keys and the activity report. The screen shows it and performs the moves it asks for.
class MangaReaderFlow : public QObject
{
    Q_OBJECT
public:
    using PagesFetcher = std::function<QCoro::Task<QList<ChapterPage>>(qint64 chapterId)>;

    struct Options
    {
        std::chrono::milliseconds hideDelay {4000};
    };

    // What a page turn asks of the views: turn the pager to `page` (animated), or scroll the
    // strip by `delta` (kept within the strip), or nothing.
    struct Step
    {
        enum class Kind { none, turnTo, scrollBy };
        Kind kind = Kind::none;
        int page = 0;
        int delta = 0;
        bool operator==(const Step &) const = default;
    };
    enum class KeyAction { none, previous, next, pop };

    MangaReaderFlow(QString mangaTitle, MangaChapter chapter, QList<MangaChapter> chapters,
        PagesFetcher fetchPages, QObject *parent = nullptr);
    MangaReaderFlow(QString mangaTitle, MangaChapter chapter, QList<MangaChapter> chapters,
        PagesFetcher fetchPages, Options options, QObject *parent = nullptr);
    ~MangaReaderFlow() override;

    // Starts the first load and the hide timer, and schedules the activity report.
    void start();

    const QString &mangaTitle() const { return m_mangaTitle; }
    const MangaChapter &currentChapter() const { return m_chapter; }
    const QList<MangaChapter> &chapters() const { return m_chapters; }
    const QList<ChapterPage> &pages() const { return m_pages; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    ReaderMode mode() const { return m_mode; }
    int pageIndex() const { return m_pageIndex; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }

    bool canGoPrevious() const { return m_pageIndex >= 1; }
    bool canGoNext() const { return m_pageIndex < m_pages.size() - 1; }
    // "3 / 12"; empty without pages.
    QString counterText() const;
    bool hasChapterSwitcher() const { return m_chapters.size() > 1; }
    // True when the pages are shown (not loading, no error, some pages).
    bool showsPages() const { return !m_loading && !m_error && !m_pages.isEmpty(); }

    // Fetches the current chapter's pages; a newer load or a closed reader drops the answer.
    QCoro::Task<void> loadPages();
    // `heading`: the page a turn still running goes to (the step is taken from there, so that
    // presses during a turn each move one page on); none: from the page shown.
    Step nextPage(std::optional<int> heading = std::nullopt) const;
    Step previousPage(std::optional<int> heading = std::nullopt) const;
    static KeyAction keyAction(int key);
    // The pager settled on `index` (after a turn, a jump or a swipe).
    void pagerSettled(int index);
    // The slider moved: the page it rounds to (within the pages); the pager jumps there.
    int jumpToPage(double value);
    void setMode(ReaderMode mode);
    void revealControls();
    void toggleControls();
    void restartControlsHideTimer();
    void switchChapter(const MangaChapter &chapter);
    // The activity of the current chapter.
    ReadingActivity activity() const;
    // Reports the activity once the event loop has drawn the next frame.
    void scheduleActivityReport();
    // The reader closes: stops the timer and clears the activity.
    void dispose();

signals:
    // Any state change.
    void changed();
    // A new page list (or the loading / error state around it): the views rebuild.
    void pagesChanged();
    void pageIndexChanged(int index);
    void controlsVisibleChanged(bool visible);
    void modeChanged(ReaderMode mode);
    void chapterChanged();

private:
    void setControlsVisible(bool visible);

    QString m_mangaTitle;
    MangaChapter m_chapter;
    QList<MangaChapter> m_chapters;
    PagesFetcher m_fetchPages;
    QList<ChapterPage> m_pages;
    bool m_loading = true;
    std::optional<QString> m_error;
    ReaderMode m_mode = ReaderMode::horizontal;
    int m_pageIndex = 0;
    bool m_controlsVisible = true;
    QTimer m_hideTimer;
    quint64 m_loadGeneration = 0;
    bool m_disposed = false;
};

} // namespace navro
