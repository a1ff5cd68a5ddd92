// The demo's walk through the title pages and the chapter reader: the application as the host
// starts it, driven in-process the way a user would. From the home screen filled from the
// service: a movie card opens the movie page (hero, chips, cast, "More Like This"), whose share
// and details sheets open and close; back; a series card opens the series page, whose season
// picker switches the season and the episode grid follows; back; a manga card opens the manga
// page (volume filter, chapter list), a chapter opens in the reader, pages turn with the keys in
// paged mode, the webtoon mode scrolls, the next chapter opens from the chapter menu; the reader
// closes. On the movie page "PLAY NOW" opens the stream picker over the page, without the loading
// veil (the picker is then closed); the manga page shows its like bar and "READ LATEST" with its
// book icon. Last, the window goes down to its minimum, 960 x 540, and home, a movie, a series
// and a manga page are shown there whole. A screenshot of the window after each step goes to the
// output folder; each step prints one "[details-demo] ..." line, a step that does not happen a
// "FAILED: ..." line.
//   navro_details_demo <output folder> [--stand-in]

#include "app/catalog/content_poster_card.h"
#include "app/catalog/credit_tile.h"
#include "app/catalog/details_chip.h"
#include "app/catalog/details_icon_button.h"
#include "app/catalog/episode_tile.h"
#include "app/catalog/hero_action_button.h"
#include "app/catalog/home_cards.h"
#include "app/catalog/home_screen.h"
#include "app/catalog/more_like_this_grid.h"
#include "app/catalog/movie_details_screen.h"
#include "app/catalog/movie_details_state.h"
#include "app/catalog/season_picker.h"
#include "app/catalog/series_details_screen.h"
#include "app/catalog/series_details_state.h"
#include "app/catalog/title_details_sheet.h"
#include "app/catalog/title_share_sheet.h"
#include "app/manga/manga_chapter_row.h"
#include "app/manga/manga_details_flow.h"
#include "app/manga/manga_details_screen.h"
#include "app/manga/manga_reader_flow.h"
#include "app/manga/manga_reader_screen.h"
#include "app/manga/manga_volume_chip.h"
#include "app/manga/reader_bottom_bar.h"
#include "app/manga/reader_icon_button.h"
#include "app/manga/reader_paged_view.h"
#include "app/manga/reader_top_bar.h"
#include "app/manga/reader_webtoon_view.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/window_manager.h"
#include "app/playback/modal_panel.h"
#include "app/ui/page_back_button.h"
#include "tests/support/demo_walk.h"

#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

using namespace navro;

