// The demo's walk through the library, signed in: the application as the host starts it, driven
// in-process the way a user would. The user signs in with Discord (the sign-in page's button; the
// walk plays the browser against the stand-in's provider), then
//   - opens a film from home and adds it to a new collection from the details page's bookmark;
//   - opens the collections page from the account drawer, then the new collection and its tabs;
//   - opens the watch history, removes an entry and resumes another in the player;
//   - opens "Request Content", searches, requests a title and a season of a series, and watches
//     the requests' status change on "My Requests".
// A screenshot of the window (with its dialogs) after each step goes to the output folder; each
// step prints one "[library-demo] ..." line; a step that does not happen prints a FAILED line and
// the walk exits non-zero (tests/support/demo_walk.h).
//   navro_library_demo <output folder> [--stand-in]

#include "app/account/discord_sign_in_button.h"
#include "app/account/sign_in_screen.h"
#include "app/app_providers.h"
#include "app/app_root.h"
#include "app/catalog/content_poster_card.h"
#include "app/catalog/details_icon_button.h"
#include "app/catalog/home_screen.h"
#include "app/catalog/movie_details_screen.h"
#include "app/catalog/segmented_selector.h"
#include "app/core/auth/auth_session.h"
#include "app/library/add_to_collection_model.h"
#include "app/library/add_to_collection_sheet.h"
#include "app/library/collection_detail_screen.h"
#include "app/library/collections_screen.h"
#include "app/library/content_requests_model.h"
#include "app/library/content_requests_screen.h"
#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/request_rows.h"
#include "app/library/watch_history_screen.h"
#include "app/playback/player_screen.h"
#include "app/shell/account_drawer.h"
#include "app/shell/account_drawer_menu_item.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebar_icon_button.h"
#include "app/social/page_header_bar.h"
#include "app/ui/form_text_field.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/page_back_button.h"
#include "app/ui/paged_list_model.h"
#include "tests/support/demo_walk.h"
#include "tests/support/provider_browser.h"
#include "tests/support/run_task.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace navro;
using namespace navro::library;
using namespace std::chrono_literals;

namespace {

// Each step and helper below drives the window through this one object, so the steps depend on the
// page that the step before left on top. Signing in is the one step whose failure skips the rest;
// a later step that gives up just returns, and the next one starts from the page it finds.
test::DemoWalk g_walk(QStringLiteral("library-demo"), QStringLiteral("l"));

// Upper limit, in milliseconds, for waits that depend on loaded data. Waits for the drawer, the
// sign-in and the player's closing pass limits of their own.
constexpr int loadMs = 20000;
// A fixed pause with no condition behind it: it lets transitions end before a screenshot or the
// next click. Slower places spin longer with a number written on the spot.
constexpr int settleMs = 700;

// The system's browser for https pages: the sign-in page hands its authorize URL to it.
class WalkBrowser : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they arrived. signIn() compares the length before and after its click
    // and then takes the last one.
    QList<QUrl> opened;
public slots:
    // Reached by its name from the handler registered in steps(), so it has to stay a slot that
    // takes one QUrl, and a rename has to change the string there too.
    void open(const QUrl &url) { opened.append(url); }
};

// Keeps overwriting the result, so of several visible matches the last one listed wins. Gives null
// when nothing is visible or when ready turns each candidate down.
template<typename W> W *top(const std::function<bool(W *)> &ready = {})
{
    W *found = nullptr;
    for (W *w : g_walk.visible<W>())
        if (!ready || ready(w))
            found = w;
    return found;
}

// Repeats the top() lookup at each poll, so a page that appears first and finishes loading later
// is taken once ready accepts it. The result is null when the limit passes, and the caller has to
// test it before use.
template<typename W>
W *waitForTop(const QString &what, const std::function<bool(W *)> &ready = {}, int ms = loadMs)
{
    W *found = nullptr;
    g_walk.waitUntil(
        [&] {
            found = top<W>(ready);
            return found != nullptr;
        },
        ms, what);
    return found;
}

// Waits for a dialog over the window and takes the last of the open ones. It accepts whichever
// dialog is open, not a particular one, so a step that expects a second dialog relies on the first
// having closed. Null when none came in time.
ui::OverlayDialog *dialog(const QString &what)
{
    ui::OverlayDialog *open = nullptr;
    g_walk.waitUntil(
        [&] {
            const auto dialogs = ui::OverlayDialog::openOver(g_walk.window());
            open = dialogs.isEmpty() ? nullptr : dialogs.last();
            return open != nullptr;
        },
        loadMs, what);
    g_walk.spin(400);
    return open;
}

