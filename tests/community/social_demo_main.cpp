// The demo's signed-in walk through the community, follows and notifications, and profiles: the
// application as the host starts it, driven in-process the way a user would. The user signs in
// with Discord (the sign-in page's button; the walk plays the browser against the stand-in's
// provider, as the sign-in tests do), then
//   - browses the feed and its tabs, opens a post, likes it, comments and replies; writes a post
//     with a picture, edits it and deletes it; reports another user's post;
//   - follows another user from a post card and sees the other cards, the post page and the
//     profile agree, unfollows; opens the bell's pop-over and a notification's post, then the
//     notifications page ("See all") and marks all read; browses the own follow lists;
//   - opens the own profile, edits it with a picture, shows the QR code, opens the experience
//     screen and the leaderboard, and opens another user's profile from a post card.
// A screenshot of the window (with its dialogs) after each step goes to the output folder; each
// step prints one "[social-demo] ..." line; a step that does not happen prints a FAILED line and
// the walk exits non-zero (tests/support/demo_walk.h).
//   navro_social_demo <output folder> [--stand-in]

#include "app/account/discord_sign_in_button.h"
#include "app/account/sign_in_screen.h"
#include "app/app_providers.h"
#include "app/app_root.h"
#include "app/catalog/segmented_selector.h"
#include "app/community/comment_section.h"
#include "app/community/comment_section_controller.h"
#include "app/community/comment_thread_node.h"
#include "app/community/community_feed_controller.h"
#include "app/community/community_feed_screen.h"
#include "app/community/feed_grid_view.h"
#include "app/community/feed_post_card.h"
#include "app/community/feed_tabs.h"
#include "app/community/post_detail_view.h"
#include "app/community/post_dialog.h"
#include "app/community/post_edit_form.h"
#include "app/community/post_form_field.h"
#include "app/community/post_image_picker.h"
#include "app/community/reaction_button.h"
#include "app/community/replies_toggle.h"
#include "app/community/report_post_dialog.h"
#include "app/community/send_button.h"
#include "app/core/auth/auth_session.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/profile/edit_profile_form.h"
#include "app/profile/edit_profile_model.h"
#include "app/profile/leaderboard_model.h"
#include "app/profile/leaderboard_screen.h"
#include "app/profile/profile_qr_sheet.h"
#include "app/profile/profile_sheet_host.h"
#include "app/profile/profile_snack_bar.h"
#include "app/profile/user_profile_screen.h"
#include "app/profile/windows_profile_details_screen.h"
#include "app/profile/windows_xp_screen.h"
#include "app/profile/xp_screen_model.h"
#include "app/shell/account_drawer.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebar_icon_button.h"
#include "app/shell/sidebar_nav_item.h"
#include "app/social/follow_button.h"
#include "app/social/follow_controller.h"
#include "app/social/follow_list_screen.h"
#include "app/social/follow_list_state.h"
#include "app/social/notifications_controller.h"
#include "app/social/notifications_panel.h"
#include "app/social/notifications_screen.h"
#include "app/social/page_header_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/page_back_button.h"
#include "app/ui/text_pill_button.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/support/demo_walk.h"
#include "tests/support/provider_browser.h"
#include "tests/support/run_task.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <clocale>
#include <cstdio>
#include <cstdlib>

using namespace navro;
using namespace std::chrono_literals;

namespace {

// The free helpers below share these globals instead of taking the walk as a parameter. main sets
// g_walk before it starts the walk, and steps sets g_window from it. say, fail, spin and waitUntil
// use g_walk without a null check, and shot also uses g_window, so none of them may run before
// that.
test::DemoWalk *g_walk = nullptr;
QWidget *g_window = nullptr;
// main fills this from the command line; when it is still empty, steps sets it to the current
// folder.
QString g_output;
// Raised before use, so the first picture is number 01. The number keeps the files in the order of
// the walk when they are sorted by name.
int g_shot = 0;

void say(const QString &line)
{
    g_walk->say(line);
}

void fail(const QString &what)
{
    g_walk->fail(what);
}

void spin(int ms)
{
    g_walk->spin(ms);
}

// Runs `done` repeatedly, so many callers also let it store the widget it finds in a captured
// local. That local may still be null, or hold a widget that is not ready, when the result is
// false. `what` is worded as the failure, for example "the post did not open".
bool waitUntil(const std::function<bool()> &done, int ms, const QString &what)
{
    return g_walk->waitUntil(done, ms, what);
}

// Saves the window with the dialogs and menus that float over it drawn where they stand (the
// walk's own screenshots also show dialogs, which are windows of their own here).
void shot(const QString &name)
{
    spin(250); // let transitions and fades settle
    // For the third picture with g_output "out" and name "post-view" this gives
    // "out/s03-post-view.png". The number is padded to two digits, so g_shot must go up exactly
    // once per picture.
    const QString file = QStringLiteral("%1/s%2-%3.png")
                             .arg(g_output)
                             .arg(++g_shot, 2, 10, QLatin1Char('0'))
                             .arg(name);
    // The window with the dialogs and menus that float over it drawn where they stand.
    QWidget *top = g_window->window();
    // Grabbing a widget renders it and its child widgets, but not other windows. Dialogs and menus
    // are therefore painted on top afterwards.
    QPixmap picture = top->grab();
    QPainter painter(&picture);
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *other : tops) {
        // Tooltips and other kinds of window are left out. A dialog at (300, 200) on screen over a
        // window at (100, 50) is drawn at (200, 150) in the picture; parts outside the window are
        // cut off.
        if (other != top && other->isVisible() && other->isWindow()
            && (qobject_cast<QDialog *>(other) || qobject_cast<QMenu *>(other)))
            painter.drawPixmap(
                other->geometry().topLeft() - top->geometry().topLeft(), other->grab());
    }
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    picture.save(file);
    say(QStringLiteral("screenshot ") + file);
}

// Every visible widget of type T in the application's windows, in creation order.
template<typename T> QList<T *> visibleAll(const std::function<bool(T *)> &match = {})
{
    QList<T *> found;
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        // A hidden window is skipped with everything in it. For the rest, isVisible is also true
        // for a widget that is scrolled out of sight, which is why click scrolls to its target
        // first.
        if (!top->isVisible())
            continue;
        // findChildren leaves out the widget it is called on, so a window that is itself a T has
        // to be tested separately.
        if (auto *self = qobject_cast<T *>(top); self && (!match || match(self)))
            found.append(self);
        const QList<T *> children = top->findChildren<T *>();
        for (T *child : children) {
            if (child->isVisible() && (!match || match(child)))
                found.append(child);
        }
    }
    return found;
}

// Takes the last match, which favours a page or dialog added after the ones below it. The result
// is null when nothing matches, so a caller that has just triggered something calls this from
// inside waitUntil.
template<typename T> T *visible(const std::function<bool(T *)> &match = {})
{
    const QList<T *> all = visibleAll<T>(match);
    return all.isEmpty() ? nullptr : all.last();
}

// Follows the same last-match rule as visible: with several widgets of one name, such as the rows
// of a list, this does not give the first one.
QWidget *named(const QString &objectName)
{
    return visible<QWidget>([&](QWidget *w) { return w->objectName() == objectName; });
}

// A visible widget that says `text`: a button's or label's text, its accessible name or tooltip.
QWidget *saying(const QString &text, QWidget *within = nullptr)
{
    // With `within` given, only that widget and its descendants in the same window count;
    // isAncestorOf is false across window borders. The text has to match exactly, so a longer
    // label that merely contains it is not taken.
    return visible<QWidget>([&](QWidget *w) {
        if (within && w != within && !within->isAncestorOf(w))
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->text() == text)
            return true;
        if (auto *label = qobject_cast<QLabel *>(w); label && label->text() == text)
            return true;
        return w->accessibleName() == text || (!w->toolTip().isEmpty() && w->toolTip() == text);
    });
}

// Scrolls every scroll area around `w` so that it shows.
void reveal(QWidget *w)
{
    // Goes from the inside out: the nearest scroll area brings `w` into its view first, then the
    // areas around it follow. The margins of 40 pixels keep the widget off the edge of the view.
    // `w` must not be null; click checks that before it calls this.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(w, 40, 40);
    }
    spin(100);
}

// A click as the user makes it: through the window at the widget's centre (or `at`, in the
// widget's coordinates), so whatever lies on top there receives it.
void click(QWidget *w, std::optional<QPoint> at = {})
{
    // A null widget is accepted and ignored, so callers can pass the result of a search straight
    // in. Nothing is reported here; the wait that follows the click in the caller is what notices
    // that nothing happened.
    if (!w)
        return;
    // reveal and spin run the event loop, and in that time a feed or page may delete the widget.
    // The QPointer turns null then, while `w` itself would dangle.
    const QPointer<QWidget> target(w);
    reveal(w);
    // Aim as a user does: wait (a little) until the widget is what lies under the pointer there,
    // since a list may still be placing or scrolling what it has just built.
    for (int i = 0; i < 20 && target; ++i) {
        // childAt gives the innermost visible child at the point. It counts as a hit when it is
        // the target or something inside it, such as the label of a button. Each further try costs
        // about 200 ms (this spin and the one in reveal), so the wait ends after about four
        // seconds and the click is then sent anyway.
        const QPoint inTop = target->mapTo(target->window(), at.value_or(target->rect().center()));
        QWidget *under = target->window()->childAt(inTop);
        if (under && (under == target || target->isAncestorOf(under)))
            break;
        spin(100);
        reveal(target);
    }
    // The loop also ends when the target has been deleted, and then `w` must not be touched.
    if (!target)
        return;
    QWidget *top = w->window();
    QWindow *handle = top->windowHandle();
    const QPoint point = w->mapTo(top, at.value_or(w->rect().center()));
    // Without a native window behind it the event can only be sent to the widget directly. With
    // one, the event goes to the window and Qt delivers it to whatever lies on top at that point,
    // as for a real mouse.
    if (!handle) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.value_or(w->rect().center()));
    } else {
        // The pointer is moved first, so that hover handling has run before the button goes down.
        QTest::mouseMove(handle, point);
        QTest::mouseClick(handle, Qt::LeftButton, {}, point);
    }
    spin(150);
}