namespace {

test::DemoWalk g_walk(QStringLiteral("details-demo"), QStringLiteral("d"));

// A screen's time to load from the stand-in, and the time a transition or sheet takes to settle.
constexpr int loadMs = 20000;
constexpr int settleMs = 600;

HomeScreen *home()
{
    const QList<HomeScreen *> homes = g_walk.visible<HomeScreen>();
    return homes.isEmpty() ? nullptr : homes.first();
}

// The cards of a home row (its object name), once it has some.
template<typename Card> QList<Card *> rowCards(const QString &row)
{
    QList<Card *> cards;
    g_walk.waitUntil(
        [&] {
            HomeScreen *screen = home();
            QWidget *section = screen ? screen->section(row) : nullptr;
            cards = section ? section->findChildren<Card *>() : QList<Card *> {};
            return !cards.isEmpty();
        },
        loadMs, QStringLiteral("the home row %1 showed no cards").arg(row));
    return cards;
}

// Waits for the visible screen of type S that `ready` accepts (the top of the navigator).
template<typename S> S *waitForScreen(const std::function<bool(S *)> &ready, const QString &what)
{
    S *screen = nullptr;
    g_walk.waitUntil(
        [&] {
            const QList<S *> screens = g_walk.visible<S>();
            screen = screens.isEmpty() ? nullptr : screens.last();
            return screen && ready(screen);
        },
        loadMs, what);
    return screen;
}

// The page's back button, as a user leaves a page; waits until the page is gone.
void back(QWidget *page, const QString &what)
{
    const QPointer<QWidget> guard(page);
    const QList<ui::PageBackButton *> buttons = g_walk.visible<ui::PageBackButton>(page);
    if (buttons.isEmpty()) {
        g_walk.fail(what + QStringLiteral(": no back button"));
        return;
    }
    g_walk.click(buttons.first());
    g_walk.waitUntil(
        [&] { return !guard || !guard->isVisible(); }, loadMs, what + QStringLiteral(" stayed"));
    g_walk.waitUntil([] { return home() != nullptr; }, loadMs, QStringLiteral("home is not back"));
    g_walk.spin(settleMs);
}

DetailsIconButton *iconButton(QWidget *page, const QString &tooltip)
{
    const QList<DetailsIconButton *> buttons = g_walk.visible<DetailsIconButton>(page);
    for (DetailsIconButton *button : buttons) {
        if (button->toolTip() == tooltip)
            return button;
    }
    g_walk.fail(QStringLiteral("no \"%1\" button").arg(tooltip));
    return nullptr;
}

// Opens a sheet with the page's icon button, shows it and closes it with its own close button.
template<typename Sheet> void openAndCloseSheet(QWidget *page, const QString &tooltip)
{
    DetailsIconButton *button = iconButton(page, tooltip);
    if (!button)
        return;
    g_walk.click(button);
    Sheet *sheet = g_walk.waitFor<Sheet>(
        loadMs, QStringLiteral("the \"%1\" sheet did not open").arg(tooltip));
    if (!sheet)
        return;
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("movie-%1-sheet").arg(tooltip.toLower()));
    const QPointer<Sheet> guard(sheet);
    QWidget *close = sheet->template findChild<QWidget *>(QStringLiteral("sheetClose"));
    if (!close) {
        g_walk.fail(QStringLiteral("the \"%1\" sheet has no close button").arg(tooltip));
        return;
    }
    g_walk.click(close);
    g_walk.waitUntil([&] { return !guard || !guard->isVisible(); }, loadMs,
        QStringLiteral("the \"%1\" sheet did not close").arg(tooltip));
    g_walk.say(QStringLiteral("the \"%1\" sheet opened and closed").arg(tooltip));
}

// "PLAY NOW": the veil and its spinner stay only while the sources are fetched; the picker opens
// over the page without them. The picker is closed again.
void playNowShowsThePicker(MovieDetailsScreen *page)
{
    QWidget *play = page->findChild<QWidget *>(QStringLiteral("playNow"));
    QWidget *veil = page->findChild<QWidget *>(QStringLiteral("sourceVeil"));
    if (!play || !veil) {
        g_walk.fail(QStringLiteral("the movie page has no \"PLAY NOW\" or no veil"));
        return;
    }
    g_walk.scrollTo(play);
    g_walk.click(play);
    auto *picker = g_walk.waitFor<playback::ModalPanel>(
        loadMs, QStringLiteral("\"PLAY NOW\" opened no stream picker"));
    if (!picker)
        return;
    g_walk.spin(settleMs);
    if (veil->isVisible() || page->state().sourceLoading())
        g_walk.fail(QStringLiteral("the loading veil stayed behind the stream picker"));
    else
        g_walk.say(QStringLiteral("the stream picker opened over the page, without the veil"));
    g_walk.shot(QStringLiteral("movie-play-now-picker"));
    const QPointer<playback::ModalPanel> guard(picker);
    picker->close();
    g_walk.waitUntil([&] { return !guard || !guard->isVisible(); }, loadMs,
        QStringLiteral("the stream picker did not close"));
    g_walk.spin(settleMs);
}