// A key on the control that has the keyboard in the top dialog (else the focus widget).
void key(int code)
{
    const auto dialogs = ui::OverlayDialog::openOver(g_walk.window());
    QWidget *target = QApplication::focusWidget();
    // Focus may still sit in the page behind the dialog, or nowhere. The key then goes to the
    // dialog's default button, so that Return confirms the dialog instead of acting on the page.
    if (!dialogs.isEmpty() && (!target || !dialogs.last()->isAncestorOf(target)))
        target = dialogs.last()->defaultButton();
    g_walk.key(code, target);
    g_walk.spin(200);
}

// A click on a row or tile of a painted list, at a point of its cell (its centre by default).
void clickItem(QAbstractItemView *view, int row, std::optional<QPoint> at = std::nullopt)
{
    const QModelIndex index = view->model()->index(row, 0);
    // Scroll first and measure after: visualRect() answers in viewport coordinates for the current
    // scroll position, so a rectangle taken earlier would point at the wrong place.
    view->scrollTo(index);
    g_walk.spin(200);
    const QRect rect = view->visualRect(index);
    // A given point counts from the cell's top left corner: QPoint(60, 70) in a cell that starts
    // at (20, 100) clicks the viewport at (80, 170).
    g_walk.clickAt(view->viewport(), at ? rect.topLeft() + *at : rect.center());
}

// Goes from the avatar to the drawer, its user card, the sign-in page and the Discord button, then
// completes the round trip in the browser's place. False at the first of these that does not
// happen; steps() then leaves out the rest of the walk, which needs a signed-in user.
bool signIn(shell::AppRoot *root, WalkBrowser &browser)
{
    AuthSession &session = root->providers().authSession();
    shell::Sidebar *sidebar = root->shell()->sidebar();
    g_walk.click(sidebar->avatarEntry());
    if (!g_walk.waitUntil([sidebar] { return sidebar->drawer() != nullptr; }, 5000,
            "the account drawer did not open"))
        return false;
    g_walk.click(sidebar->drawer()->userCard());
    auto *screen = waitForTop<auth::SignInScreen>("the sign-in page did not open");
    if (!screen)
        return false;
    g_walk.spin(600);
    // Counted before the click, so that an address left from earlier cannot pass for the one this
    // click opens.
    const qsizetype before = browser.opened.size();
    g_walk.click(screen->discordButton());
    if (!g_walk.waitUntil([&] { return browser.opened.size() > before; }, 10000,
            "the Discord button opened no browser"))
        return false;
    // The last address is the one the click just handed over. The trip brings back two statuses,
    // the provider's and that of the application's own loopback listener; both are printed, which
    // shows the half that went wrong when the sign-in does not finish.
    const test::ProviderRoundTrip trip
        = test::runTask(test::completeAuthorize(browser.opened.constLast()), 20s).get();
    g_walk.say(QStringLiteral("the provider answered %1; the application's listener %2")
                   .arg(trip.authorizeStatus)
                   .arg(trip.loopbackAnswer.status));
    // Being authenticated is not enough: the profile may still be on its way, and the line printed
    // next reads the user's name from the session's state.
    if (!g_walk.waitUntil([&] { return session.isAuthenticated() && !session.isProfilePending(); },
            20000, "the sign-in did not finish"))
        return false;
    g_walk.say(QStringLiteral("signed in as @") + session.state().user->username);
    // The result is not used for control: the session is already signed in here, so a page that
    // stays open does not stop the walk.
    g_walk.waitUntil([] { return top<auth::SignInScreen>() == nullptr; }, 5000,
        "the sign-in page did not close");
    g_walk.spin(settleMs);
    g_walk.shot("signed-in");
    return true;
}

// Opens a page of the account drawer's "ACTIVITY" group.
void openFromDrawer(shell::AppRoot *root, const QString &entry)
{
    shell::Sidebar *sidebar = root->shell()->sidebar();
    g_walk.click(sidebar->avatarEntry());
    if (!g_walk.waitUntil([sidebar] { return sidebar->drawer() != nullptr; }, 5000,
            "the account drawer did not open"))
        return;
    g_walk.spin(400);
    // The entry is found by its displayed title, compared exactly. A match returns from inside the
    // loop, so the failure below is reached just when no item carries that title.
    for (shell::AccountDrawerMenuItem *item : sidebar->drawer()->menuItems()) {
        if (item->title() == entry) {
            g_walk.click(item);
            g_walk.spin(settleMs);
            return;
        }
    }
    g_walk.fail(QStringLiteral("the drawer has no \"%1\"").arg(entry));
}

