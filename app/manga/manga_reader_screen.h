#pragma once

#include "app/manga/manga_reader_flow.h"

#include <QWidget>

class QStackedWidget;

namespace navro {

class ContentApi;
class ReaderBottomBar;
class ReaderPagedView;
class ReaderTopBar;
class ReaderWebtoonView;
class Tween;
namespace ui {
class StatusMessagePanel;
}

// The chapter reader, pushed over the details page: the pages of one chapter in paged or webtoon
// mode on a near-black page, with bars that slide away after 4 s without mouse movement, the
// keys (Left / Page Up back, Right / Page Down / Space forward, Escape closes), the page slider,
// the chapter switcher and the activity report while open. Its flow (MangaReaderFlow) holds the
// state; this widget shows it.
class MangaReaderScreen : public QWidget
{
    Q_OBJECT
public:
    MangaReaderScreen(ContentApi &api, QString mangaTitle, MangaChapter chapter,
        QList<MangaChapter> chapters, QWidget *parent = nullptr);
    MangaReaderScreen(MangaReaderFlow::PagesFetcher fetchPages, QString mangaTitle,
        MangaChapter chapter, QList<MangaChapter> chapters, MangaReaderFlow::Options options,
        QWidget *parent = nullptr);
    ~MangaReaderScreen() override;

    MangaReaderFlow &flow() { return *m_flow; }
    ReaderTopBar *topBar() const { return m_topBar; }
    ReaderBottomBar *bottomBar() const { return m_bottomBar; }
    ReaderPagedView *pagedView() const { return m_paged; }
    ReaderWebtoonView *webtoonView() const { return m_webtoon; }
    // The reading area's current face: the spinner, the error view, the empty view or a mode's
    // view.
    QWidget *currentArea() const;
    ui::StatusMessagePanel *errorView() const { return m_errorView; }
    ui::StatusMessagePanel *emptyView() const { return m_emptyView; }
    // How far the bars are slid away (0 shown … 1 hidden).
    double barsHiddenFraction() const;
    void nextPage();
    void previousPage();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void showState();
    void showPages();
    void layoutBars();
    void precacheFirstPages();
    void runStep(const MangaReaderFlow::Step &step);
    // The page a turn still running goes to; none while the pager rests.
    std::optional<int> turnHeading() const;

    MangaReaderFlow *m_flow;
    QStackedWidget *m_area;
    QWidget *m_loadingView;
    ui::StatusMessagePanel *m_errorView = nullptr;
    ui::StatusMessagePanel *m_emptyView;
    ReaderPagedView *m_paged;
    ReaderWebtoonView *m_webtoon;
    ReaderTopBar *m_topBar;
    ReaderBottomBar *m_bottomBar;
    Tween *m_bars;
    bool m_pressed = false;
    bool m_started = false;
};

} // namespace navro
