// The demo's settings walk (scripts/demo --settings), in two runs over one kept profile.
// First run: with the stand-in offering a newer release, the start-up check's dialog and the
// rail's badge; the dialog downloads and verifies the package up to the installer's launch
// (through a recording launcher: nothing is installed); then the settings are changed (speed,
// resume), the storage dialog, both legal documents (the privacy policy searched, in Sinhala),
// help with a question open and the about dialog, and a bug report sent.
// Second run (--phase=restart): the changed settings and the legal language are still there.
//   navro_settings_demo <output> [--stand-in] --profile <folder> [--phase=restart]

#include "app/app_providers.h"
#include "app/app_root.h"
#include "app/legal/legal_document_page.h"
#include "app/legal/legal_document_screen.h"
#include "app/legal/legal_toolbar_button.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/playback/playback_settings_service.h"
#include "app/settings/feedback_screen.h"
#include "app/settings/help_screen.h"
#include "app/settings/settings_dialogs.h"
#include "app/settings/settings_screen.h"
#include "app/settings/settings_storage.h"
#include "app/settings/settings_tile.h"
#include "app/shell/account_drawer.h"
#include "app/shell/account_drawer_menu_item.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebar_icon_button.h"
#include "app/ui/document_search_field.h"
#include "app/ui/form_text_field.h"
#include "app/ui/language_tab_switch.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "app/update/update_dialog.h"
#include "app/update/update_service.h"
#include "tests/support/demo_walk.h"
#include "tests/support/recording_installer_launcher.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace navro;