// Goes back from the top page with its back button.
void back(QWidget *page, const QString &what)
{
    // Going back may delete the page. The guarded pointer turns null then, so the wait below can
    // accept either a deleted or a hidden page without touching freed memory.
    const QPointer<QWidget> guard(page);
    auto *header = page ? page->findChild<PageHeaderBar *>() : nullptr;
    QWidget *button = header ? header->backButton() : nullptr;
    // A page without a header bar, or whose header has no back button, is searched for a visible
    // back button of its own. A null page skips both lookups and ends in the failure below.
    if (!button && page) {
        const auto buttons = g_walk.visible<ui::PageBackButton>(page);
        button = buttons.isEmpty() ? nullptr : buttons.first();
    }
    if (!button) {
        g_walk.fail(what + QStringLiteral(": no back button"));
        return;
    }
    g_walk.click(button);
    g_walk.waitUntil(
        [&] { return !guard || !guard->isVisible(); }, loadMs, what + QStringLiteral(" stayed"));
    g_walk.spin(settleMs);
}

// Leaves a collection named "Road trip" in the account. collections() looks for exactly that name,
// so this step has to run before it.
void addToNewCollection()
{
    auto *home = waitForTop<HomeScreen>("home did not show");
    QList<ContentPosterCard *> cards;
    g_walk.waitUntil(
        [&] {
            // Read again at each poll, because the row fills after home shows. If home itself
            // never came, the row is null, the list stays empty and the step ends after the wait.
            QWidget *row = home ? home->section(QStringLiteral("moviesRow")) : nullptr;
            cards = row ? row->findChildren<ContentPosterCard *>() : QList<ContentPosterCard *> {};
            return !cards.isEmpty();
        },
        loadMs, "home showed no films");
    if (cards.isEmpty())
        return;
    // The films' row can lie outside the visible part of home, so its card is brought into view
    // before it is clicked.
    g_walk.scrollTo(cards.first());
    g_walk.click(cards.first());
    auto *details = waitForTop<MovieDetailsScreen>("the film's page did not open");
    if (!details)
        return;
    g_walk.spin(1500);
    DetailsIconButton *bookmark = nullptr;
    // The page can show several icon buttons of this type; the tooltip text tells the bookmark
    // apart, so a changed tooltip breaks this lookup.
    for (DetailsIconButton *button : g_walk.visible<DetailsIconButton>(details))
        if (button->toolTip() == QStringLiteral("Add to collection"))
            bookmark = button;
    if (!bookmark) {
        g_walk.fail("the film's page has no bookmark");
        return;
    }
    g_walk.click(bookmark);
    auto *sheet = waitForTop<AddToCollectionSheet>("the collection sheet did not open",
        [](AddToCollectionSheet *s) { return !s->model()->isLoading(); });
    if (!sheet)
        return;
    g_walk.spin(settleMs);
    g_walk.shot("sheet-list");
    g_walk.click(sheet->newCollectionButton());
    g_walk.spin(300);
    // The form's fields are used after the button above has opened it. keyClicks() sends keys
    // straight to the widget it is given, which is why the description below is typed without a
    // click of its own.
    g_walk.click(sheet->nameField()->lineEdit());
    QTest::keyClicks(sheet->nameField()->lineEdit(), QStringLiteral("Road trip"));
    QTest::keyClicks(sheet->descriptionField()->textEdit(), QStringLiteral("Films for the way"));
    g_walk.spin(300);
    g_walk.shot("sheet-create-form");
    // Taken before the click on the create button, since the sheet closes itself on success and
    // may be deleted while the wait still looks at it.
    const QPointer<AddToCollectionSheet> guard(sheet);
    g_walk.click(sheet->createButton());
    g_walk.waitUntil([&] { return !guard || !guard->isVisible(); }, loadMs,
        "the sheet did not close after the create");
    g_walk.spin(800);
    g_walk.say(QStringLiteral("the film added to the new collection \"Road trip\""));
    g_walk.shot("added-to-collection");
    back(details, "the film's page");
}

