// The demo's first walk, the road a newcomer takes: the application as the host starts it on a
// first run, driven in-process the way a user would. The agreement gate is read to the end and
// accepted (both documents); the home screen fills from the service; a film card opens its page;
// "PLAY NOW" opens the stream picker and the film plays in the built-in player with subtitles;
// back on home a manga card opens its page and its first chapter in the reader; the rail opens the
// community feed. A screenshot of the window after each step goes to the output folder; each
// step prints one "[tour] ..." line, a step that does not happen a "FAILED: ..." line.
//   navro_tour_demo <output folder> [--stand-in]

#include "app/app_root.h"
#include "app/catalog/content_poster_card.h"
#include "app/catalog/home_cards.h"
#include "app/catalog/home_screen.h"
#include "app/catalog/movie_details_screen.h"
#include "app/catalog/movie_details_state.h"
#include "app/community/community_feed_controller.h"
#include "app/community/community_feed_screen.h"
#include "app/legal/agreement_check_box.h"
#include "app/legal/agreement_gate.h"
#include "app/manga/manga_chapter_row.h"
#include "app/manga/manga_details_flow.h"
#include "app/manga/manga_details_screen.h"
#include "app/manga/manga_reader_flow.h"
#include "app/manga/manga_reader_screen.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_screen.h"
#include "app/playback/stream_source_tile.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebar_nav_item.h"
#include "app/ui/page_back_button.h"
#include "tests/support/demo_walk.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace navro;
using std::chrono::microseconds;