// Keeps looking until `find` returns a widget, then clicks it. True means that the click was sent,
// not that it had an effect; callers wait for the effect themselves. On false the failure has
// already been recorded, with `what` as the start of its message, for example "CREATE POST did not
// show".
bool clickWhenShown(const std::function<QWidget *()> &find, const QString &what, int ms = 10000)
{
    QWidget *w = nullptr;
    if (!waitUntil(
            [&] {
                w = find();
                return w != nullptr;
            },
            ms, what + QStringLiteral(" did not show")))
        return false;
    click(w);
    return true;
}

// The text editor inside a form field (the field itself when it is one).
QWidget *editorOf(QWidget *field)
{
    // Null comes back as null. Note that typeInto needs a real widget, so the form field passed in
    // here has to exist.
    if (!field || qobject_cast<QLineEdit *>(field) || qobject_cast<QPlainTextEdit *>(field))
        return field;
    // A single-line editor is preferred over a multi-line one. With neither present the field
    // itself is returned and takes the keys directly.
    if (auto *line = field->findChild<QLineEdit *>())
        return line;
    if (auto *plain = field->findChild<QPlainTextEdit *>())
        return plain;
    return field;
}

// Types at the cursor and does not clear what is already there; a caller that wants to replace the
// text selects it first. The focus is set explicitly because the click may have landed on a part
// of the field that does not take it. `field` must not be null and has to survive the click.
void typeInto(QWidget *field, const QString &text)
{
    click(field);
    field->setFocus();
    QTest::keyClicks(field, text);
    spin(100);
}

// Clicks `opener`, which shows a menu in its own event loop, and chooses the entry `entry` in it
// once the menu has been on screen for a moment (a loaded machine may take long to show it).
bool chooseFromMenu(QWidget *opener, const QString &entry)
{
    // The work is done by a timer, because a menu that runs its own event loop keeps click from
    // returning until it closes. The timer keeps firing inside that loop, looks for the open menu
    // and chooses from it. The locals captured by reference stay alive, since the function does
    // not return before the timer has stopped.
    bool chosen = false;
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer shown;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            // Counted from the start of the function: when no menu has appeared after ten seconds
            // the polling ends, and the function reports the entry as missing.
            if (waited.elapsed() > 10000)
                poll.stop();
            return;
        }
        // Started at the first tick that sees the menu. With ticks every 50 ms and a threshold of
        // 300 ms, the entry is chosen about six ticks later, when the menu has settled.
        if (!shown.isValid())
            shown.start();
        if (shown.elapsed() < 300)
            return;
        // Has to come before the screenshot: shot runs the event loop, and an active timer would
        // enter this handler a second time while the first call is still working.
        poll.stop();
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            // Menu texts may carry "&" as the marker of the shortcut letter, so "&Edit post" still
            // equals "Edit post". text() returns a copy, so the action keeps its marker.
            if (action->text().remove(QLatin1Char('&')) == entry) {
                shot(QStringLiteral("menu-") + entry.toLower().replace(QLatin1Char(' '), '-'));
                // The click goes to the menu's own window at the centre of the entry, in the
                // menu's coordinates.
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                    menu->actionGeometry(action).center());
                chosen = true;
                return;
            }
        }
        // No entry matched. Closing the menu ends its event loop, so the waiting click returns and
        // the walk can go on to report the failure.
        menu->close();
    });
    // Must run before the click, which may not return until the menu is closed.
    poll.start();
    click(opener);
    // A menu shown without its own event loop is chosen from while the walk waits here.
    while (poll.isActive())
        spin(50);
    spin(300);
    if (!chosen)
        fail(QStringLiteral("the menu had no \"") + entry + QStringLiteral("\""));
    return chosen;
}

// The page header's back control of the top page.
void goBack(const QString &what)
{
    // Accepts both kinds of back control, the header's named one and ui::PageBackButton. Of
    // several visible ones the last found is used, which belongs to the page opened on top.
    // Disabled ones do not count.
    QWidget *back = visible<QWidget>([](QWidget *w) {
        return (w->objectName() == QLatin1String("pageHeaderBack")
                   || qobject_cast<ui::PageBackButton *>(w))
            && w->isEnabled();
    });
    // The failure is recorded but not returned, so a caller goes on with whatever page is still
    // showing.
    if (!back) {
        fail(what + QStringLiteral(": no back control"));
        return;
    }
    // The back control stands in for its page: once it is deleted or hidden, the page counts as
    // closed. The page may delete itself, hence the QPointer.
    const QPointer<QWidget> page(back->window() == back ? nullptr : back);
    click(back);
    // The page slides away; the one under it shows.
    waitUntil([page] { return !page || !page->isVisible(); }, 5000,
        what + QStringLiteral(" did not close"));
    spin(300);
}