void movie()
{
    const QList<ContentPosterCard *> cards
        = rowCards<ContentPosterCard>(QStringLiteral("moviesRow"));
    if (cards.isEmpty())
        return;
    g_walk.scrollTo(cards.first());
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("home-movies"));
    g_walk.click(cards.first());
    auto *page = waitForScreen<MovieDetailsScreen>(
        [](MovieDetailsScreen *s) { return !s->state().loading(); },
        QStringLiteral("the movie page did not load"));
    if (!page)
        return;
    g_walk.waitUntil(
        [page] {
            return !g_walk.visible<DetailsChip>(page).isEmpty()
                && !page->findChildren<CreditTile *>().isEmpty()
                && !page->findChildren<MoreLikeThisGrid *>().isEmpty();
        },
        loadMs, QStringLiteral("the movie page lacks chips, cast or \"More Like This\""));
    g_walk.spin(settleMs);
    g_walk.say(QStringLiteral("movie: %1 (%2 chips, %3 credits)")
                   .arg(page->state().movie().title)
                   .arg(g_walk.visible<DetailsChip>(page).size())
                   .arg(page->findChildren<CreditTile *>().size()));
    g_walk.shot(QStringLiteral("movie"));
    // The rest of the page: cast and "More Like This" below the hero.
    for (QScrollArea *area : g_walk.visible<QScrollArea>(page)) {
        if (area->verticalScrollBar()->maximum() > 0)
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    }
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("movie-cast-more-like-this"));
    openAndCloseSheet<TitleShareSheet>(page, QStringLiteral("Share"));
    openAndCloseSheet<TitleDetailsSheet>(page, QStringLiteral("Details"));
    playNowShowsThePicker(page);
    back(page, QStringLiteral("the movie page"));
    g_walk.shot(QStringLiteral("home-after-movie"));
}

void series()
{
    const QList<ContentPosterCard *> cards
        = rowCards<ContentPosterCard>(QStringLiteral("seriesRow"));
    // The first series with more than one season (a user would try the next card).
    SeriesDetailsScreen *page = nullptr;
    for (int i = 0; i < cards.size() && i < 4 && !page; ++i) {
        g_walk.scrollTo(cards.at(i));
        if (i == 0) {
            g_walk.spin(settleMs);
            g_walk.shot(QStringLiteral("home-series"));
        }
        g_walk.click(cards.at(i));
        auto *opened = waitForScreen<SeriesDetailsScreen>(
            [](SeriesDetailsScreen *s) {
                return !s->state().loading() && !s->state().episodes().isEmpty()
                    && !s->findChildren<EpisodeTile *>().isEmpty();
            },
            QStringLiteral("the series page did not load with episodes"));
        if (!opened)
            return;
        if (opened->state().seasons().size() > 1)
            page = opened;
        else
            back(opened, QStringLiteral("a one-season series page"));
    }
    if (!page) {
        g_walk.fail(QStringLiteral("no series on home has two seasons"));
        return;
    }
    g_walk.spin(settleMs);
    const qint64 firstSeason = page->state().selectedSeason();
    const qint64 firstEpisode = page->state().episodes().first().id;
    g_walk.say(QStringLiteral("series: %1, season %2 of %3, %4 episodes")
                   .arg(page->state().series().title)
                   .arg(firstSeason)
                   .arg(page->state().seasons().size())
                   .arg(page->state().episodes().size()));
    g_walk.shot(QStringLiteral("series"));

    QWidget *seasonButton = page->findChild<QWidget *>(QStringLiteral("seasonButton"));
    if (!seasonButton) {
        g_walk.fail(QStringLiteral("the series page has no season button"));
        return;
    }
    g_walk.click(seasonButton);
    auto *picker = g_walk.waitFor<SeasonPicker>(loadMs, QStringLiteral("no season picker"));
    if (!picker)
        return;
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("season-picker"));
    QWidget *other = nullptr;
    const QString current = QStringLiteral("Season ") + QString::number(firstSeason);
    for (QWidget *tile : picker->findChildren<QWidget *>(QStringLiteral("seasonTile"))) {
        if (!other && tile->accessibleName() != current)
            other = tile;
    }
    if (!other) {
        g_walk.fail(QStringLiteral("the season picker offers no other season"));
        return;
    }
    g_walk.say(QStringLiteral("picking ") + other->accessibleName());
    g_walk.click(other);
    g_walk.waitUntil(
        [page, firstSeason, firstEpisode] {
            const auto &state = page->state();
            return state.selectedSeason() != firstSeason && !state.episodes().isEmpty()
                && state.episodes().first().id != firstEpisode
                && !page->findChildren<EpisodeTile *>().isEmpty();
        },
        loadMs, QStringLiteral("the episode grid did not change with the season"));
    g_walk.waitUntil([] { return g_walk.visible<SeasonPicker>().isEmpty(); }, loadMs,
        QStringLiteral("the season picker stayed open"));
    g_walk.spin(settleMs);
    g_walk.say(QStringLiteral("season %1: %2 episodes, the first \"%3\"")
                   .arg(page->state().selectedSeason())
                   .arg(page->state().episodes().size())
                   .arg(page->state().episodes().first().name));
    g_walk.shot(QStringLiteral("series-other-season"));
    back(page, QStringLiteral("the series page"));
}