void collections(shell::AppRoot *root)
{
    openFromDrawer(root, QStringLiteral("Collections"));
    auto *screen = waitForTop<CollectionsScreen>("the collections page did not load",
        [](CollectionsScreen *s) { return s->grid() && !s->controller()->refreshing(); });
    if (!screen)
        return;
    g_walk.spin(settleMs);
    g_walk.shot("collections");
    // Position in the controller's items, used below as the row in the grid, so both have to keep
    // the same order: a collection at items[2] is clicked as row 2. It stays -1 when the name is
    // missing.
    int row = -1;
    const QVariantList items = screen->controller()->items();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].toJsonValue().toObject().value(QLatin1String("name")).toString()
            == QLatin1String("Road trip"))
            row = i;
    if (row < 0) {
        g_walk.fail("the new collection is not listed");
        return;
    }
    clickItem(screen->grid(), row, QPoint(60, 70));
    auto *detail = waitForTop<CollectionDetailScreen>(
        "the collection did not open", [](CollectionDetailScreen *s) { return !s->isLoading(); });
    if (!detail)
        return;
    g_walk.spin(1500);
    g_walk.say(
        QStringLiteral("the collection \"%1\" holds %2")
            .arg(detail->header()->title(), detail->header()->subtitle().value_or(QString())));
    g_walk.shot("collection-movies");
    // optionRect(1) is the second tab, counted from 0, in the selector's own coordinates; the
    // click therefore goes to the selector and not to the page.
    g_walk.clickAt(detail->tabs(), detail->tabs()->optionRect(1).center());
    g_walk.spin(settleMs);
    g_walk.shot("collection-series");
    // Closed from the inside out: the list page's back button is under the open collection until
    // that one has gone.
    back(detail, "the collection");
    back(screen, "the collections page");
}

void history(shell::AppRoot *root)
{
    openFromDrawer(root, QStringLiteral("Watch History"));
    auto *screen = waitForTop<WatchHistoryScreen>("the history did not load",
        [](WatchHistoryScreen *s) { return s->list() && !s->controller()->refreshing(); });
    if (!screen)
        return;
    g_walk.spin(1500);
    g_walk.shot("history");
    // The removal is recognised by the count alone: with 5 entries before, the wait below ends at
    // exactly 4. The step needs at least two entries, one to remove and one to resume.
    const int before = screen->controller()->itemCount();
    // The first row's remove button.
    const QRect cell = screen->list()->visualRect(screen->list()->model()->index(0, 0));
    // The list paints its buttons, so there is no child widget to click and the point is worked
    // out from the cell: with its right edge at 900 and its top at 0, the click lands at (866,
    // 72).
    g_walk.clickAt(screen->list()->viewport(), QPoint(cell.right() - 16 - 18, cell.top() + 72));
    g_walk.waitUntil([&] { return screen->controller()->itemCount() == before - 1; }, loadMs,
        "the entry was not removed");
    g_walk.spin(600);
    g_walk.say(QStringLiteral("an entry removed: %1 left").arg(screen->controller()->itemCount()));
    g_walk.shot("history-entry-removed");
    // Resume the next one: the embedded player opens on its page.
    clickItem(screen->list(), 0, QPoint(100, 60));
    auto *player = waitForTop<PlayerScreen>("the player did not open",
        [](PlayerScreen *p) { return p->bodyKind() == QLatin1String("embed"); });
    if (player) {
        g_walk.spin(3000);
        g_walk.say(QStringLiteral("resumed in the embedded player"));
        g_walk.shot("history-resumed");
        g_walk.key(Qt::Key_Escape, player);
        g_walk.waitUntil(
            [] { return top<PlayerScreen>() == nullptr; }, 10000, "the player did not close");
        g_walk.spin(800);
    }
    // Outside the branch above, so the history page is closed even when the player did not open,
    // and the next step finds the shell.
    back(screen, "the history");
}

// First row whose action matches, or null. Use the pointer at once, since the rows are rebuilt
// when the list changes.
SearchResultRow *resultWith(ContentRequestsScreen *screen, RequestRules::Action action)
{
    for (SearchResultRow *row : screen->resultRows())
        if (row->action() == action)
            return row;
    return nullptr;
}