// A picture file as a user would have in their pictures folder.
QString makePicture(
    const QString &folder, const QString &name, QColor colour, QSize size = QSize(1600, 900))
{
    // Writes a plain coloured PNG with its own name drawn across it, so that the picture can be
    // recognised in later screenshots. With name "harbour" the file is "harbour.png" in `folder`,
    // and a file of that name already there is replaced.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(160);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, name);
    // Painting has to be finished before the image is written to disk.
    p.end();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

// ------------------------------------------------------------------------------------------------
// The browser: the sign-in page hands its authorize URL to the system, which hands it here.
class WalkBrowser : public QObject
{
    Q_OBJECT
public:
    // Kept in the order of arrival. signIn compares the length before and after its click and then
    // takes the last entry.
    QList<QUrl> opened;
public slots:
    // This has to stay a slot named "open" that takes a QUrl: steps registers it with
    // QDesktopServices by that name, and Qt looks it up at run time.
    void open(const QUrl &url) { opened.append(url); }
};

// Goes from the guest state to a signed-in session: account drawer, sign-in page, provider, back
// to the application. It returns false at the first of these that does not happen. A sign-in page
// that fails to close afterwards is recorded too, but the result is still true because the session
// is already authenticated.
bool signIn(shell::AppRoot *root, WalkBrowser &browser)
{
    AuthSession &session = root->providers().authSession();
    shell::Sidebar *sidebar = root->shell()->sidebar();
    click(sidebar->avatarEntry());
    if (!waitUntil([sidebar] { return sidebar->drawer() != nullptr; }, 5000,
            "the account drawer did not open"))
        return false;
    // The drawer slides in: the click goes to the card where it comes to rest.
    spin(600);
    shot("account-drawer-guest");
    click(sidebar->drawer()->userCard());
    auth::SignInScreen *screen = nullptr;
    if (!waitUntil(
            [&] {
                screen = visible<auth::SignInScreen>();
                return screen != nullptr;
            },
            10000, "the sign-in page did not open"))
        return false;
    spin(600);
    shot("sign-in-page");
    // Read before the click, so that only a URL opened by this click satisfies the wait below.
    const qsizetype before = browser.opened.size();
    click(screen->discordButton());
    if (!waitUntil([&] { return browser.opened.size() > before; }, 10000,
            "the Discord button opened no browser"))
        return false;
    say(QStringLiteral("browser opened the provider's sign-in page"));
    // Plays the browser's part: follows the authorize URL the application opened and brings the
    // answer back to the application's listener. The two status codes are only logged; whether the
    // sign-in worked is decided by the session in the next wait.
    const test::ProviderRoundTrip trip
        = test::runTask(test::completeAuthorize(browser.opened.constLast()), 20s).get();
    say(QStringLiteral("provider answered %1; the application's listener answered %2")
            .arg(trip.authorizeStatus)
            .arg(trip.loopbackAnswer.status));
    if (!waitUntil([&] { return session.isAuthenticated(); }, 20000, "the sign-in did not finish"))
        return false;
    // The user can be read here because the wait above has seen the session authenticated.
    say(QStringLiteral("signed in as @") + session.state().user->username);
    waitUntil([] { return visible<auth::SignInScreen>() == nullptr; }, 5000,
        "the sign-in page did not close");
    spin(700);
    shot("signed-in");
    return true;
}

// ------------------------------------------------------------------------------------------------
// The community.

community::CommunityFeedScreen *openFeed(shell::AppRoot *root)
{
    shell::Sidebar *sidebar = root->shell()->sidebar();
    // value(3) gives a null pointer when the sidebar has fewer entries, and click ignores null;
    // the wait below then reports the failure.
    click(sidebar->navItems().value(3));
    community::CommunityFeedScreen *feed = nullptr;
    // Asks for a finished first load as well as no running one, since a screen that has not
    // started loading is not loading either. After a timeout the returned screen may still be
    // unfinished; null means that none was visible at the last look.
    waitUntil(
        [&] {
            feed = visible<community::CommunityFeedScreen>();
            return feed && feed->controller().hasLoaded() && !feed->controller().isLoading();
        },
        20000, "the community feed did not load");
    spin(500);
    return feed;
}

// The tabs are one widget, so the click is aimed at the middle of the option's rectangle inside
// it.
void selectFeedTab(community::CommunityFeedScreen *feed, int index)
{
    auto *tabs = feed->tabs();
    if (!tabs) {
        fail("the feed has no tabs");
        return;
    }
    click(tabs, tabs->optionRect(index).center());
    // For index 2 only the selection is awaited, not the feed's loading: that tab shows the
    // leaderboard, and walkProfiles waits for that screen on its own.
    waitUntil(
        [feed, index] {
            return feed->controller().tabIndex() == index
                && (index == 2 || !feed->controller().isLoading());
        },
        15000, QStringLiteral("feed tab %1 did not load").arg(index));
    spin(600);
}

// Returns the first card in the grid's order whose post matches, or null once the wait has run out
// and the failure is recorded. Only cards that exist as widgets are searched. The pointer is good
// until the feed rebuilds its cards, so callers that go on for longer keep the post's id instead.
community::FeedPostCard *cardWhere(community::CommunityFeedScreen *feed,
    const std::function<bool(const CommunityPost &)> &match, const QString &what)
{
    community::FeedPostCard *found = nullptr;
    waitUntil(
        [&] {
            const QList<community::FeedPostCard *> cards = feed->grid()->cards();
            for (community::FeedPostCard *card : cards) {
                if (match(card->shownPost())) {
                    found = card;
                    return true;
                }
            }
            return false;
        },
        15000, what);
    return found;
}

community::PostDetailView *openPostFromCard(community::FeedPostCard *card)
{
    // The title: a tap on the card outside its controls opens the post.
    click(card, QPoint(card->width() / 2, 96));
    community::PostDetailView *view = nullptr;
    // The page opens before its content is there. Waiting for the post and for the comments means
    // that callers can use commentSection() and the counts right away. A null view makes callers
    // stop this part of the walk.
    waitUntil(
        [&] {
            view = visible<community::PostDetailView>();
            return view && !view->isBusy() && view->commentSection()
                && !view->commentSection()->controller().isLoading();
        },
        15000, "the post did not open");
    spin(600);
    return view;
}

// Runs on one feed screen from start to end, so every page or dialog it opens has to be closed
// again before the next part looks for a card. `pictures` is an existing folder for the made-up
// picture, and `viewerId` tells the user's own posts from other people's.
void walkCommunity(shell::AppRoot *root, const QString &pictures, qint64 viewerId)
{
    community::CommunityFeedScreen *feed = openFeed(root);
    if (!feed)
        return;
    say(QStringLiteral("feed: %1 posts").arg(feed->grid()->cards().size()));
    shot("feed-for-you");
    selectFeedTab(feed, 1);
    say(QStringLiteral("Following tab: %1 posts").arg(feed->grid()->cards().size()));
    shot("feed-following");
    // Back to the first tab, where the cards of the next steps are looked for.
    selectFeedTab(feed, 0);

    // A post by another user: like it, comment, reply.
    community::FeedPostCard *card = cardWhere(
        feed, [](const CommunityPost &p) { return p.userId == 1; },
        "no post by another user in the feed");
    if (!card)
        return;
    // The id is remembered because the card may be rebuilt while the post page is open. The report
    // step at the end uses it to find the same post again.
    const qint64 postId = card->shownPost().id;
    community::PostDetailView *view = openPostFromCard(card);
    if (!view)
        return;
    say(QStringLiteral("post opened: ") + view->post().title);
    shot("post-view");

    // The comments have reaction buttons of the same type as the post. Taking out those inside the
    // comment section and the hidden ones leaves the post's own, the first of which is used as its
    // like control.
    QList<community::ReactionButton *> reactions
        = view->findChildren<community::ReactionButton *>();
    reactions.erase(std::remove_if(reactions.begin(), reactions.end(),
                        [view](community::ReactionButton *b) {
                            return view->commentSection()->isAncestorOf(b) || !b->isVisible();
                        }),
        reactions.end());
    if (reactions.isEmpty()) {
        fail("the post has no like control");
    } else {
        community::ReactionButton *like = reactions.first();
        // The step compares with the state before the click, so it also holds for a post that was
        // already liked. Waiting until the button accepts taps again makes sure that its request
        // is over before the picture is taken.
        const bool wasActive = like->isActive();
        click(like);
        if (waitUntil([&] { return like->isActive() != wasActive && like->isTapEnabled(); }, 10000,
                "the like did not take"))
            say(QStringLiteral("liked: ") + like->label());
        shot("post-liked");
    }

    community::CommentSection *comments = view->commentSection();
    const QString commentText = QStringLiteral("Loved the ending, the score carries it.");
    typeInto(comments->composerField(), commentText);
    click(comments->sendButton());
    std::optional<qint64> commentId;
    // Text alone is not enough: an entry without a positive id is passed over, because the reply
    // step needs the id to find the comment's node.
    waitUntil(
        [&] {
            for (const community::Comment &c : comments->controller().list().comments()) {
                if (c.comment == commentText && c.id > 0) {
                    commentId = c.id;
                    return true;
                }
            }
            return false;
        },
        15000, "the comment did not appear");
    spin(600);
    shot("post-commented");

    if (commentId) {
        // node can be null when the section has no widget for the comment; this ends in the same
        // failure as a missing Reply control.
        community::CommentThreadNode *node = comments->node(*commentId);
        QWidget *reply = node ? node->findChild<QWidget *>(QStringLiteral("replyButton")) : nullptr;
        if (!reply) {
            fail("the comment has no Reply control");
        } else {
            // Reply switches the section's one composer to answering this comment. The reply is
            // therefore typed into the same field and sent with the same button as the comment
            // before.
            click(reply);
            spin(300);
            shot("reply-mode");
            const QString replyText = QStringLiteral("Replying to myself: and the last scene!");
            typeInto(comments->composerField(), replyText);
            click(comments->sendButton());
            // The thread keeps its replies folded: "View 1 reply" opens them.
            community::RepliesToggle *toggle = nullptr;
            // The node is looked up again on every try, because the thread may be rebuilt when the
            // reply arrives and the old pointer would then be stale.
            waitUntil(
                [&] {
                    node = comments->node(*commentId);
                    toggle = node ? node->findChild<community::RepliesToggle *>() : nullptr;
                    return toggle && toggle->isVisible();
                },
                15000, "the thread shows no replies control after replying");
            click(toggle);
            // Compares the end of the label only, so that text put in front of the reply does not
            // matter.
            waitUntil(
                [&] {
                    return visible<QLabel>(
                        [&](QLabel *l) { return l->text().endsWith(replyText); });
                },
                15000, "the reply did not show in the thread");
            spin(600);
            shot("post-replied");
        }
    }
    goBack("the post page");

    // A post of the user's own: written with a picture, edited, deleted.
    const QString picture = makePicture(pictures, QStringLiteral("harbour"), QColor(40, 90, 160));
    // Answers the picture question without opening a file dialog. The path is captured by value
    // because the chooser is kept after this function has returned.
    community::PostImagePicker::setChooser([picture](QWidget *) { return picture; });
    // Without this button there is no post of the user's own to edit or delete, so the rest of
    // this part ends here, the report included.
    if (!clickWhenShown(
            [feed] { return saying(QStringLiteral("CREATE POST"), feed); }, "CREATE POST"))
        return;
    community::PostDialog *dialog = nullptr;
    waitUntil(
        [&] {
            dialog = visible<community::PostDialog>();
            return dialog != nullptr;
        },
        5000, "the create dialog did not open");
    if (!dialog)
        return;
    const QString title = QStringLiteral("Harbour lights at dusk");
    typeInto(editorOf(dialog->titleField()), title);
    typeInto(
        editorOf(dialog->bodyField()), QStringLiteral("Took this after the screening. Thoughts?"));
    click(dialog->imageButton());
    // Submitting waits until the form really holds the picture, so that it belongs to what is
    // sent.
    waitUntil([&] { return dialog->hasImage(); }, 10000, "the picked picture did not show");
    shot("create-post-dialog");
    click(dialog->submitButton());
    // Title and author together identify the new post, so a post by someone else with the same
    // title is not mistaken for it.
    community::FeedPostCard *own = cardWhere(
        feed, [&](const CommunityPost &p) { return p.title == title && p.userId == viewerId; },
        "the new post did not show in the feed");
    spin(700);
    shot("feed-new-post");
    if (!own)
        return;
    // From here on the post is tracked by its id, because editing can replace the card widget.
    const qint64 ownId = own->shownPost().id;
    say(QStringLiteral("posted #%1").arg(ownId));

    QToolButton *options = nullptr;
    // The last visible tool button in the card is taken as the one that opens its menu. The delete
    // and report steps below find theirs in the same way.
    for (QToolButton *b : own->findChildren<QToolButton *>()) {
        if (b->isVisible())
            options = b;
    }
    if (options && chooseFromMenu(options, QStringLiteral("Edit post"))) {
        // A card's "Edit post" opens the card's own editor ("Description", "Update Post").
        community::PostEditForm *form = nullptr;
        waitUntil(
            [&] {
                form = visible<community::PostEditForm>();
                return form != nullptr;
            },
            5000, "the card's edit form did not open");
        if (form) {
            const QString edited = title + QStringLiteral(" (edited)");
            QWidget *field = editorOf(form->titleField());
            click(field);
            field->setFocus();
            // The click put the cursor somewhere in the middle of the title. End moves it behind
            // the last letter, so the addition gives "Harbour lights at dusk (edited)", which is
            // what the wait below compares with.
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, QStringLiteral(" (edited)"));
            spin(300);
            shot("edit-post-form");
            click(form->updateButton());
            // Looks the card up by id on each try, so the check also works when the edit swaps the
            // widget.
            waitUntil(
                [&] {
                    community::FeedPostCard *c = feed->grid()->card(ownId);
                    return c && c->shownPost().title == edited;
                },
                15000, "the edited title did not show on the card");
            spin(500);
            shot("feed-post-edited");
        }
    }
    // Found anew, since the pointer from before the edit may be stale. The menu button belongs to
    // the card and has to be searched again as well.
    own = feed->grid()->card(ownId);
    options = nullptr;
    if (own) {
        for (QToolButton *b : own->findChildren<QToolButton *>()) {
            if (b->isVisible())
                options = b;
        }
    }
    if (options && chooseFromMenu(options, QStringLiteral("Delete post"))) {
        // The question is the kit's overlay dialog inside the window.
        ui::OverlayDialog *confirm = nullptr;
        if (waitUntil(
                [&] {
                    confirm = visible<ui::OverlayDialog>();
                    return confirm != nullptr;
                },
                5000, "the delete question did not show")) {
            shot("delete-post-question");
            // In the overlay questions of this walk the button named "confirm" carries the action
            // out and the one named "cancel" keeps things as they are.
            click(confirm->findChild<QPushButton *>(QStringLiteral("confirm")));
            waitUntil([&] { return feed->grid()->card(ownId) == nullptr; }, 15000,
                "the deleted post stayed in the feed");
            spin(500);
            shot("feed-post-deleted");
        }
    }

    // Another user's post reported.
    community::FeedPostCard *other = feed->grid()->card(postId);
    // The post from the start of this part may have no card at the moment, for example after
    // scrolling. Any other user's post will do then, but not one by the viewer.
    if (!other)
        other = cardWhere(
            feed, [viewerId](const CommunityPost &p) { return p.userId != viewerId; },
            "no post by another user to report");
    options = nullptr;
    if (other) {
        for (QToolButton *b : other->findChildren<QToolButton *>()) {
            if (b->isVisible())
                options = b;
        }
    }
    if (options && chooseFromMenu(options, QStringLiteral("Report post"))) {
        community::ReportPostDialog *report = nullptr;
        if (waitUntil(
                [&] {
                    report = visible<community::ReportPostDialog>();
                    return report != nullptr;
                },
                5000, "the report dialog did not open")) {
            // Normally the reason is clicked by its text. When that text is not on screen the
            // reason is set directly by its key, so that the dialog can still be submitted.
            if (QWidget *reason = saying(QStringLiteral("Harassment or hate speech"), report))
                click(reason);
            else
                report->selectReason(QStringLiteral("harassment"));
            typeInto(report->detailsField(), QStringLiteral("Insults in the comments."));
            shot("report-dialog");
            // (The dialog deletes itself once the report is in.)
            QPointer<community::ReportPostDialog> guard(report);
            // Read before the report is sent, since the card may be rebuilt while the walk waits
            // for the dialog to close.
            const qint64 reported = other->shownPost().id;
            click(report->submitButton());
            waitUntil(
                [&] { return !guard || !guard->isVisible(); }, 15000, "the report was not sent");
            spin(500);
            shot("post-reported");
            say(QStringLiteral("reported post #%1").arg(reported));
        }
    }
}