void reader(MangaReaderScreen *reader)
{
    MangaReaderFlow &flow = reader->flow();
    g_walk.say(QStringLiteral("reading \"%1\" (%2 pages)")
                   .arg(flow.currentChapter().title)
                   .arg(flow.pages().size()));
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("reader-paged"));

    // Paged mode: two page turns with the arrow key.
    for (int turn = 1; turn <= 2 && turn < flow.pages().size(); ++turn) {
        g_walk.key(Qt::Key_Right, reader);
        g_walk.waitUntil(
            [&] { return flow.pageIndex() == turn && !reader->pagedView()->isTurning(); }, loadMs,
            QStringLiteral("the right arrow did not turn to page %1").arg(turn + 1));
    }
    g_walk.spin(settleMs);
    g_walk.say(QStringLiteral("paged: %1").arg(flow.counterText()));
    g_walk.shot(QStringLiteral("reader-paged-turned"));

    // Webtoon mode: one strip, scrolled with the wheel.
    flow.revealControls();
    g_walk.click(reader->topBar()->webtoonButton());
    g_walk.waitUntil(
        [&] {
            return flow.mode() == ReaderMode::verticalContinuous
                && reader->webtoonView()->isVisible();
        },
        loadMs, QStringLiteral("the webtoon mode did not show"));
    g_walk.spin(settleMs);
    ReaderWebtoonView *strip = reader->webtoonView();
    const int before = strip->offset();
    for (int i = 0; i < 6; ++i)
        g_walk.wheel(strip, -3);
    g_walk.waitUntil([&] { return strip->offset() > before && !strip->isScrolling(); }, loadMs,
        QStringLiteral("the webtoon strip did not scroll"));
    g_walk.spin(settleMs);
    g_walk.say(QStringLiteral("webtoon: scrolled from %1 to %2 of %3")
                   .arg(before)
                   .arg(strip->offset())
                   .arg(strip->maximumOffset()));
    g_walk.shot(QStringLiteral("reader-webtoon-scrolled"));

    // The next chapter from the chapter menu.
    flow.revealControls();
    ReaderIconButton *chapters = reader->bottomBar()->chapterButton();
    if (!chapters) {
        g_walk.fail(QStringLiteral("the reader has no chapter menu"));
        return;
    }
    g_walk.click(chapters);
    QMenu *menu = reader->bottomBar()->chapterMenu();
    if (!g_walk.waitUntil([menu] { return menu && menu->isVisible(); }, loadMs,
            QStringLiteral("the chapter menu did not open")))
        return;
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("reader-chapter-menu"));
    // The menu lists the chapters in the reader's order; the next one is the lowest number above
    // the current chapter's.
    const QList<QAction *> actions = menu->actions();
    const QList<MangaChapter> &list = flow.chapters();
    const double current = flow.currentChapter().chapterNumber;
    qsizetype nextIndex = -1;
    for (qsizetype i = 0; i < list.size() && i < actions.size(); ++i) {
        const double number = list.at(i).chapterNumber;
        if (number > current && (nextIndex < 0 || number < list.at(nextIndex).chapterNumber))
            nextIndex = i;
    }
    if (nextIndex < 0) {
        g_walk.fail(QStringLiteral("the chapter menu has no next chapter"));
        return;
    }
    QAction *next = actions.at(nextIndex);
    const qint64 was = flow.currentChapter().id;
    g_walk.say(QStringLiteral("next chapter: ") + next->text());
    g_walk.clickAt(menu, menu->actionGeometry(next).center());
    g_walk.waitUntil([&] { return flow.currentChapter().id != was && flow.showsPages(); }, loadMs,
        QStringLiteral("the next chapter did not open"));
    g_walk.spin(settleMs);
    g_walk.say(QStringLiteral("now reading \"%1\" (%2, %3)")
                   .arg(flow.currentChapter().title, flow.counterText(),
                       flow.mode() == ReaderMode::verticalContinuous ? QStringLiteral("webtoon")
                                                                     : QStringLiteral("paged")));
    g_walk.shot(QStringLiteral("reader-next-chapter"));

    // Close: Escape leaves the reader.
    const QPointer<MangaReaderScreen> guard(reader);
    g_walk.key(Qt::Key_Escape, reader);
    g_walk.waitUntil([&] { return !guard || !guard->isVisible(); }, loadMs,
        QStringLiteral("Escape did not close the reader"));
    g_walk.spin(settleMs);
}