namespace {

// One walk object serves all the steps: it finds visible widgets, clicks, waits and takes the
// screenshots. A wait that runs out does not end the walk by itself; a step goes on unless it
// checks the result.
test::DemoWalk g_walk(QStringLiteral("tour"), QStringLiteral("t"));

// Both are in milliseconds. loadMs is the longest a wait may take, while settleMs is a pause
// before a screenshot or the next step.
constexpr int loadMs = 20000;
constexpr int settleMs = 600;

// Null when no such widget is visible; the check is needed because last() must not be called on an
// empty list.
template<typename W> W *lastVisible()
{
    const QList<W *> all = g_walk.visible<W>();
    return all.isEmpty() ? nullptr : all.last();
}

// Waits for the visible screen of type S that `ready` accepts.
template<typename S> S *waitForScreen(const std::function<bool(S *)> &ready, const QString &what)
{
    // Set anew on each poll, so after a timeout the result is what the last poll saw: null if no
    // such screen was visible, otherwise a screen that `ready` had not accepted. A caller's null
    // check therefore tells only whether the screen was there.
    S *screen = nullptr;
    g_walk.waitUntil(
        [&] {
            screen = lastVisible<S>();
            return screen && ready(screen);
        },
        loadMs, what);
    return screen;
}

// Null while no home screen is visible. The steps below use this as the sign that the shell has
// opened or that a page has closed.
HomeScreen *home()
{
    return lastVisible<HomeScreen>();
}

// The cards of a home row (its object name), once it has some.
template<typename Card> QList<Card *> rowCards(const QString &row)
{
    QList<Card *> cards;
    // Home and its section are looked up again on each poll, as either may not exist yet. If the
    // wait runs out the list is empty, and film() and manga() then leave their step.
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

// Leaves a page with its back button and waits for home.
void back(QWidget *page, const QString &what)
{
    // The pointer turns null if the page is deleted, so the wait below accepts both a page that
    // was destroyed and one that was only hidden.
    const QPointer<QWidget> guard(page);
    // Only buttons inside this page are searched, so the click cannot land on the back button of
    // another one.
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

// Both documents of the gate, each scrolled to its end, ticked and accepted.
bool agreementGate()
{
    // False only if no gate appeared at all; walk() then leaves out the other steps.
    legal::AgreementGate *gate = waitForScreen<legal::AgreementGate>(
        [](legal::AgreementGate *g) { return !g->isLoading(); },
        QStringLiteral("the agreement gate did not show on a first run"));
    if (!gate)
        return false;
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("agreement-terms"));
    // The same gate widget shows both documents: step 0 the terms, step 1 the privacy policy.
    for (int step = 0; step < 2; ++step) {
        QScrollBar *bar = gate->documentBox()->verticalScrollBar();
        // Before the text is laid out the bar's maximum is 0, and moving the bar to its maximum
        // would scroll nothing, so the document would not count as read.
        g_walk.waitUntil([bar] { return bar->maximum() > 0; }, loadMs,
            QStringLiteral("the document did not lay out"));
        bar->setValue(bar->maximum());
        g_walk.waitUntil([gate] { return gate->isDocumentRead(); }, loadMs,
            QStringLiteral("the end of the document did not count as read"));
        g_walk.click(gate->checkBox());
        g_walk.waitUntil([gate] { return gate->currentAgreed(); }, loadMs,
            QStringLiteral("the tick did not take"));
        g_walk.spin(300);
        if (step == 1)
            g_walk.shot(QStringLiteral("agreement-privacy-ticked"));
        g_walk.click(gate->primaryButton());
        if (step == 0) {
            // The second round must not begin earlier, or it would scroll and tick the first
            // document again.
            g_walk.waitUntil([gate] { return gate->step() == 1; }, loadMs,
                QStringLiteral("Next did not open the privacy policy"));
            g_walk.spin(settleMs);
        }
    }
    const QPointer<legal::AgreementGate> guard(gate);
    g_walk.waitUntil([&] { return home() != nullptr; }, loadMs,
        QStringLiteral("accepting did not open the desktop shell"));
    g_walk.say(QStringLiteral("both agreements accepted"));
    return true;
}

void homeScreen()
{
    // Called for its wait alone; the cards are not used here. Their being there says nothing about
    // their pictures, hence the longer pause that follows.
    rowCards<ContentPosterCard>(QStringLiteral("moviesRow"));
    g_walk.spin(1500);
    g_walk.say(QStringLiteral("home filled"));
    g_walk.shot(QStringLiteral("home"));
}

// Waits for the picker's first tile and clicks it.
bool chooseFirstStream()
{
    playback::StreamSourceTile *tile = nullptr;
    // The wait only establishes that a tile is visible. The tiles are then listed afresh, because
    // lastVisible() gives the last one and the click is meant for the first.
    if (!g_walk.waitUntil(
            [&] {
                tile = lastVisible<playback::StreamSourceTile>();
                return tile != nullptr;
            },
            loadMs, QStringLiteral("the stream picker showed no source")))
        return false;
    const QList<playback::StreamSourceTile *> tiles = g_walk.visible<playback::StreamSourceTile>();
    g_walk.spin(settleMs);
    g_walk.shot(QStringLiteral("choose-stream"));
    g_walk.click(tiles.first());
    return true;
}

PlayerScreen *currentPlayer()
{
    return lastVisible<PlayerScreen>();
}

void film()
{
    const QList<ContentPosterCard *> cards
        = rowCards<ContentPosterCard>(QStringLiteral("moviesRow"));
    if (cards.isEmpty())
        return;
    // Brings the card into view first, since a click needs it on screen.
    g_walk.scrollTo(cards.first());
    g_walk.click(cards.first());
    auto *page = waitForScreen<MovieDetailsScreen>(
        [](MovieDetailsScreen *s) { return !s->state().loading(); },
        QStringLiteral("the film's page did not load"));
    if (!page)
        return;
    g_walk.spin(1200);
    g_walk.say(QStringLiteral("film: ") + page->state().movie().title);
    g_walk.shot(QStringLiteral("film"));

    // Starts playback through the page's own method, without a click on the button.
    page->play();
    if (!chooseFirstStream())
        return;
    PlayerScreen *player = nullptr;
    // The player counts as playing only when it shows its video body and its controller is both
    // initialised and playing. The screen is looked up on each poll because it may open late or be
    // replaced. The limit is 30 seconds, longer than loadMs.
    g_walk.waitUntil(
        [&] {
            player = currentPlayer();
            return player && player->bodyKind() == QLatin1String("video")
                && player->controller()->initialized && player->controller()->playing;
        },
        30000, QStringLiteral("the film did not play"));
    if (player) {
        PlayerController *c = player->controller();
        // Subtitles get ready separately from the picture, so the track is chosen only after this
        // wait.
        g_walk.waitUntil(
            [c] { return c->subtitlesReady; }, 10000, QStringLiteral("subtitles never got ready"));
        c->selectSubtitle(1);
        // The position is in microseconds: 4'600'000 is 4.6 seconds into the film. The wait that
        // follows needs a subtitle line to be due at that point.
        c->seekTo(microseconds(4'600'000));
        g_walk.waitUntil([c] { return !c->subtitleText.isEmpty(); }, 10000,
            QStringLiteral("no subtitle line was drawn"));
        // Brings up the controls so that the screenshot has them along with the subtitle line.
        c->showControls();
        g_walk.spin(800);
        g_walk.say(QStringLiteral("playing with the subtitle line \"%1\"").arg(c->subtitleText));
        g_walk.shot(QStringLiteral("player-subtitles"));
        g_walk.key(Qt::Key_Escape, player);
        // Asks whether any player is still visible and does not touch `player` or `c`, which may
        // be gone once Escape has closed the screen.
        g_walk.waitUntil([] { return currentPlayer() == nullptr; }, 10000,
            QStringLiteral("Escape did not close the player"));
        g_walk.spin(settleMs);
    }
    back(page, QStringLiteral("the film's page"));
}

void manga()
{
    const QList<HomeMangaCard *> cards = rowCards<HomeMangaCard>(QStringLiteral("mangaRow"));
    if (cards.isEmpty())
        return;
    g_walk.scrollTo(cards.first());
    g_walk.click(cards.first());
    // The manga and its chapters load separately, so both must be done. The rows must not be empty
    // either, because the code below takes the first of them.
    auto *page = waitForScreen<MangaDetailsScreen>(
        [](MangaDetailsScreen *s) {
            return !s->flow().isLoading() && !s->flow().isChaptersLoading()
                && !s->chapterRows().isEmpty();
        },
        QStringLiteral("the manga page did not load with chapters"));
    if (!page)
        return;
    g_walk.spin(settleMs);
    g_walk.say(QStringLiteral("manga: ") + page->flow().manga().title);
    g_walk.shot(QStringLiteral("manga"));
    // Finds the lowest chapter number without relying on the order of the rows: with 3, 2, 1 it
    // moves from 3 to 2 to 1. Of two equal numbers the earlier row stays.
    MangaChapterRow *first = page->chapterRows().first();
    for (MangaChapterRow *row : page->chapterRows()) {
        if (row->chapter().chapterNumber < first->chapter().chapterNumber)
            first = row;
    }
    g_walk.click(first);
    auto *reader = waitForScreen<MangaReaderScreen>(
        [](MangaReaderScreen *s) { return s->flow().showsPages(); },
        QStringLiteral("the reader did not show the chapter's pages"));
    if (reader) {
        g_walk.spin(1200);
        g_walk.say(QStringLiteral("reading \"%1\" (%2 pages)")
                       .arg(reader->flow().currentChapter().title)
                       .arg(reader->flow().pages().size()));
        g_walk.shot(QStringLiteral("reader"));
        // The reader may be deleted as it closes, so the wait must not go through the plain
        // pointer.
        const QPointer<MangaReaderScreen> guard(reader);
        g_walk.key(Qt::Key_Escape, reader);
        g_walk.waitUntil([&] { return !guard || !guard->isVisible(); }, loadMs,
            QStringLiteral("Escape did not close the reader"));
        g_walk.spin(settleMs);
    }
    back(page, QStringLiteral("the manga page"));
}

void feed()
{
    const QList<shell::AppRoot *> roots = g_walk.window()->findChildren<shell::AppRoot *>();
    // Null both when there is no root widget and when the root has no shell yet.
    shell::DesktopShell *desktop = roots.isEmpty() ? nullptr : roots.first()->shell();
    if (!desktop) {
        g_walk.fail(QStringLiteral("no desktop shell"));
        return;
    }
    // The click goes to what lies under the pointer (the item's hover area), as a pointer's does.
    QWidget *item = desktop->sidebar()->navItems().value(3);
    if (!item)
        return g_walk.fail(QStringLiteral("the rail has no community item"));
    QWidget *top = item->window();
    // childAt() expects coordinates of the top window, hence the mapping of the item's centre. It
    // gives null if no child lies there, and the click then goes to the item itself.
    QWidget *under = top->childAt(item->mapTo(top, item->rect().center()));
    g_walk.click(under ? under : item);
    auto *screen = waitForScreen<community::CommunityFeedScreen>(
        [](community::CommunityFeedScreen *s) {
            return s->controller().hasLoaded() && !s->controller().isLoading();
        },
        QStringLiteral("the community feed did not load"));
    g_walk.spin(1500);
    // Takes a picture even when the feed did not appear, to show what was on screen instead.
    if (!screen)
        return g_walk.shot(QStringLiteral("feed-missing"));
    g_walk.say(QStringLiteral("the community feed"));
    g_walk.shot(QStringLiteral("feed"));
}

// The order matters: film() and manga() start from home and go back to it, while feed() stays
// where it is and so comes last. finish() is called whether or not the gate appeared.
void walk()
{
    if (agreementGate()) {
        homeScreen();
        film();
        manga();
        feed();
    }
    g_walk.finish();
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before run(): the walk begins at the agreement gate, which is expected on a first
    // run.
    g_walk.setFirstRun(true);
    g_walk.run(argc, argv, &walk);
}