// ------------------------------------------------------------------------------------------------
// The community's fixes, step by step: a sort change shows the skeleton until its answer, "Share"
// copies with its toast, a follow made on a card survives a deletion in the feed, and a post
// page's last counts go back to its card; every question is the overlay dialog in the window.

// Plans a delay of the stand-in's next answer to `path` (its test control), so a loading state
// stays on screen long enough to be seen.
void delayNextAnswer(const QString &path, int ms)
{
    const QString root = AppEnv::serverRootUrl();
    auto request = net::HttpRequest::post(QUrl(root + QStringLiteral("/__admin/fault")));
    request.setJsonBody(QJsonObject {{QStringLiteral("path"), path},
        {QStringLiteral("fault"), QStringLiteral("delay=%1").arg(ms)},
        {QStringLiteral("method"), QStringLiteral("GET")}, {QStringLiteral("count"), 1}});
    // The request's own limit of 10 seconds is shorter than the 15 seconds for the task, so a
    // silent server ends in an ordinary failed outcome first.
    auto outcome
        = test::runTask(net::send(request, std::chrono::seconds(10)), std::chrono::seconds(15));
    if (!outcome.ok() || outcome.value->statusCode != 200)
        fail(QStringLiteral("the stand-in did not take the planned delay"));
}

// Accepts a null card, so it can be chained to a lookup that may find nothing. Null means either
// no card or no follow button in it.
FollowButton *followOf(community::FeedPostCard *card)
{
    const QList<FollowButton *> buttons
        = card ? card->findChildren<FollowButton *>() : QList<FollowButton *> {};
    return buttons.isEmpty() ? nullptr : buttons.first();
}

// Leaves the sort at Latest and deletes the post it writes itself. The like and the comment made
// in the last step stay, so counts on that post differ afterwards.
void walkCommunityChanges(shell::AppRoot *root, qint64 viewerId)
{
    community::CommunityFeedScreen *feed = openFeed(root);
    if (!feed)
        return;

    // Another sort: the skeleton under the header until the answer, then the posts.
    delayNextAnswer(QStringLiteral("/api/community/posts"), 2500);
    if (QWidget *popular = saying(QStringLiteral("Popular"), feed)) {
        click(popular);
        // The skeleton lives only as long as the request. The delay planned above gives this wait
        // time to see it and leaves room for the 250 ms that shot lets pass before it takes the
        // picture.
        if (waitUntil(
                [feed] {
                    return feed->controller().body()
                        == community::CommunityFeedController::Body::skeleton;
                },
                3000, "another sort did not show the loading skeleton"))
            shot("sort-change-skeleton");
        waitUntil([feed] { return !feed->controller().isLoading(); }, 15000,
            "the popular feed did not load");
        spin(500);
        shot("sort-popular");
        // Later steps look for their cards in the feed as sorted by Latest, so the sort is put
        // back before they start.
        if (QWidget *latest = saying(QStringLiteral("Latest"), feed))
            click(latest);
        waitUntil([feed] { return !feed->controller().isLoading(); }, 15000,
            "the latest feed did not load");
    } else {
        fail("the feed has no \"Popular\" chip");
    }

    // "Share" on a card copies the post and says so.
    community::FeedPostCard *card = cardWhere(
        feed, [](const CommunityPost &) { return true; }, "the feed shows no card");
    if (card) {
        // Emptied first, so that a text left there by something else cannot pass for the shared
        // one.
        QGuiApplication::clipboard()->clear();
        click(card->actionBar()->shareButton());
        if (waitUntil(
                [card] {
                    // The expected text is built by the same function from the post's title and
                    // description, so this checks that the click reached the clipboard, not the
                    // wording.
                    return QGuiApplication::clipboard()->text()
                        == community::PostActionBar::shareText(
                            card->shownPost().title, card->shownPost().description);
                },
                5000, "Share did not copy the post"))
            say(QStringLiteral("shared: the post's text is on the clipboard"));
        spin(400);
        shot("card-shared-toast");
    }

    // Carol followed from a card stays followed when another post leaves the feed.
    const qint64 carol = 3;
    community::FeedPostCard *carolsCard = cardWhere(
        feed, [carol](const CommunityPost &p) { return p.userId == carol; },
        "no post by carol in the feed");
    // Cards are rebuilt as the feed changes (a new post, a deletion, scrolling): the walk finds
    // carol's card by her post every time it looks instead of keeping a widget.
    const qint64 carolsPost = carolsCard ? carolsCard->shownPost().id : -1;
    // Gives the follow button that stands on the card right now, or null while there is none. The
    // waits below call it on each try and do not keep its result across a pass of the event loop.
    const auto carolsFollow
        = [feed, carolsPost] { return followOf(feed->grid()->card(carolsPost)); };
    // A post of the viewer's own to delete (written here: the seeded ones are the later steps'
    // notifications' posts). Enter in the title sends the dialog.
    community::FeedPostCard *own = nullptr;
    qint64 ownId = -1;
    const QString title = QStringLiteral("A short-lived note");
    if (clickWhenShown(
            [feed] { return saying(QStringLiteral("CREATE POST"), feed); }, "CREATE POST")) {
        community::PostDialog *dialog = nullptr;
        waitUntil(
            [&] {
                dialog = visible<community::PostDialog>();
                return dialog != nullptr;
            },
            5000, "the create dialog did not open");
        if (dialog) {
            // The title is filled last because Enter is pressed there to send; in the multi-line
            // body Enter would only start a new line.
            typeInto(editorOf(dialog->bodyField()), QStringLiteral("Posted to be deleted again."));
            typeInto(editorOf(dialog->titleField()), title);
            QTest::keyClick(editorOf(dialog->titleField()), Qt::Key_Return);
            own = cardWhere(
                feed,
                [&](const CommunityPost &p) { return p.title == title && p.userId == viewerId; },
                "the new post did not show in the feed");
            if (own)
                ownId = own->shownPost().id;
        }
    }
    // The step needs both sides: a button to follow carol with and an own post whose deletion
    // changes the feed.
    if (carolsFollow() && own) {
        // following() is empty until the card knows the answer. A click before that would start
        // from an unknown state.
        waitUntil(
            [&] {
                FollowButton *follow = carolsFollow();
                return follow && follow->following().has_value();
            },
            10000, "the card never knew whether carol is followed");
        // The button toggles, so it is clicked only when carol is not followed yet; otherwise the
        // click would unfollow her.
        if (FollowButton *follow = carolsFollow();
            follow && follow->following() != std::optional<bool>(true)) {
            click(follow);
            waitUntil(
                [&] {
                    FollowButton *now = carolsFollow();
                    return now && now->following() == std::optional<bool>(true);
                },
                10000, "carol's card did not say Following");
        }
        if (community::FeedPostCard *shown = feed->grid()->card(carolsPost))
            reveal(shown);
        shot("carol-followed-on-card");
        // Looked up again by id, since the feed may have rebuilt its cards while the follow went
        // through.
        own = feed->grid()->card(ownId);
        QToolButton *options = nullptr;
        for (QToolButton *b : own ? own->findChildren<QToolButton *>() : QList<QToolButton *>()) {
            if (b->isVisible())
                options = b;
        }
        if (options && chooseFromMenu(options, QStringLiteral("Delete post"))) {
            ui::OverlayDialog *confirm = nullptr;
            waitUntil(
                [&] {
                    confirm = visible<ui::OverlayDialog>();
                    return confirm != nullptr;
                },
                5000, "the delete question did not show");
            if (confirm) {
                shot("delete-own-post-question");
                // Enter answers the question (its confirming button has the focus). The key goes
                // to the window's focus widget: another program may hold the active window.
                QWidget *focus = confirm->window()->focusWidget();
                // When the window has no focus widget the key goes to the dialog itself.
                QTest::keyClick(focus ? focus : confirm, Qt::Key_Return);
                waitUntil([&] { return feed->grid()->card(ownId) == nullptr; }, 15000,
                    "the deleted post stayed in the feed");
                spin(500);
            }
        }
        community::FeedPostCard *after = feed->grid()->card(carolsPost);
        FollowButton *still = followOf(after);
        // Checks the card's post data and its button separately. A rebuilt card takes its state
        // from the post, so a post that lost the flag would show up later even if the button still
        // looks right now.
        if (!after || !after->shownPost().isFollowing || !still
            || still->following() != std::optional<bool>(true))
            fail("carol's card lost the follow after the deletion");
        else
            say(QStringLiteral("carol's card still says ") + still->label());
        if (after)
            reveal(after);
        shot("carol-still-followed");
        if (still && still->following() == std::optional<bool>(true)) {
            click(still); // back to how the walk found it
            waitUntil(
                [&] {
                    FollowButton *now = carolsFollow();
                    return now && now->following() == std::optional<bool>(false);
                },
                10000, "carol was not unfollowed again");
        }
    }

    // The post page's last counts (a like, a comment) go back to its card.
    community::FeedPostCard *other = cardWhere(
        feed,
        [viewerId](const CommunityPost &p) {
            // A post the viewer already likes is passed over: the click below would take that like
            // away, and the expected count of one more would not come true.
            return p.userId != viewerId && p.userReaction != QStringLiteral("like");
        },
        "no post to like in the feed");
    if (!other)
        return;
    // The card may be replaced while its post page is open, so it is found again by this id after
    // going back.
    const qint64 otherId = other->shownPost().id;
    community::PostDetailView *view = openPostFromCard(other);
    if (!view)
        return;
    // What the page shows once it has read the post.
    const qint64 likes = view->post().likeCount;
    const qint64 comments = view->post().reply;
    QList<community::ReactionButton *> reactions
        = view->findChildren<community::ReactionButton *>();
    // The same filter as in walkCommunity: what remains are the visible reaction buttons of the
    // post itself, not those of its comments.
    reactions.erase(std::remove_if(reactions.begin(), reactions.end(),
                        [view](community::ReactionButton *b) {
                            return view->commentSection()->isAncestorOf(b) || !b->isVisible();
                        }),
        reactions.end());
    if (!reactions.isEmpty()) {
        community::ReactionButton *like = reactions.first();
        click(like);
        waitUntil([like] { return like->isActive() && like->isTapEnabled(); }, 10000,
            "the like did not take on the post page");
    }
    community::CommentSection *section = view->commentSection();
    typeInto(section->composerField(), QStringLiteral("Counting on the card to show this."));
    // Enter sends (a toast may stand over the send button in the window's corner).
    QTest::keyClick(section->composerField(), Qt::Key_Return);
    // `reply` is the post's number of comments. The page is left only after it has gone up,
    // because the card can take over just what the page has counted by then.
    waitUntil([view, comments] { return view->post().reply == comments + 1; }, 15000,
        "the comment was not counted on the post page");
    spin(300);
    shot("post-page-liked-and-commented");
    goBack("the post page");
    community::FeedPostCard *back = feed->grid()->card(otherId);
    // With 4 likes and 2 comments read from the page before, the card must now say 5 and 3. There
    // is no further wait: the card has to be up to date by the time goBack returns.
    if (!back || back->reaction().likes != likes + 1 || back->shownPost().reply != comments + 1)
        fail("the card did not take the post page's counts");
    else
        say(QStringLiteral("card after the post page: %1 likes, %2 comments")
                .arg(back->reaction().likes)
                .arg(back->shownPost().reply));
    if (back)
        reveal(back);
    shot("card-counts-from-post-page");
}