void manga()
{
    const QList<HomeMangaCard *> cards = rowCards<HomeMangaCard>(QStringLiteral("mangaRow"));
    if (cards.isEmpty())
        return;
    g_walk.scrollTo(cards.first());
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("home-manga"));
    g_walk.click(cards.first());
    auto *page = waitForScreen<MangaDetailsScreen>(
        [](MangaDetailsScreen *s) {
            return !s->flow().isLoading() && !s->flow().isChaptersLoading()
                && !s->chapterRows().isEmpty();
        },
        QStringLiteral("the manga page did not load with chapters"));
    if (!page)
        return;
    g_walk.spin(settleMs);
    g_walk.say(QStringLiteral("manga: %1, %2 volumes, %3 chapters")
                   .arg(page->flow().manga().title)
                   .arg(page->flow().volumes().size())
                   .arg(page->chapterRows().size()));
    // The actions: "READ LATEST" with its book icon, then the bookmark, the comments and the like
    // bar of the manga's comment key.
    auto *readLatest = qobject_cast<HeroActionButton *>(page->readLatestButton());
    QWidget *reactions = page->findChild<QWidget *>(QStringLiteral("mangaReactionBar"));
    if (!readLatest || readLatest->icon() != QStringLiteral("menu_book"))
        g_walk.fail(QStringLiteral("\"READ LATEST\" has no book icon"));
    else if (!reactions || !reactions->isVisible())
        g_walk.fail(QStringLiteral("the manga page has no like bar"));
    else
        g_walk.say(QStringLiteral("manga actions: \"READ LATEST\" with its book, the like bar for "
                                  "comment key %1")
                       .arg(page->flow().commentKey()));
    g_walk.shot(QStringLiteral("manga"));

    // The volume filter: the last volume's chip, then "All" again.
    const QList<MangaVolumeChip *> chips = page->volumeChips();
    if (chips.size() < 2) {
        g_walk.fail(QStringLiteral("the manga page has no volume chips"));
    } else {
        const qsizetype all = page->flow().chapters().size();
        MangaVolumeChip *volume = chips.last();
        g_walk.click(volume);
        g_walk.waitUntil(
            [page] {
                return page->flow().selectedVolumeId() && !page->flow().isChaptersLoading()
                    && !page->chapterRows().isEmpty();
            },
            loadMs, QStringLiteral("the volume filter did not load its chapters"));
        g_walk.spin(settleMs);
        g_walk.say(QStringLiteral("%1: %2 of %3 chapters")
                       .arg(page->volumeChips().last()->label())
                       .arg(page->chapterRows().size())
                       .arg(all));
        g_walk.shot(QStringLiteral("manga-volume"));
        g_walk.click(page->volumeChips().first());
        g_walk.waitUntil(
            [page, all] {
                return !page->flow().selectedVolumeId() && !page->flow().isChaptersLoading()
                    && page->chapterRows().size() == all;
            },
            loadMs, QStringLiteral("\"All\" did not bring every chapter back"));
    }

    // The first chapter (the lowest number) in the reader.
    const QList<MangaChapterRow *> rows = page->chapterRows();
    if (rows.isEmpty())
        return;
    MangaChapterRow *first = rows.first();
    for (MangaChapterRow *row : rows) {
        if (row->chapter().chapterNumber < first->chapter().chapterNumber)
            first = row;
    }
    g_walk.click(first);
    auto *opened = waitForScreen<MangaReaderScreen>(
        [](MangaReaderScreen *s) { return s->flow().showsPages(); },
        QStringLiteral("the reader did not show the chapter's pages"));
    if (opened)
        reader(opened);
    g_walk.shot(QStringLiteral("manga-after-reading"));
    back(page, QStringLiteral("the manga page"));
}