void requests(shell::AppRoot *root)
{
    openFromDrawer(root, QStringLiteral("Request Content"));
    auto *screen = waitForTop<ContentRequestsScreen>("the requests page did not open",
        [](ContentRequestsScreen *s) { return !s->model()->isLoading(); });
    if (!screen)
        return;
    g_walk.spin(settleMs);
    g_walk.click(screen->searchField());
    QTest::keyClicks(screen->searchField(), QStringLiteral("signal"));
    g_walk.key(Qt::Key_Return, screen->searchField());
    // Both halves matter: "not searching" also holds before the search has begun, and rows alone
    // could appear while it is still running.
    g_walk.waitUntil(
        [&] { return !screen->model()->isSearching() && !screen->resultRows().isEmpty(); }, loadMs,
        "the search found nothing");
    g_walk.spin(1500);
    g_walk.shot("search-results");

    // A title the catalog lacks.
    if (SearchResultRow *row = resultWith(screen, RequestRules::Action::Request)) {
        // Kept as text because the row object may be gone after the request; the wait below finds
        // the new row again by this name and reads its action.
        const QString name = row->accessibleName();
        g_walk.click(row->buttons().first());
        if (dialog("the request was not asked to be confirmed")) {
            g_walk.shot("request-confirm");
            key(Qt::Key_Return);
            g_walk.waitUntil(
                [&] {
                    for (SearchResultRow *r : screen->resultRows())
                        if (r->accessibleName() == name)
                            return r->action() == RequestRules::Action::Requested;
                    return false;
                },
                loadMs, "the title was not requested");
            g_walk.spin(800);
            g_walk.say(QStringLiteral("requested \"%1\"").arg(name));
            g_walk.shot("title-requested");
        }
    }
    // A new season of a series the catalog holds.
    if (SearchResultRow *row = resultWith(screen, RequestRules::Action::WatchAndSeason)) {
        // The rows are made again as the list changes: only what is read now is kept.
        const QString series = row->accessibleName();
        // The season's request is recognised by one more entry in the model: with 4 requests
        // before, the wait further down ends at 5.
        const qsizetype before = screen->model()->requests().size();
        g_walk.click(row->buttons().last());
        if (ui::OverlayDialog *form = dialog("the season form did not open")) {
            g_walk.shot("season-form");
            Q_UNUSED(form);
            // Nothing is typed into the form: Return accepts the values it opened with, and the
            // confirmation follows as a second dialog.
            key(Qt::Key_Return);
            if (dialog("the season request was not asked to be confirmed")) {
                g_walk.shot("season-confirm");
                key(Qt::Key_Return);
                g_walk.waitUntil([&] { return screen->model()->requests().size() == before + 1; },
                    loadMs, "the season was not requested");
                g_walk.spin(800);
                g_walk.say(QStringLiteral("requested a season of \"%1\"").arg(series));

                g_walk.shot("season-requested");
            }
        }
    }
    // "My Requests": the new requests are processing; their status moves on every 4 s.
    g_walk.clickAt(screen->tabs(), screen->tabs()->optionRect(1).center());
    g_walk.waitUntil(
        [&] { return !screen->model()->isLoading(); }, loadMs, "the requests did not load");
    g_walk.spin(1200);
    // Reads the cards afresh at each call, so the wait below sees a status that moved on since the
    // last poll.
    const auto statuses = [screen] {
        QStringList shown;
        for (RequestCard *card : screen->requestCards())
            shown << card->statusText();
        return shown;
    };
    g_walk.say(QStringLiteral("my requests: ") + statuses().join(QStringLiteral(", ")));
    g_walk.shot("my-requests");
    // Counts cards whose text is exactly "Completed". Three are enough, so others may still show
    // another status; 30 s leaves room for seven moves that are 4 s apart.
    g_walk.waitUntil([&] { return statuses().count(QStringLiteral("Completed")) >= 3; }, 30000,
        "the requests did not complete");
    g_walk.spin(800);
    g_walk.say(QStringLiteral("my requests later: ") + statuses().join(QStringLiteral(", ")));
    g_walk.shot("my-requests-completed");
    back(screen, "the requests page");
}

void steps()
{
    // Static, because the URL handler keeps a plain pointer to this object and may be called after
    // steps() has returned.
    static WalkBrowser browserObject;
    // Registered before the first click, otherwise the sign-in address would go to the real system
    // browser and signIn() would see none.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browserObject, "open");
    shell::AppRoot *root = nullptr;
    g_walk.waitUntil(
        [&] {
            const QList<shell::AppRoot *> roots
                = g_walk.window()->window()->findChildren<shell::AppRoot *>();
            root = roots.isEmpty() ? nullptr : roots.first();
            return root && root->shell() && root->shell()->isVisible();
        },
        20000, "the shell never showed");
    if (root) {
        g_walk.spin(1200);
        g_walk.shot("start");
        if (signIn(root, browserObject)) {
            addToNewCollection();
            collections(root);
            history(root);
            requests(root);
        }
    }
    // Outside the branch, so the walk is closed and its result settled even when the shell never
    // showed or the sign-in failed.
    g_walk.finish();
}

} // namespace

int main(int argc, char **argv)
{
    g_walk.run(argc, argv, [] { steps(); });
}

#include "library_demo_main.moc"