// ------------------------------------------------------------------------------------------------
// Follows and notifications.

QList<FollowButton *> followButtonsFor(qint64 userId)
{
    // Collects the controls for one user from all visible windows, whichever card or page they
    // belong to, by the user id of their toggle.
    return visibleAll<FollowButton>(
        [userId](FollowButton *b) { return b->toggle()->userId() == userId; });
}

// Whether every follow control on screen for `userId` shows `following`.
bool allAgree(qint64 userId, bool following)
{
    const QList<FollowButton *> buttons = followButtonsFor(userId);
    // The test for an empty list is needed because all_of is true for one. A moment in which the
    // controls are being rebuilt would otherwise count as agreement.
    return !buttons.isEmpty()
        && std::all_of(buttons.begin(), buttons.end(), [following](FollowButton *b) {
               // An unknown state equals neither true nor false, so it fails the check, and so
               // does a button whose request is still running.
               return b->following() == std::optional<bool>(following) && !b->toggle()->isBusy();
           });
}

// The type has to be written at the call, since it cannot be deduced from a lambda. An empty
// `ready` means that being visible is enough. After a timeout the result can still be a screen
// that is not ready; null means that none was visible.
template<typename Screen>
Screen *waitForScreen(
    const std::function<bool(Screen *)> &ready, const QString &what, int ms = 15000)
{
    Screen *screen = nullptr;
    waitUntil(
        [&] {
            screen = visible<Screen>();
            return screen && (!ready || ready(screen));
        },
        ms, what);
    spin(700);
    return screen;
}