// The window at its minimum size: each page shows whole (nothing cut off on the right).
void smallWindow()
{
    platform::WindowManager *wm
        = platform::registry().hasWindowManager() ? &platform::registry().windowManager() : nullptr;
    if (!wm) {
        g_walk.fail(QStringLiteral("no window manager to make the window small"));
        return;
    }
    wm->unmaximize();
    wm->setBounds(QRect(wm->bounds().topLeft(), QSize(960, 540)));
    if (!g_walk.waitUntil([] { return g_walk.window()->window()->size() == QSize(960, 540); },
            loadMs, QStringLiteral("the window did not go to 960 x 540")))
        return;
    g_walk.spin(1500);
    g_walk.say(QStringLiteral("window: 960 x 540"));
    HomeScreen *screen = home();
    if (screen)
        screen->page()->verticalScrollBar()->setValue(0);
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("small-home"));
    if (screen) {
        screen->page()->verticalScrollBar()->setValue(600);
        g_walk.spin(settleMs);
        g_walk.shot(QStringLiteral("small-home-rows"));
    }

    const QList<ContentPosterCard *> movies
        = rowCards<ContentPosterCard>(QStringLiteral("moviesRow"));
    if (!movies.isEmpty()) {
        g_walk.scrollTo(movies.first());
        g_walk.click(movies.first());
        if (auto *page = waitForScreen<MovieDetailsScreen>(
                [](MovieDetailsScreen *s) { return !s->state().loading(); },
                QStringLiteral("the movie page did not load at 960 x 540"))) {
            g_walk.spin(settleMs);
            g_walk.shot(QStringLiteral("small-movie"));
            back(page, QStringLiteral("the small movie page"));
        }
    }
    const QList<ContentPosterCard *> series
        = rowCards<ContentPosterCard>(QStringLiteral("seriesRow"));
    if (!series.isEmpty()) {
        g_walk.scrollTo(series.first());
        g_walk.click(series.first());
        if (auto *page = waitForScreen<SeriesDetailsScreen>(
                [](SeriesDetailsScreen *s) { return !s->state().loading(); },
                QStringLiteral("the series page did not load at 960 x 540"))) {
            g_walk.spin(settleMs);
            g_walk.shot(QStringLiteral("small-series"));
            if (auto *tile = page->findChild<EpisodeTile *>()) {
                g_walk.scrollTo(tile);
                g_walk.spin(settleMs);
                g_walk.shot(QStringLiteral("small-series-episodes"));
            }
            back(page, QStringLiteral("the small series page"));
        }
    }
    const QList<HomeMangaCard *> manga = rowCards<HomeMangaCard>(QStringLiteral("mangaRow"));
    if (!manga.isEmpty()) {
        g_walk.scrollTo(manga.first());
        g_walk.click(manga.first());
        if (auto *page = waitForScreen<MangaDetailsScreen>(
                [](MangaDetailsScreen *s) { return !s->flow().isLoading(); },
                QStringLiteral("the manga page did not load at 960 x 540"))) {
            g_walk.spin(settleMs);
            g_walk.shot(QStringLiteral("small-manga"));
            back(page, QStringLiteral("the small manga page"));
        }
    }
}

void walk()
{
    g_walk.waitUntil([] { return home() != nullptr; }, loadMs, QStringLiteral("no home screen"));
    rowCards<ContentPosterCard>(QStringLiteral("moviesRow"));
    g_walk.spin(1500);
    g_walk.shot(QStringLiteral("home"));
    movie();
    series();
    manga();
    g_walk.shot(QStringLiteral("home-at-the-end"));
    smallWindow();
    g_walk.finish();
}

} // namespace

int main(int argc, char **argv)
{
    g_walk.run(argc, argv, &walk);
}