namespace {

// Points at the DemoWalk on main's stack. main sets it before run(), and every helper below goes
// through it, so none of them may be called earlier.
test::DemoWalk *g_walk = nullptr;
bool g_restart = false;
// Shared with the update service's environment, so walkUpdate can read the launches the service
// made. It is null until steps() creates it.
std::shared_ptr<test::RecordingInstallerLauncher> g_launcher;
// Counts the calls of the environment's endApplication. walkUpdate waits for it to rise above zero
// instead of seeing the process end.
int g_endsAsked = 0;

void shot(const QString &name)
{
    g_walk->shot(name);
}
void say(const QString &line)
{
    g_walk->say(line);
}
bool waitUntil(const std::function<bool()> &done, int ms, const QString &what)
{
    return g_walk->waitUntil(done, ms, what);
}

// Null doubles as the sign that no dialog is open, which walkUpdate uses to know that the offer
// has closed.
ui::OverlayDialog *openDialog()
{
    const QList<ui::OverlayDialog *> open = ui::OverlayDialog::openOver(g_walk->window());
    return open.isEmpty() ? nullptr : open.last();
}

// The result is null both when no dialog is open and when the newest one holds another kind of
// content. A wait for non-null therefore passes only once a dialog of the expected kind is on top.
template<typename W> W *dialogContent()
{
    ui::OverlayDialog *dialog = openDialog();
    return dialog ? qobject_cast<W *>(dialog->content()) : nullptr;
}

// Takes the last of the visible widgets of type W, or null when there is none, so it can be polled
// while a page is still opening.
template<typename W> W *shown()
{
    const QList<W *> all = g_walk->visible<W>();
    return all.isEmpty() ? nullptr : all.last();
}

// Opens an entry of the account drawer ("Settings", "Help & Support", "Report & Suggest").
bool openFromDrawer(shell::Sidebar *sidebar, const QString &entry)
{
    g_walk->click(sidebar->avatarEntry());
    // The menu items belong to the drawer, so they can't be looked up before the click on the
    // avatar has produced it.
    if (!waitUntil([sidebar] { return sidebar->drawer() != nullptr; }, 5000,
            "the account drawer did not open"))
        return false;
    for (shell::AccountDrawerMenuItem *item : sidebar->drawer()->menuItems()) {
        // The whole title is compared, so `entry` must match the drawer's label letter for letter.
        if (item->title() == entry) {
            g_walk->scrollTo(item);
            g_walk->click(item);
            // Leaves the loop right after the click, so no further item is touched once the drawer
            // has started to react. True means the entry was clicked, not that its page is up:
            // callers still wait for the page.
            return true;
        }
    }
    g_walk->fail("no drawer entry " + entry);
    return false;
}

// The widget inside `page` that has (or last had) the keyboard, else the page itself: where a
// user's key goes, also while a busy machine has not yet made the window active.
QWidget *keyTarget(QWidget *page)
{
    if (!page)
        return nullptr;
    QWidget *focus = page->focusWidget();
    // QWidget::focusWidget() remembers the last focused child even in an inactive window. A child
    // that has since been hidden is passed over, and the key goes to the page.
    return focus && page->isAncestorOf(focus) && focus->isVisible() ? focus : page;
}

// Escape on the page shown (the page ignores it while something inside takes it first).
template<typename Page> void back()
{
    g_walk->key(Qt::Key_Escape, keyTarget(shown<Page>()));
    g_walk->spin(500);
}

// The update: the start-up check's dialog, the badge, and the download up to the installer.
void walkUpdate(shell::AppRoot *root)
{
    UpdateService &updates = root->providers().updateService();
    // Nothing in the walk opens this dialog; it comes from the application's own check at start,
    // hence the longer wait.
    if (!waitUntil([] { return dialogContent<UpdateDialog>() != nullptr; }, 15000,
            "the start-up check offered no release"))
        return;
    g_walk->spin(400);
    shot("startup-update-dialog");
    UpdateDialog *offer = dialogContent<UpdateDialog>();
    say("offered: " + offer->titleText() + " " + offer->arguments().versionName);
    g_walk->click(offer->button(UpdateDialogButton::later));
    shell::Sidebar *sidebar = root->shell()->sidebar();
    // Both conditions matter: the badge must exist, and the offer must be gone, because the next
    // click goes to the rail beneath it.
    if (!waitUntil([sidebar] { return sidebar->updateButton() && !openDialog(); }, 5000,
            "no update badge on the rail"))
        return;
    say("badge: " + sidebar->updateButton()->tooltip());
    shot("update-badge");
    g_walk->click(sidebar->updateButton());
    if (!waitUntil([] { return dialogContent<UpdateDialog>() != nullptr; }, 5000,
            "the badge opened no dialog"))
        return;
    g_walk->spin(300);
    shot("badge-update-dialog");
    g_walk->click(dialogContent<UpdateDialog>()->button(UpdateDialogButton::updateNow));
    // This one wait covers the download, the verification and the hand-over to the launcher, so it
    // gets 30 seconds where opening a dialog gets 5.
    if (!waitUntil([] { return !g_launcher->launches().isEmpty(); }, 30000,
            "the installer was never launched"))
        return;
    // Held by value, so the lines below don't depend on the launcher's list staying unchanged.
    const auto launch = g_launcher->launches().first();
    say(QStringLiteral("installer launched: %1 (%2 bytes, verified), state %3")
            .arg(QFileInfo(launch.path).fileName())
            .arg(launch.bytes.size())
            .arg(toString(updates.state())));
    g_walk->spin(300);
    shot("installer-launched");
    waitUntil([] { return g_endsAsked > 0; }, 5000,
        "the application was not asked to end after the installer started");
    say(QStringLiteral("the application was asked to end through its normal exit"));
    // The update dialog may still be open here. It is closed so that walkSettings can reach the
    // rail and the drawer.
    if (UpdateDialog *dialog = dialogContent<UpdateDialog>())
        g_walk->click(dialog->button(UpdateDialogButton::cancel));
    g_walk->spin(400);
}

settings::SettingsScreen *openSettings(shell::Sidebar *sidebar)
{
    if (!openFromDrawer(sidebar, "Settings"))
        return nullptr;
    settings::SettingsScreen *screen = nullptr;
    // Each poll looks the page up again and stores it in `screen` through the reference capture.
    // Waiting for the cache measurement to end as well keeps a half-measured storage figure out of
    // the first screenshot.
    waitUntil(
        [&] {
            screen = shown<settings::SettingsScreen>();
            return screen && !screen->storage().isMeasuringCache();
        },
        8000, "the settings page did not open");
    g_walk->spin(500);
    return screen;
}

// Leaves behind what walkRestart checks in the second run: speed 1.5x, resume off and the legal
// documents in Sinhala. A change to one of these steps needs the same change there. The pages
// opened from the settings page are left again with back(), because `screen` is used for the next
// row.
void walkSettings(shell::Sidebar *sidebar)
{
    settings::SettingsScreen *screen = openSettings(sidebar);
    if (!screen)
        return;
    shot("settings");
    // The default speed by keyboard: the row, Enter, down to 1.5x, Enter.
    settings::SettingsRow *speed = screen->row("Default Speed");
    g_walk->scrollTo(speed);
    // The row needs the focus first, since it is opened by the keyboard here and not by a click.
    speed->setFocus();
    g_walk->key(Qt::Key_Return, speed);
    if (!waitUntil([] { return openDialog() != nullptr; }, 3000, "no speed dialog"))
        return;
    g_walk->spin(300);
    // Two Tabs from the dialog's initial focus reach 1.5x. The target is worked out anew for each
    // key, because every Tab moves the focus.
    g_walk->key(Qt::Key_Tab, keyTarget(openDialog()));
    g_walk->key(Qt::Key_Tab, keyTarget(openDialog()));
    shot("speed-dialog");
    g_walk->key(Qt::Key_Return, keyTarget(openDialog()));
    g_walk->spin(400);
    // A single click flips the switch, so "off" afterwards relies on the profile starting with
    // resume on.
    g_walk->click(screen->row("Resume Where You Left Off"));
    g_walk->spin(300);
    // The speed is read from the row's text and resume from the service, so the line reports one
    // value as displayed and one as the application holds it.
    say(QStringLiteral("default speed %1, resume %2")
            .arg(screen->trailingText("Default Speed"))
            .arg(PlaybackSettingsService::instance().resume() ? "on" : "off"));
    shot("settings-changed");
    g_walk->click(screen->row("Storage & Cache"));
    waitUntil([] { return dialogContent<settings::StorageDialog>() != nullptr; }, 3000,
        "no storage dialog");
    g_walk->spin(300);
    shot("storage-dialog");
    g_walk->click(dialogContent<settings::StorageDialog>()->button("Cancel"));
    g_walk->spin(300);

    // The privacy policy in Sinhala, searched.
    g_walk->scrollTo(screen->row("Privacy Policy"));
    g_walk->click(screen->row("Privacy Policy"));
    legal::LegalDocumentPage *page = nullptr;
    // The assignment inside the condition is intended: every poll refreshes `page`, and it is
    // non-null once the wait succeeds.
    if (!waitUntil([&] { return (page = shown<legal::LegalDocumentPage>()) != nullptr; }, 5000,
            "the privacy policy did not open"))
        return;
    g_walk->spin(500);
    legal::LegalDocumentScreen *viewer = page->screen();
    // Nothing sets the language back later in the walk, so the choice is still in place when the
    // second run opens the policy.
    viewer->setLanguage(legal::LegalLanguage::sinhala);
    // The search is opened before typing, so that its field is there to take the keys.
    g_walk->click(viewer->findButton());
    g_walk->spin(300);
    QTest::keyClicks(viewer->searchField(), QStringLiteral("Google"));
    g_walk->key(Qt::Key_Return, viewer->searchField());
    // Gives the search time to settle before the match count is read and the screenshot taken.
    g_walk->spin(700);
    say(QStringLiteral("privacy policy in Sinhala, \"Google\": %1").arg(viewer->matchCountText()));
    shot("privacy-policy-si-search");
    back<legal::LegalDocumentPage>(); // closes the search
    back<legal::LegalDocumentPage>(); // leaves the page
    // The terms, read to the end.
    g_walk->scrollTo(screen->row("Terms & Conditions"));
    g_walk->click(screen->row("Terms & Conditions"));
    // `page` still holds the privacy policy's pointer from above. The first poll overwrites it,
    // with null for as long as no legal page is visible.
    if (!waitUntil([&] { return (page = shown<legal::LegalDocumentPage>()) != nullptr; }, 5000,
            "the terms did not open"))
        return;
    g_walk->spin(500);
    // The maximum is read after the pause above, when the page has been laid out; taken too early
    // it could fall short of the real end.
    page->screen()->documentArea()->verticalScrollBar()->setValue(
        page->screen()->documentArea()->verticalScrollBar()->maximum());
    g_walk->spin(500);
    say("terms read to the end: section " + page->screen()->sectionStripText());
    shot("terms-end");
    back<legal::LegalDocumentPage>();

    // Help: a question open, the about dialog.
    g_walk->scrollTo(screen->row("Help & Support"));
    g_walk->click(screen->row("Help & Support"));
    settings::HelpScreen *help = nullptr;
    if (!waitUntil([&] { return (help = shown<settings::HelpScreen>()) != nullptr; }, 5000,
            "help did not open"))
        return;
    g_walk->spin(500);
    // Index 2 is the third question. QList::at() needs a valid index, so the help page must keep
    // at least three.
    g_walk->scrollTo(help->faqRows().at(2)->header());
    g_walk->click(help->faqRows().at(2)->header());
    g_walk->spin(300);
    shot("help-faq");
    help->openAbout();
    g_walk->spin(400);
    shot("about-dialog");
    // Enter is meant for the about dialog, which has to go before the pages under it are left.
    g_walk->key(Qt::Key_Return, keyTarget(openDialog()));
    g_walk->spin(300);
    // Unwinds in the reverse order of opening, help first and then settings, so that walkFeedback
    // finds the rail again.
    back<settings::HelpScreen>();
    back<settings::SettingsScreen>();
}

void walkFeedback(shell::Sidebar *sidebar)
{
    if (!openFromDrawer(sidebar, "Report & Suggest"))
        return;
    settings::FeedbackScreen *screen = nullptr;
    if (!waitUntil([&] { return (screen = shown<settings::FeedbackScreen>()) != nullptr; }, 5000,
            "the feedback page did not open"))
        return;
    g_walk->spin(400);
    screen->bugTitleField()->lineEdit()->setFocus();
    QTest::keyClicks(screen->bugTitleField()->lineEdit(), QStringLiteral("Subtitles drift"));
    // The form refuses a description of fewer than ten characters, so any replacement text must be
    // at least that long.
    screen->bugDescriptionField()->setText(
        QStringLiteral("After an hour of a film the subtitles are two seconds late."));
    screen->setPriority(QStringLiteral("high"));
    shot("bug-report");
    g_walk->click(screen->bugSubmitButton());
    // The success text "Bug report submitted successfully" contains "submitted", while the refusal
    // "Failed to submit bug report" contains just "submit". A refusal therefore doesn't end the
    // wait.
    waitUntil(
        [] {
            ui::ToastBanner *banner = ui::ToastService::currentBanner();
            return banner && banner->message().contains("submitted");
        },
        15000, "the bug report was not confirmed");
    // The banner is asked for again and may have gone since the wait, hence the second null check.
    say("bug report: "
        + (ui::ToastService::currentBanner() ? ui::ToastService::currentBanner()->message()
                                             : QString()));
    g_walk->spin(300);
    shot("bug-report-sent");
    back<settings::FeedbackScreen>();
}

// Reads the values back without changing any of them, so what it finds must come from the kept
// profile.
void walkRestart(shell::Sidebar *sidebar)
{
    settings::SettingsScreen *screen = openSettings(sidebar);
    if (!screen)
        return;
    const QString speed = screen->trailingText("Default Speed");
    // The cast yields null if the row is missing or is no switch. The line printed next then says
    // "off", but the check after it still fails the walk.
    auto *resume
        = qobject_cast<settings::SettingsSwitchTile *>(screen->row("Resume Where You Left Off"));
    say(QStringLiteral("after the restart: default speed %1, resume %2")
            .arg(speed, resume && resume->value() ? "on" : "off"));
    // These are the values walkSettings left: 1.5x from the two Tabs, and resume off from the one
    // click.
    if (speed != QLatin1String("1.5x") || !resume || resume->value())
        g_walk->fail("the changed settings did not survive the restart");
    shot("settings-after-restart");
    g_walk->scrollTo(screen->row("Privacy Policy"));
    g_walk->click(screen->row("Privacy Policy"));
    legal::LegalDocumentPage *page = nullptr;
    if (waitUntil([&] { return (page = shown<legal::LegalDocumentPage>()) != nullptr; }, 5000,
            "the privacy policy did not open")) {
        g_walk->spin(500);
        // This run never calls setLanguage, so Sinhala here shows that the choice was stored.
        const bool sinhala = page->screen()->language() == legal::LegalLanguage::sinhala;
        say(QStringLiteral("the legal documents open in %1").arg(sinhala ? "Sinhala" : "English"));
        if (!sinhala)
            g_walk->fail("the legal language did not survive the restart");
        shot("privacy-policy-after-restart");
        back<legal::LegalDocumentPage>();
    }
}

// Runs inside walk.run(). Both ways out, the early one without a root view and the normal one,
// call finish().
void steps()
{
    // The running package as the host reports it (the stand-in offers 1.12.0, build 5100).
    platform::registry().setPackageInfo(
        std::make_unique<platform::PackageInfo>(QStringLiteral("Navro Zuzad - Free"),
            QStringLiteral("1.11.0+5003"), QStringLiteral("navro_app")));
    shell::AppRoot *root = nullptr;
    waitUntil(
        [&] {
            // Searches the whole top-level window, however deep the root view sits in it, and is
            // repeated because the view may not exist yet when the steps begin.
            const QList<shell::AppRoot *> roots
                = g_walk->window()->window()->findChildren<shell::AppRoot *>();
            root = roots.isEmpty() ? nullptr : roots.first();
            return root != nullptr;
        },
        20000, "no root view");
    if (!root) {
        g_walk->finish();
        return;
    }
    // Nothing is installed: the launcher records the package, and the end of the application
    // after the installer started is only noted.
    g_launcher = std::make_shared<test::RecordingInstallerLauncher>();
    // Installed before the walk can press "Update now", so that the launch reaches the recorder.
    // endApplication must not really quit, or the settings and feedback walks would never run.
    UpdateService::Environment env;
    env.launcher = g_launcher;
    env.endApplication = [] { ++g_endsAsked; };
    root->providers().updateService().setEnvironment(env);
    // The root view can exist before its shell, so the pointer is tested before its visibility.
    waitUntil([root] { return root->shell() && root->shell()->isVisible(); }, 20000,
        "the shell never showed");
    g_walk->window()->window()->activateWindow();
    // If no shell appeared in time, the walk is skipped and goes straight to finish().
    if (root->shell()) {
        g_walk->spin(800);
        shot(g_restart ? "restart-start" : "start");
        shell::Sidebar *sidebar = root->shell()->sidebar();
        if (g_restart) {
            // The release is still newer: the start-up check offers it again.
            if (waitUntil([] { return dialogContent<UpdateDialog>() != nullptr; }, 15000,
                    "the start-up check offered no release after the restart"))
                g_walk->click(dialogContent<UpdateDialog>()->button(UpdateDialogButton::later));
            g_walk->spin(400);
            walkRestart(sidebar);
        } else {
            // The update comes first because the start-up dialog lies over the window and has to
            // be answered before the drawer can be used.
            walkUpdate(root);
            walkSettings(sidebar);
            walkFeedback(sidebar);
        }
    }
    g_walk->finish();
}

} // namespace

int main(int argc, char **argv)
{
    test::DemoWalk walk(QStringLiteral("settings-demo"), QStringLiteral("settings-"));
    g_walk = &walk;
    // Picks out just the phase flag; the full argument list still goes to run(). The flag must be
    // set before run(), since steps() reads it.
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--phase=restart"))
            g_restart = true;
    }
    walk.run(argc, argv, [] { steps(); });
}