// Follows and unfollows bob, so the last part of the walk finds him unfollowed again. It ends with
// the own profile still open, and walkProfiles starts from there.
void walkFollowsAndNotifications(shell::AppRoot *root, qint64 viewerId)
{
    community::CommunityFeedScreen *feed = openFeed(root);
    if (!feed)
        return;
    // bob (2): a user the viewer does not follow yet.
    const qint64 author = 2;
    community::FeedPostCard *card = cardWhere(
        feed, [author](const CommunityPost &p) { return p.userId == author; },
        "no post by bob in the feed");
    FollowButton *follow = nullptr;
    if (card) {
        const QList<FollowButton *> own = card->findChildren<FollowButton *>();
        follow = own.isEmpty() ? nullptr : own.first();
    }
    if (!follow) {
        fail("bob's post card has no follow control");
    } else {
        // Until the card knows whether bob is followed, a click could not be judged by its result.
        waitUntil([follow] { return follow->following().has_value(); }, 10000,
            "the card never knew whether bob is followed");
        reveal(card);
        shot("card-before-follow");
        // Counted before the click, for the message only. The check itself goes through whatever
        // controls are visible at the time.
        const int cards = int(followButtonsFor(author).size());
        click(follow);
        if (waitUntil([author] { return allAgree(author, true); }, 10000,
                "the follow controls for bob do not all say Following"))
            say(QStringLiteral("followed bob: %1 controls agree").arg(cards));
        shot("card-followed");

        // The post page and the profile agree.
        if (community::PostDetailView *view = openPostFromCard(card)) {
            auto *pageButton = qobject_cast<FollowButton *>(view->followButton());
            // There is no wait here on purpose of the check: the page has to show the follow made
            // on the card as soon as it is open.
            if (!pageButton || pageButton->following() != std::optional<bool>(true))
                fail("the post page does not show bob as followed");
            else
                say(QStringLiteral("post page: ") + pageButton->label());
            shot("post-page-following");
            goBack("the post page");
        }
        // Searched again because the feed may have rebuilt its cards while the post page lay on
        // top. The same is done once more after the profile.
        card = cardWhere(
            feed, [author](const CommunityPost &p) { return p.userId == author; },
            "bob's card went away");
        if (card) {
            click(card->findChild<QWidget *>(QStringLiteral("avatarSlot")));
            // Requiring s->profile() makes it non-null for the follower count below. That count is
            // optional, and -1 is printed when it is not known.
            auto *profile = waitForScreen<profile::UserProfileScreen>(
                [](profile::UserProfileScreen *s) { return !s->loading() && s->profile(); },
                "bob's profile did not open");
            if (profile) {
                // The profile asks the service whether bob is followed: on a busy machine that
                // answer takes a while.
                waitUntil([author] { return allAgree(author, true); }, 25000,
                    "bob's profile does not show Following");
                say(QStringLiteral("profile of %1: followers %2")
                        .arg(profile->title())
                        .arg(profile->profile()->followersCount.value_or(-1)));
                shot("other-profile-following");
                goBack("bob's profile");
            }
        }
        card = cardWhere(
            feed, [author](const CommunityPost &p) { return p.userId == author; },
            "bob's card went away");
        // The button from the start of this part may be gone by now, so the new card's button is
        // used for the unfollow.
        follow = card ? card->findChild<FollowButton *>() : nullptr;
        if (follow) {
            click(follow);
            waitUntil([author] { return allAgree(author, false); }, 10000,
                "the follow controls for bob do not all say Follow after unfollowing");
            // The feed may have rebuilt bob's card meanwhile: read the button that stands now.
            const QList<FollowButton *> now = followButtonsFor(author);
            say(QStringLiteral("unfollowed bob: ")
                + (now.isEmpty() ? QStringLiteral("no control") : now.first()->label()));
            shot("card-unfollowed");
        }
    }

    // The bell: the pop-over, a notification's post.
    shell::Sidebar *sidebar = root->shell()->sidebar();
    NotificationsController &notifications = root->providers().notificationsController();
    if (!waitUntil([sidebar] { return sidebar->notificationsButton() != nullptr; }, 5000,
            "the rail shows no bell"))
        return;
    click(sidebar->notificationsButton());
    NotificationsPanel *panel = nullptr;
    waitUntil(
        [&] {
            panel = visible<NotificationsPanel>();
            // Besides having rows, the pop-over must be almost fully faded in, so that its rows
            // are in place when one is clicked.
            return panel && panel->rowCount() > 0 && panel->appearance() > 0.99;
        },
        15000, "the bell's pop-over showed no notifications");
    if (!panel)
        return;
    say(QStringLiteral("pop-over: %1 rows, %2 unread, \"%3\"")
            .arg(panel->rowCount())
            .arg(notifications.unreadCount())
            .arg(panel->moreNote()));
    shot("bell-pop-over");
    // Read before the row is clicked, so that the message below can show how the number changes,
    // for example "unread 3 -> 2".
    const int unreadBefore = notifications.unreadCount();
    QWidget *row = named(QStringLiteral("notificationsPanelRow"));
    const QList<QWidget *> rows = visibleAll<QWidget>(
        [](QWidget *w) { return w->objectName() == QLatin1String("notificationsPanelRow"); });
    // named gives the last of several rows, so the first one is taken from the full list instead.
    if (!rows.isEmpty())
        row = rows.first();
    click(row);
    auto *post = waitForScreen<community::PostDetailView>(
        [](community::PostDetailView *v) { return !v->isBusy(); },
        "the notification's post did not open");
    if (post) {
        say(QStringLiteral("notification opened post #%1 \"%2\"; unread %3 -> %4")
                .arg(post->post().id)
                .arg(post->post().title)
                .arg(unreadBefore)
                .arg(notifications.unreadCount()));
        shot("notification-post");
        goBack("the notification's post");
    }

    // "See all": the notifications page, then "Mark all read".
    click(sidebar->notificationsButton());
    if (clickWhenShown(
            [] {
                return visible<QWidget>([](QWidget *w) {
                    return w->objectName() == QLatin1String("notificationsPanelLink");
                });
            },
            "the pop-over's See all")) {
        auto *page = waitForScreen<NotificationsScreen>(
            [](NotificationsScreen *s) { return !s->rows().isEmpty(); },
            "the notifications page showed no rows");
        if (page) {
            shot("notifications-page");
            if (clickWhenShown(
                    [] { return named(QStringLiteral("markAllRead")); }, "Mark all read")) {
                // The controller's own count is checked, the same one that was printed for the
                // pop-over, and not the look of the rows.
                waitUntil([&] { return notifications.unreadCount() == 0; }, 10000,
                    "notifications stayed unread after Mark all read");
                say(QStringLiteral("marked all read: %1 unread").arg(notifications.unreadCount()));
                shot("notifications-all-read");
            }
            goBack("the notifications page");
        }
    }

    // The own follow lists, from the own profile.
    click(sidebar->avatarEntry());
    if (waitUntil([sidebar] { return sidebar->drawer() != nullptr; }, 5000,
            "the account drawer did not open")) {
        shot("account-drawer-signed-in");
        click(sidebar->drawer()->userCard());
    }
    // When the drawer did not open, this wait fails too and returns null, which ends this part.
    auto *own = waitForScreen<profile::WindowsProfileDetailsScreen>(
        [](profile::WindowsProfileDetailsScreen *s) { return !s->statsLoading(); },
        "the own profile did not open");
    if (!own)
        return;
    for (const QString &list : {QStringLiteral("Followers"), QStringLiteral("Following")}) {
        // A count that cannot be found skips its list only; the other one is still visited.
        if (!clickWhenShown([&] { return saying(list, own); },
                QStringLiteral("the ") + list + QStringLiteral(" count")))
            continue;
        auto *screen = waitForScreen<FollowListScreen>(
            [&](FollowListScreen *s) {
                // The title is compared because the screen of the list before may still be visible
                // while it slides away. Without this, the second round could take the Followers
                // screen for the Following one.
                return s->state()->title() == list && !s->state()->isLoading();
            },
            QStringLiteral("the ") + list + QStringLiteral(" list did not load"));
        if (screen) {
            say(QStringLiteral("%1 of @%2: %3 rows")
                    .arg(list)
                    .arg(root->providers().authSession().state().user->username)
                    .arg(screen->rows().size()));
            shot(QStringLiteral("own-") + list.toLower());
            goBack(list);
        }
    }
    Q_UNUSED(viewerId);
}

// ------------------------------------------------------------------------------------------------
// Profiles.

void walkProfiles(shell::AppRoot *root, const QString &pictures)
{
    AuthSession &session = root->providers().authSession();
    // Already open when walkFollowsAndNotifications ran before. When the walk starts at this part,
    // the profile is opened through the account drawer instead.
    auto *own = visible<profile::WindowsProfileDetailsScreen>();
    if (!own) {
        shell::Sidebar *sidebar = root->shell()->sidebar();
        click(sidebar->avatarEntry());
        if (waitUntil([sidebar] { return sidebar->drawer() != nullptr; }, 5000,
                "the account drawer did not open"))
            click(sidebar->drawer()->userCard());
        own = waitForScreen<profile::WindowsProfileDetailsScreen>(
            [](profile::WindowsProfileDetailsScreen *s) { return !s->statsLoading(); },
            "the own profile did not open");
        if (!own)
            return;
    }
    shot("own-profile");

    // Edit: a new bio and a picture from the pictures folder.
    if (clickWhenShown(
            [own] { return saying(QStringLiteral("Edit profile"), own); }, "Edit profile")) {
        profile::EditProfileForm *form = nullptr;
        if (waitUntil(
                [&] {
                    form = visible<profile::EditProfileForm>();
                    return form != nullptr;
                },
                5000, "the profile form did not open")) {
            spin(500);
            const QString bio = QStringLiteral("Films at night, manga on Sundays.");
            if (auto *field = form->findChild<QPlainTextEdit *>()) {
                click(field);
                // Selecting everything makes the typed text replace the old bio. The session's bio
                // is compared with `bio` as a whole later, so nothing old may remain.
                field->selectAll();
                QTest::keyClicks(field, bio);
            }
            const QString photo = makePicture(
                pictures, QStringLiteral("portrait"), QColor(150, 70, 120), QSize(600, 600));
            click(form->findChild<QWidget *>(QStringLiteral("uploadPhoto")));
            QFileDialog *chooser = nullptr;
            // The chooser can be driven this way because it is a Qt widget in this process; a
            // dialog drawn by the system would not be found by visible.
            if (waitUntil(
                    [&] {
                        chooser = visible<QFileDialog>();
                        return chooser != nullptr;
                    },
                    5000, "the photo chooser did not open")) {
                spin(400);
                // The file's path put into the chooser's name field, then Enter. Not typed key
                // by key: on a busy machine the chooser's completion list opens while the path is
                // typed and takes the keys that follow, so the chooser gets a broken path.
                auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                // "fileNameEdit" is the name Qt gives the input line of its own file dialog. When
                // it is not there, the file is selected through the dialog's interface and the
                // dialog accepted in code.
                if (name) {
                    name->setFocus();
                    name->setText(photo);
                } else {
                    chooser->selectFile(photo);
                }
                shot("profile-photo-chooser");
                // Enter in the name field accepts the path as a user would. In the other branch
                // the cast is needed because accept is protected in QFileDialog but public in
                // QDialog.
                if (name)
                    QTest::keyClick(name, Qt::Key_Return);
                else
                    static_cast<QDialog *>(chooser)->accept();
                const auto chooserClosed = [] { return visible<QFileDialog>() == nullptr; };
                waitUntil(chooserClosed, 5000, "the photo chooser did not close");
                spin(500);
                say(QStringLiteral("photo chosen: %1 (taken: %2)")
                        .arg(QFileInfo(photo).fileName())
                        .arg(form->model().avatarChanged() ? "yes" : "no"));
            }
            // Both conditions matter: the form must see a difference from the saved profile, and
            // it must allow saving it. Otherwise the click on Save changes would do nothing.
            waitUntil(
                [form] { return form->model().hasUnsavedChanges() && form->model().canSave(); },
                5000, "the form has nothing to save");
            spin(400);
            shot("profile-edit-form");
            // The form may delete itself once it has saved. From here on its state is read through
            // this guard and not through `form`.
            QPointer<profile::EditProfileForm> guard(form);
            click(saying(QStringLiteral("Save changes"), form));
            waitUntil([&] { return !guard || !guard->isVisible(); }, 20000,
                "the profile form did not save and close");
            // The form closing is not yet proof. The saved bio has to arrive in the session's
            // user, where the rest of the application reads it.
            waitUntil([&] { return session.state().user && session.state().user->about == bio; },
                10000, "the saved bio is not the session's");
            spin(800);
            say(QStringLiteral("profile saved: bio \"%1\", avatar %2")
                    .arg(session.state().user->about.value_or(QString()),
                        session.state().user->avatar.value_or(QStringLiteral("none"))));
            shot("own-profile-edited");
        }
    }

    // Share: the QR code.
    own = visible<profile::WindowsProfileDetailsScreen>();
    if (own
        && clickWhenShown([own] { return saying(QStringLiteral("QR Code"), own); }, "QR Code")) {
        auto *sheet = waitForScreen<profile::ProfileQrSheet>({}, "the QR sheet did not open");
        if (sheet) {
            say(QStringLiteral("QR link: ") + sheet->link());
            shot("profile-qr");
            // Clicks near the left edge, halfway down, which lies beside the sheet; that closes
            // it.
            if (auto *host = visible<profile::ProfileSheetHost>())
                click(host, QPoint(8, host->height() / 2));
            waitUntil([] { return visible<profile::ProfileQrSheet>() == nullptr; }, 5000,
                "the QR sheet did not close");
        }
    }

    // Experience.
    own = visible<profile::WindowsProfileDetailsScreen>();
    if (own
        && clickWhenShown(
            [own] { return saying(QStringLiteral("Experience"), own); }, "the experience card")) {
        auto *xp = waitForScreen<profile::WindowsXpScreen>(
            [](profile::WindowsXpScreen *s) {
                // The totals and the history load separately, and the message below needs both.
                return !s->model().loading() && !s->model().historyLoading();
            },
            "the experience screen did not load");
        if (xp) {
            say(QStringLiteral("experience: %1 history events, period %2")
                    .arg(xp->model().events().size())
                    .arg(xp->model().period()));
            shot("experience");
            goBack("the experience screen");
        }
    }
    // Closes the profile so that the feed can be opened from the sidebar with nothing on top of
    // it.
    goBack("the own profile");

    // The leaderboard: the community's tab.
    community::CommunityFeedScreen *feed = openFeed(root);
    if (!feed)
        return;
    selectFeedTab(feed, 2);
    auto *board = waitForScreen<profile::LeaderboardScreen>(
        [](profile::LeaderboardScreen *s) {
            // A leaderboard with a limit of 10 or less does not count, so a shorter one that
            // happens to be visible is not mistaken for the tab's full board.
            return s->limit() > 10 && !s->model().loading() && !s->model().entries().isEmpty();
        },
        "the leaderboard did not load");
    if (board) {
        say(QStringLiteral("leaderboard (%1): %2 users")
                .arg(profile::LeaderboardModel::periodLabel(board->model().period()))
                .arg(board->model().entries().size()));
        shot("leaderboard");
    }
    // The leaderboard tab shows no post cards, so the first tab is selected again before a card is
    // searched.
    selectFeedTab(feed, 0);

    // Another user's profile from a post card.
    const qint64 viewerId = session.state().user->id;
    community::FeedPostCard *card = cardWhere(
        feed, [viewerId](const CommunityPost &p) { return p.userId > 0 && p.userId != viewerId; },
        "no post by another user");
    if (card) {
        // The avatar leads to the author's profile, while a click elsewhere on the card opens the
        // post.
        click(card->findChild<QWidget *>(QStringLiteral("avatarSlot")));
        auto *other = waitForScreen<profile::UserProfileScreen>(
            [](profile::UserProfileScreen *s) { return !s->loading() && s->profile(); },
            "the author's profile did not open");
        if (other) {
            say(QStringLiteral("opened the profile of ") + other->title());
            shot("author-profile");
            goBack("the author's profile");
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Follow taps whose page goes, the profile form's close rule, the overlay questions and the
// Friend Tag sheet at the smallest window.

// Plans a fault for the next request of `path` at the stand-in (its administration call).
bool planFault(const QString &path, const QString &fault, const QString &method)
{
    // The general form of delayNextAnswer: the caller chooses the method and can combine faults
    // with commas, for example "delay=2500,status=400,message=...". It is used up by one matching
    // request, so it has to be planned right before the action it is meant for.
    auto request = net::HttpRequest::post(QUrl(AppEnv::serverRootUrl() + "/__admin/fault"));
    request.setJsonBody({{QStringLiteral("path"), path}, {QStringLiteral("fault"), fault},
        {QStringLiteral("count"), 1}, {QStringLiteral("method"), method}});
    const auto answer = test::runTask(net::send(request), 10s);
    // Anything but a 200 means that the fault is not in place, and the step that relies on it
    // would see a normal answer.
    if (!answer.ok() || answer.value->statusCode != 200) {
        fail(QStringLiteral("the stand-in took no fault for ") + path);
        return false;
    }
    return true;
}

// Escape pressed where the keyboard is inside `within` (its focused control, else itself).
void pressEscape(QWidget *within)
{
    // QApplication::focusWidget is null while another program has the active window. The widget
    // that holds the focus within `within` is used then, and `within` itself if there is none.
    // `within` must not be null.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != within && !within->isAncestorOf(focus)))
        focus = within->focusWidget() ? within->focusWidget() : within;
    QTest::keyClick(focus, Qt::Key_Escape);
}

QString toastText()
{
    // An empty string means that no message is on screen, which is how the waits below tell the
    // two cases apart.
    const ui::ToastBanner *banner = ui::ToastService::currentBanner();
    return banner ? banner->message() : QString();
}

FollowButton *profileFollowButton(profile::UserProfileScreen *screen)
{
    // Searched from the screen's current body each time. A reload replaces the page's content and
    // its button, so callers ask again and do not keep the pointer.
    return screen && screen->body()
        ? screen->body()->findChild<FollowButton *>(QStringLiteral("followButton"))
        : nullptr;
}

// Expects bob not to be followed when it starts, and stops with a failure otherwise. It covers a
// refused follow, a slow one, the form's question about unsaved edits, the unfollow question and
// the Friend Tag sheet in a small window.
void walkFollowTapsAndQuestions(shell::AppRoot *root)
{
    AuthSession &session = root->providers().authSession();
    community::CommunityFeedScreen *feed = openFeed(root);
    if (!feed)
        return;
    // bob's profile, from one of his cards.
    const qint64 bob = 2;
    community::FeedPostCard *card = cardWhere(
        feed, [bob](const CommunityPost &p) { return p.userId == bob; }, "no post by bob");
    if (!card)
        return;
    click(card->findChild<QWidget *>(QStringLiteral("avatarSlot")));
    auto *profile = waitForScreen<profile::UserProfileScreen>(
        [](profile::UserProfileScreen *s) {
            // isFollowing has to be known as well, because the check below takes an unknown state
            // for a missing Follow button.
            return !s->loading() && s->profile() && s->profile()->isFollowing.has_value()
                && !s->statsLoading();
        },
        "bob's profile did not open");
    FollowButton *follow = profileFollowButton(profile);
    if (!follow || follow->following() != std::optional<bool>(false)) {
        fail("bob's profile shows no Follow button");
        return;
    }
    // The refused follow must leave this number as it is, whatever is shown while the request is
    // running.
    const qint64 ownBefore = session.state().user->followingCount.value_or(0);

    // A follow the service refuses, while the page reloads under it (Refresh): the pressed button
    // goes with the old page; the refusal still reaches the new page, the count and the user.
    ui::ToastService::clearQueue();
    // Planned before the click, so that it meets the follow request. The delay of 2.5 seconds
    // keeps the request open while the picture is taken and Refresh is pressed; after it the
    // request fails with status 400 and the given message.
    planFault(QStringLiteral("/api/user/follow"),
        QStringLiteral("delay=2500,status=400,message=You cannot follow bob right now"),
        QStringLiteral("POST"));
    click(follow);
    spin(200);
    shot("profile-follow-pending");
    say(QStringLiteral("follow pressed: the button says ") + follow->label());
    click(profile->findChild<QWidget *>(QStringLiteral("refresh")));
    // The controller keeps track of the request by user id, here bob's 2, so this works although
    // the button that started it is gone.
    waitUntil([] { return !FollowController::instance().isBusy(2); }, 15000,
        "the refused follow did not end");
    // Three things have to hold together: the new page has a button, it says not followed, and the
    // reload is over.
    waitUntil(
        [profile] {
            FollowButton *now = profileFollowButton(profile);
            return now && now->following() == std::optional<bool>(false) && !profile->loading();
        },
        10000, "the reloaded profile does not show Follow after the refusal");
    waitUntil([] { return !toastText().isEmpty(); }, 5000, "the refusal showed no message");
    spin(300);
    say(QStringLiteral("refused: \"%1\"; own following %2 -> %3; the new button says %4")
            .arg(toastText())
            .arg(ownBefore)
            .arg(session.state().user->followingCount.value_or(0))
            .arg(profileFollowButton(profile) ? profileFollowButton(profile)->label() : QString()));
    if (session.state().user->followingCount.value_or(0) != ownBefore)
        fail("the refused follow changed the own following count");
    shot("profile-follow-refused");

    // A follow that works while the page reloads: the success message shows.
    spin(3500); // the refusal's message has gone
    follow = profileFollowButton(profile);
    if (follow) {
        // Only a delay and no status, so this follow succeeds, but late enough for Refresh to
        // replace the page first.
        planFault(QStringLiteral("/api/user/follow"), QStringLiteral("delay=1500"),
            QStringLiteral("POST"));
        click(follow);
        click(profile->findChild<QWidget *>(QStringLiteral("refresh")));
        waitUntil([] { return toastText() == QLatin1String("You are now following this account"); },
            15000, "the follow's success message did not show");
        waitUntil(
            [profile] {
                FollowButton *now = profileFollowButton(profile);
                return now && now->following() == std::optional<bool>(true) && !profile->loading();
            },
            10000, "the reloaded profile does not show Following");
        spin(300);
        say(QStringLiteral("followed: \"%1\"; followers of bob %2")
                .arg(toastText())
                .arg(profile->profile()->followersCount.value_or(-1)));
        shot("profile-follow-confirmed");
        // Back as it was.
        spin(3500);
        // Asks for the current button once more, since the reload has replaced the one clicked
        // above. The unfollow leaves bob as he was at the start.
        if ((follow = profileFollowButton(profile))) {
            click(follow);
            waitUntil([] { return !FollowController::instance().isBusy(2); }, 15000,
                "the unfollow did not end");
        }
    }
    goBack("bob's profile");

    // The own profile: the form's close rule and its question.
    shell::Sidebar *sidebar = root->shell()->sidebar();
    click(sidebar->avatarEntry());
    if (waitUntil([sidebar] { return sidebar->drawer() != nullptr; }, 5000,
            "the account drawer did not open"))
        click(sidebar->drawer()->userCard());
    auto *own = waitForScreen<profile::WindowsProfileDetailsScreen>(
        [](profile::WindowsProfileDetailsScreen *s) { return !s->statsLoading(); },
        "the own profile did not open");
    if (!own)
        return;
    if (clickWhenShown(
            [own] { return saying(QStringLiteral("Edit profile"), own); }, "Edit profile")) {
        profile::EditProfileForm *form = nullptr;
        waitUntil(
            [&] {
                form = visible<profile::EditProfileForm>();
                return form != nullptr;
            },
            5000, "the profile form did not open");
        if (form) {
            spin(400);
            auto *bio = form->findChild<QPlainTextEdit *>(QStringLiteral("bio"));
            click(bio);
            // The click may have put the cursor anywhere; at the end the new words are added to
            // the old bio and do not split it.
            bio->moveCursor(QTextCursor::End);
            QTest::keyClicks(bio, QStringLiteral(" Also anime."));
            spin(200);
            // Escape: the question, not a closed form.
            pressEscape(bio);
            spin(300);
            // discardQuestion() is null while nothing is being asked, and the cast passes that on.
            auto *question = qobject_cast<ui::OverlayDialog *>(form->discardQuestion());
            if (!question) {
                fail("Escape with edits did not ask \"Discard changes?\"");
            } else {
                say(QStringLiteral("Escape asked: ") + question->accessibleName());
                shot("profile-form-discard-question");
                // "Keep editing": the form stays with its edits.
                click(question->findChild<QPushButton *>(QStringLiteral("cancel")));
                waitUntil([form] { return !form->discardQuestion(); }, 5000,
                    "\"Keep editing\" did not close the question");
                // The text is read from the form's model, which shows that the edit itself
                // survived and not just the form.
                say(QStringLiteral("kept editing: the bio reads \"%1\"")
                        .arg(form->model().text(profile::EditProfileModel::Field::bio)));
                shot("profile-form-kept");
            }
            // A click beside the form asks again; "Discard" closes it.
            QPointer<profile::EditProfileForm> guard(form);
            // Twelve pixels from the left edge and halfway down is inside the overlay but beside
            // the form, where a click asks to close it.
            if (auto *dialog = ui::OverlayDialog::enclosing(form))
                click(dialog, QPoint(12, dialog->height() / 2));
            spin(300);
            // A form that closed without asking would be deleted, so it is reached through the
            // guard.
            question
                = guard ? qobject_cast<ui::OverlayDialog *>(guard->discardQuestion()) : nullptr;
            if (!question) {
                fail("a click beside the form with edits did not ask");
            } else {
                shot("profile-form-discard-again");
                click(question->findChild<QPushButton *>(QStringLiteral("confirm")));
                // This time the form has to be deleted, not just hidden. The bio printed next
                // comes from the session and must not contain the words typed above.
                waitUntil([&] { return !guard; }, 5000, "\"Discard\" did not close the form");
                say(QStringLiteral("discarded: the form closed, the bio is still \"%1\"")
                        .arg(session.state().user->about.value_or(QString())));
                shot("profile-form-discarded");
            }
        }
    }

    // The unfollow question of the own following list: the kit's dark overlay in the window.
    own = visible<profile::WindowsProfileDetailsScreen>();
    if (own
        && clickWhenShown(
            [&] { return saying(QStringLiteral("Following"), own); }, "the Following count")) {
        auto *list = waitForScreen<FollowListScreen>(
            [](FollowListScreen *s) { return !s->state()->isLoading(); },
            "the following list did not load");
        // A list that did not open gives no buttons, so the whole step is passed over without
        // touching a null pointer.
        const QList<ui::TextPillButton *> pills
            = list ? list->findChildren<ui::TextPillButton *>() : QList<ui::TextPillButton *>();
        if (!pills.isEmpty()) {
            click(pills.first());
            spin(300);
            if (!list->question()) {
                fail("\"Unfollow\" asked nothing");
            } else {
                say(QStringLiteral("asked: ") + list->question()->accessibleName());
                shot("unfollow-question");
                // Escape, where the keyboard is: on the question's focused button.
                pressEscape(list->question());
                // A question that is already fading out still exists for a moment; isClosing
                // counts it as answered.
                waitUntil([list] { return !list->question() || list->question()->isClosing(); },
                    5000, "Escape did not close the unfollow question");
                say(QStringLiteral("Escape: still following %1 accounts")
                        .arg(list->state()->items().size()));
            }
        }
        if (list)
            goBack("the following list");
    }

    // The Friend Tag sheet at the smallest window: it scrolls, and a second copy's message
    // replaces the first at once.
    QWidget *top = g_window->window();
    // Restored at the end of this part. showNormal comes before the resize because a maximised
    // window would not keep a given size.
    const QSize before = top->size();
    top->showNormal();
    top->resize(960, 540);
    spin(600);
    own = visible<profile::WindowsProfileDetailsScreen>();
    if (own
        && clickWhenShown([own] { return saying(QStringLiteral("QR Code"), own); }, "QR Code")) {
        auto *sheet = waitForScreen<profile::ProfileQrSheet>({}, "the QR sheet did not open");
        if (sheet) {
            QScrollBar *bar = sheet->scrollArea()->verticalScrollBar();
            say(QStringLiteral("Friend Tag at %1x%2: %3 px high, scrolls %4 px")
                    .arg(top->width())
                    .arg(top->height())
                    .arg(sheet->height())
                    .arg(bar->maximum()));
            // A scroll range above zero means that the content is taller than the sheet shows. The
            // sheet may take up at most nine tenths of the window: 486 pixels when the window is
            // 540 high.
            if (bar->maximum() <= 0 || sheet->height() > qRound(top->height() * 0.9))
                fail("the Friend Tag sheet does not fit and scroll");
            shot("friend-tag-small-window");
            bar->setValue(bar->maximum());
            spin(300);
            click(sheet->findChild<QWidget *>(QStringLiteral("copyLinkPrimary")));
            // Held in QPointers because a message may delete itself at any time while the event
            // loop runs.
            QPointer<profile::ProfileSnackBar> first = profile::ProfileSnackBar::current(sheet);
            spin(400);
            click(sheet->findChild<QWidget *>(QStringLiteral("copyLinkSecondary")));
            QPointer<profile::ProfileSnackBar> second = profile::ProfileSnackBar::current(sheet);
            // Fails in three cases: there is no message after the second copy, it is still the
            // first one, or the first is still visible next to the new one.
            if (!second || second == first || (first && first->isVisible()))
                fail("the second copy did not replace the first message");
            else
                say(QStringLiteral("copied twice: \"%1\" shows once").arg(second->text()));
            shot("friend-tag-copied-twice");
            pressEscape(sheet);
            waitUntil([] { return visible<profile::ProfileQrSheet>() == nullptr; }, 5000,
                "Escape did not close the Friend Tag sheet");
        }
    }
    top->resize(before);
    spin(500);
    goBack("the own profile");
}
} // namespace

// ------------------------------------------------------------------------------------------------

namespace {

// The walk itself, called by DemoWalk. It finds the application in the window, signs in and runs
// the parts in order, and it reaches finish at its end even when the shell never showed or the
// sign-in failed.
void steps()
{
    if (g_output.isEmpty())
        g_output = QDir::currentPath();
    g_window = g_walk->window();
    // The system's browser for https pages is the walk's own.
    static WalkBrowser browserObject;
    WalkBrowser *browser = &browserObject;
    // Sends each https page the application opens to WalkBrowser instead of the system's browser.
    // Qt keeps only the pointer, so the object is static and outlives this function.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), browser, "open");
    // Deleted with the pictures in it when this function returns, so it has to live out here,
    // around all the parts that use its path.
    QTemporaryDir pictures;
    shell::AppRoot *root = nullptr;
    waitUntil(
        [&] {
            const QList<shell::AppRoot *> roots
                = g_window->window()->findChildren<shell::AppRoot *>();
            root = roots.isEmpty() ? nullptr : roots.first();
            return root && root->shell() && root->shell()->isVisible();
        },
        20000, "the shell never showed");
    if (root) {
        spin(1200);
        shot("start");
        if (signIn(root, *browser)) {
            // The user is present here because signIn returns true only once the session is
            // authenticated.
            const qint64 viewer = root->providers().authSession().state().user->id;
            // NAVRO_WALK_FROM=follows, =profiles or =follow-taps starts the walk at that part.
            const QString from = qEnvironmentVariable("NAVRO_WALK_FROM");
            // "follows" leaves out the two community parts, "profiles" also the follows, and
            // "follow-taps" runs just the last part. Any other value, or none, runs everything.
            const bool fromFollows = from == QLatin1String("follows");
            const bool fromProfiles = from == QLatin1String("profiles");
            const bool fromFollowTaps = from == QLatin1String("follow-taps");
            if (!fromFollows && !fromProfiles && !fromFollowTaps) {
                walkCommunity(root, pictures.path(), viewer);
                walkCommunityChanges(root, viewer);
            }
            if (!fromProfiles && !fromFollowTaps)
                walkFollowsAndNotifications(root, viewer);
            if (!fromFollowTaps)
                walkProfiles(root, pictures.path());
            walkFollowTapsAndQuestions(root);
        }
    }
    g_walk->finish();
}

} // namespace

int main(int argc, char **argv)
{
    // Lives in main, so that g_walk stays valid for as long as the walk runs.
    test::DemoWalk walk(QStringLiteral("social-demo"), QStringLiteral("s"));
    g_walk = &walk;
    // The screenshot folder: the argument that is not an option (as the walk reads it).
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(QLatin1String("--")))
            g_output = arg;
    }
    // The steps are handed over as a function because they need the window, which they ask the
    // walk for once it calls them.
    walk.run(argc, argv, [] { steps(); });
}

#include "social_demo_main.moc"
