// The update dialog in each state of the update service, by mouse and keyboard, at both window
// sizes (screenshots), and the start-up check's offer: a dialog for an acceptable release, the
// "Update Unavailable" toast for a refused one.
#include "app/platform/preferences.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/route.h"
#include "app/ui/style.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "app/update/app_release.h"
#include "app/update/release_rules.h"
#include "app/update/update_dialog.h"
#include "app/update/update_manager.h"
#include "app/update/update_service.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace navro;

namespace {

// A window with a navigator and a page, as the application's root view has.
// An update service whose "end the application" is only counted.
struct QuitCountingService
{
    UpdateService service;
    // Goes up by one each time the service asks for the application to end, so a test can tell no
    // call from one and one from two.
    int ends = 0;
    QuitCountingService()
    {
        UpdateService::Environment env;
        // The callback keeps the address of this object, so the object must stay where it was
        // built and live as long as its service may call back.
        env.endApplication = [this] { ++ends; };
        service.setEnvironment(env);
    }
};

struct Window
{
    // Owns the whole widget tree. The navigator below is a plain pointer to a child of this window
    // and is gone once the window is destroyed.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ui::Navigator *navigator = nullptr;

    // Builds, shows and activates the window before returning, so a test can open a dialog and
    // send keys right after declaring one.
    explicit Window(QSize size)
    {
        window->resize(size);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, ui::style::windowBackground);
        window->setPalette(pal);
        window->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(window.get());
        // Without margins the navigator fills the window to its edges, so an overlay above it
        // reaches the corner that the outside click aims at.
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new ui::Navigator(window.get());
        layout->addWidget(navigator);
        // The route gets a function that builds the page, not the page itself; the parent it is
        // handed becomes the label's owner.
        navigator->push(new ui::Route([](QWidget *parent) {
            auto *page = new QLabel(QStringLiteral("A page under the dialog"), parent);
            page->setAlignment(Qt::AlignCenter);
            page->setStyleSheet(QStringLiteral("color: #666; font-size: 22px;"));
            return page;
        }),
            false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the keyboard tests depend on it, so activation follows once the window is exposed.
        window->activateWindow();
    }
};

// Saves the widget as a PNG under the given name, which comes without an extension. Names must
// differ between rows, or a later picture replaces an earlier one.
void screenshot(QWidget *w, const QString &name)
{
    // NAVRO_TEST_OUTPUT chooses the folder and the system's temporary folder is the fallback; both
    // get an "update" subfolder.
    const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + "/update";
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Leaves the package address and digest unset. With an address the dialog would hand the release
// to the service on opening and could change the state a test has just prepared.
UpdateDialog::Arguments release(bool critical)
{
    UpdateDialog::Arguments arguments;
    arguments.versionName = QStringLiteral("1.12.0");
    // Contains an empty line and an indented one on purpose, so the dialog receives a changelog
    // that needs tidying.
    arguments.changelog
        = QStringLiteral("Faster start-up\n\nNew reader modes\n  Subtitles that stay "
                         "in step on long films");
    arguments.isCritical = critical;
    arguments.sizeText = QStringLiteral("41.5 MB");
    return arguments;
}

// Gives typed access to the widget inside the overlay; the cast yields null if the overlay holds
// something other than an UpdateDialog.
UpdateDialog *contentOf(ui::OverlayDialog *dialog)
{
    return qobject_cast<UpdateDialog *>(dialog->content());
}

} // namespace

// Opens real dialogs over a small window and checks what they show and how they answer keys and
// clicks. The tests share one pattern: build a Window, put an UpdateService into the wanted state,
// open the dialog on the navigator, act on it, then look at both the dialog and the service's
// state. No package is downloaded, as states are set by hand or the address is refused. The
// start-up test goes through UpdateManager instead, which decides between dialog and toast.
// Windows and services are local to each test; the toast service is shared and is reset after
// every run.
class TestUpdateDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each table row. The toast service is static,
    // so a banner left by one row could otherwise satisfy the next row's check.
    void cleanup() { ui::ToastService::resetForTests(); }

    // What each state shows, at both sizes.
    void states_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("bodyText");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("shot");
        // Seven rows for each of two sizes make fourteen. The size is part of both the row name
        // and the picture name, as in dialog_failed_960x540, which keeps them apart.
        for (QSize size : {QSize(960, 540), QSize(1920, 1080)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            // The lambda captures the current size and tag by reference and is used only within
            // the same pass of the loop.
            const auto row = [&](const char *name, UpdateState s, bool c, const char *t,
                                 const char *b, QStringList buttons) {
                QTest::addRow("%s %s", name, qPrintable(tag))
                    << size << int(s) << c << QString::fromUtf8(t) << QString::fromUtf8(b)
                    << buttons << QStringLiteral("dialog_%1_%2").arg(QLatin1String(name), tag);
            };
            row("available", UpdateState::available, false, "Update Available", "WHAT'S NEW",
                {"Later", "Update Now"});
            // The expected body text is one fragment to be found, not the whole body; this row
            // looks for the size, while the one before looks for the changelog's heading.
            row("required", UpdateState::available, true, "Update Available", "41.5 MB",
                {"Update Now"});
            // The 38% comes from the progress of 37.5 that states() sets, rounded up.
            row("downloading", UpdateState::downloading, false, "Downloading Update", "38%",
                {"Cancel"});
            row("installing", UpdateState::installing, false, "Installing Update",
                "Please wait while the update is being installed.", {"Cancel"});
            row("complete", UpdateState::completed, false, "Update Complete",
                "Navro has been updated successfully.", {"Done"});
            // The title and the buttons belong to the failed state, but this text is the service's
            // error message, so it must match the one states() sets word for word.
            row("failed", UpdateState::error, false, "Update Failed",
                "Error downloading update: Exception: File integrity check failed (SHA-256 "
                "mismatch)",
                {"Close", "Retry"});
            row("required-checking", UpdateState::checking, true, "Update Available",
                "Checking for updates…", {"Quit"});
        }
    }
    void states()
    {
        QFETCH(QSize, size);
        QFETCH(int, state);
        QFETCH(bool, critical);
        QFETCH(QString, title);
        QFETCH(QString, bodyText);
        QFETCH(QStringList, buttons);
        QFETCH(QString, shot);
        Window w(size);
        UpdateService service;
        // Version, changelog, size, progress and error are all filled in for every row, whatever
        // its state, so the test also shows that the dialog picks out what belongs to the state.
        service.setAvailable({QStringLiteral("1.12.0"), release(critical).changelog, critical,
            QStringLiteral("41.5 MB")});
        service.setDownloadProgress(37.5);
        service.setErrorMessage(QStringLiteral(
            "Error downloading update: Exception: File integrity check failed (SHA-256 mismatch)"));
        // Comes after the other setters so that the row's state is the one in force when the
        // dialog opens.
        service.setState(UpdateState(state));
        ui::OverlayDialog *dialog = UpdateDialog::open(w.navigator, service, release(critical));
        QVERIFY(dialog);
        UpdateDialog *content = contentOf(dialog);
        QCOMPARE(content->titleText(), title);
        // The texts are joined so that the fragment may stand in any label; the second join only
        // lists them all when the check fails.
        QVERIFY2(content->bodyTexts().join('\n').contains(bodyText),
            qPrintable(content->bodyTexts().join(" | ")));
        // The order comes from the look and the labels from the real buttons, so a wrong order, a
        // missing button and a wrong caption all show up in one comparison.
        QStringList shown;
        for (UpdateDialogButton b : content->look().buttons)
            shown.append(content->button(b)->text());
        QCOMPARE(shown, buttons);
        // A critical release must not be dismissed, so its cross has to be hidden.
        QCOMPARE(content->closeCross()->isVisible(), !critical);
        // The card fits the window whole.
        QVERIFY(QRect(QPoint(), w.window->size()).contains(dialog->cardGeometry()));
        // Lets waiting layout events run first, so that the heights compared next are the final
        // ones.
        QCoreApplication::processEvents();
        // Wrapped text needs more height as the width shrinks. A content widget shorter than its
        // heightForWidth would cut text off; one pixel of difference is allowed.
        QVERIFY(content->height() >= content->heightForWidth(content->width()) - 1);
        screenshot(w.window.get(), shot);
    }

    // Keyboard and mouse: Tab moves between the buttons, Enter presses the focused one, Escape
    // and a click outside close a dialog that is not critical and do nothing to a critical one.
    void dismissal_data()
    {
        // The "how" column is a keyword that dismissal() turns into a key or a click; "cross" has
        // no branch of its own and is handled by the final else.
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Escape closes") << false << "escape" << true;
        QTest::newRow("a click outside closes") << false << "outside" << true;
        QTest::newRow("Tab to Later, Enter") << false << "tab-enter" << true;
        QTest::newRow("the cross") << false << "cross" << true;
        // Critical rows cover only Escape and the outside click, because a critical dialog has
        // neither a Later button nor a visible cross to try.
        QTest::newRow("critical: Escape does nothing") << true << "escape" << false;
        QTest::newRow("critical: a click outside does nothing") << true << "outside" << false;
    }
    void dismissal()
    {
        QFETCH(bool, critical);
        QFETCH(QString, how);
        QFETCH(bool, closed);
        Window w(QSize(960, 540));
        UpdateService service;
        service.setAvailable({QStringLiteral("1.12.0"), std::nullopt, critical, std::nullopt});
        // A closed dialog may be deleted while the test still holds it. QPointer turns null in
        // that case, so the check at the end never touches a dead object.
        QPointer<ui::OverlayDialog> dialog
            = UpdateDialog::open(w.navigator, service, release(critical));
        UpdateDialog *content = contentOf(dialog);
        // The dialog must open with Update Now focused: the keys below are sent to the focused
        // widget and the Tab step counts from this button.
        QCOMPARE(QApplication::focusWidget(), content->button(UpdateDialogButton::updateNow));
        if (how == "escape") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == "outside") {
            // The overlay is larger than its card, so a point 5 pixels from its corner lies on the
            // backdrop and counts as outside.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (how == "tab-enter") {
            // Later stands before Update Now, so one step backwards, as with Shift+Tab, reaches
            // it; the next line proves that before Enter is sent.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), content->button(UpdateDialogButton::later));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::mouseClick(content->closeCross(), Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        // Closing need not be finished at this point, so a dialog that is gone and one still on
        // its way out both count as closed.
        QCOMPARE(dialog.isNull() || dialog->isClosing(), closed);
        // However it is closed, the dialog leaves the offer in place; only the window goes.
        // Comparing the names makes a failure readable.
        QCOMPARE(toString(service.state()), toString(UpdateState::available));
    }

    // Cancel stops the download (the service goes back to idle) and closes; Quit ends the
    // application from a critical dialog that offers nothing else.
    void cancelAndQuit()
    {
        Window w(QSize(960, 540));
        QuitCountingService counted;
        UpdateService &service = counted.service;
        // A reference, not a copy, so the check at the end sees calls counted after this line.
        const int &ends = counted.ends;
        service.setAvailable({QStringLiteral("1.12.0"), std::nullopt, false, std::nullopt});
        // Cancel is offered only while downloading or installing, so the state must be set before
        // the dialog opens and its button is looked up.
        service.setState(UpdateState::downloading);
        QPointer<ui::OverlayDialog> dialog
            = UpdateDialog::open(w.navigator, service, release(false));
        QTest::mouseClick(contentOf(dialog)->button(UpdateDialogButton::cancel), Qt::LeftButton);
        QCOMPARE(toString(service.state()), toString(UpdateState::idle));
        QVERIFY(dialog.isNull() || dialog->isClosing());

        // The second half uses the same window and service again, now with a critical release, so
        // the idle state left by Cancel has to be replaced first.
        service.setAvailable({QStringLiteral("1.12.0"), std::nullopt, true, std::nullopt});
        service.setState(UpdateState::checking);
        dialog = UpdateDialog::open(w.navigator, service, release(true));
        QPushButton *quit = contentOf(dialog)->button(UpdateDialogButton::quit);
        QVERIFY(quit);
        // Quit may take the focus here because the dialog opens with it as the only button. When
        // it replaces Update Now in an open dialog it must not, which the next test checks.
        QCOMPARE(QApplication::focusWidget(), quit);
        QTest::keyClick(quit, Qt::Key_Return);
        // Exactly 1, so one key press must not end the application twice.
        QCOMPARE(ends, 1);
    }

    // "Update Now" pressed by Enter: the Cancel or Quit that comes up in its place is neither
    // focused nor the default, so a second Enter stops nothing.
    void secondEnterKeepsTheDownload_data()
    {
        // Both kinds are needed because different buttons come up: a stray Enter would cancel the
        // download in one and end the application in the other.
        QTest::addColumn<bool>("critical");
        QTest::newRow("optional release: Cancel") << false;
        QTest::newRow("required release: Quit") << true;
    }
    void secondEnterKeepsTheDownload()
    {
        QFETCH(bool, critical);
        Window w(QSize(960, 540));
        QuitCountingService counted;
        UpdateService &service = counted.service;
        const int &ends = counted.ends;
        service.setAvailable({QStringLiteral("1.12.0"), std::nullopt, critical, std::nullopt});
        QPointer<ui::OverlayDialog> dialog
            = UpdateDialog::open(w.navigator, service, release(critical));
        // Confirms the starting point: without the focus on Update Now, the test would not show
        // what happens when that button disappears under the user's finger.
        QCOMPARE(
            QApplication::focusWidget(), contentOf(dialog)->button(UpdateDialogButton::updateNow));
        // What the press starts, without a package to fetch.
        service.setState(UpdateState::downloading);
        // The new button must exist by now, otherwise the Enter below would be harmless for the
        // wrong reason.
        QVERIFY(contentOf(dialog)->button(
            critical ? UpdateDialogButton::quit : UpdateDialogButton::cancel));
        // A dialog's default button reacts to Enter even when the focus is elsewhere, so taking
        // the focus away would not be enough.
        QVERIFY(!dialog->defaultButton());
        // The key goes to whichever widget has the focus after the change, as a second press by
        // the user would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // Three outcomes are excluded one after another: a cancelled download, an ended
        // application and a closed dialog.
        QCOMPARE(toString(service.state()), toString(UpdateState::downloading));
        QCOMPARE(ends, 0);
        QVERIFY(dialog && !dialog->isClosing());
        // The focus stays in the dialog: Tab reaches the button.
        QVERIFY(dialog == QApplication::focusWidget()
            || dialog->isAncestorOf(QApplication::focusWidget()));
    }

    // Given a package address, the dialog hands its release to the service as it opens; a
    // refused one shows the failure.
    void handsItsReleaseOver()
    {
        Window w(QSize(960, 540));
        UpdateService service;
        UpdateDialog::Arguments arguments = release(false);
        // Only the scheme is wrong: the file ends in .exe and the digest has 64 hex digits, so the
        // refusal can only come from http.
        arguments.downloadUrl = QStringLiteral("http://cdn.example/NavroApp.exe");
        arguments.fileHash = QString(64, QLatin1Char('a'));
        QPointer<ui::OverlayDialog> dialog = UpdateDialog::open(w.navigator, service, arguments);
        // The hand-over need not be finished when open() returns, so this keeps events running
        // until the state arrives or the time limit is reached.
        QTRY_COMPARE(toString(service.state()), toString(UpdateState::error));
        QCOMPARE(contentOf(dialog)->titleText(), QStringLiteral("Update Failed"));
        // Called on the list itself, contains() wants one entry equal to the whole message, which
        // is stricter than the fragment search in states().
        QVERIFY2(contentOf(dialog)->bodyTexts().contains(
                     QStringLiteral("Refusing to install over an insecure connection.")),
            qPrintable(contentOf(dialog)->bodyTexts().join(" | ")));
    }

    // The start-up check's offer over the root navigator.
    void startUpOffer_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("acceptable") << "https://cdn.example/NavroApp.exe" << false << true;
        // The address is the same as in the row above; only the force flag differs, and it has to
        // make the dialog critical.
        QTest::newRow("forced") << "https://cdn.example/NavroApp.exe" << true << true;
        QTest::newRow("over http") << "http://cdn.example/NavroApp.exe" << false << false;
    }
    void startUpOffer()
    {
        QFETCH(QString, address);
        QFETCH(bool, force);
        QFETCH(bool, dialog);
        Window w(QSize(1920, 1080));
        UpdateService service;
        UpdateManager manager;
        // The manager gets a function that returns the service, not the service itself. The lambda
        // refers to the local object, so it is valid only within this test.
        manager.start({}, [&service] { return &service; });
        // The critical flag is not set on the record, so a critical dialog further down can only
        // come from the force argument.
        AppRelease offered;
        offered.id = 42;
        offered.versionName = QStringLiteral("1.12.0");
        offered.versionCode = 5100;
        offered.fileSize = 15728640;
        offered.downloadUrl = address;
        offered.fileHash = QString(64, QLatin1Char('a'));
        manager.showReleaseDialog(w.navigator, offered, force);
        const QList<ui::OverlayDialog *> open = ui::OverlayDialog::openOver(w.navigator);
        // Counting the dialogs over this navigator covers both outcomes: exactly one for an
        // acceptable release and none for a refused one.
        QCOMPARE(open.size(), dialog ? 1 : 0);
        if (dialog) {
            UpdateDialog *content = contentOf(open.first());
            // 15728640 bytes are exactly 15 × 1024 × 1024, and the offer shows them without
            // decimals, so "15.0 MB" would fail.
            QCOMPARE(content->arguments().sizeText, std::optional(QStringLiteral("15 MB")));
            QCOMPARE(content->arguments().isCritical, force);
            // The offer alone must not start a download, even though the record carries a complete
            // address and digest.
            QCOMPARE(toString(service.state()), toString(UpdateState::available));
            screenshot(w.window.get(), force ? "startup_forced" : "startup_offer");
        } else {
            // The banner may appear a little later, so the test waits for it before reading its
            // title and message.
            QTRY_VERIFY(ui::ToastService::currentBanner());
            QCOMPARE(ui::ToastService::currentBanner()->title(),
                std::optional(QStringLiteral("Update Unavailable")));
            QCOMPARE(ui::ToastService::currentBanner()->message(),
                QStringLiteral("Update 1.12.0 could not be installed automatically. Download it "
                               "manually from navrozuzad.app/download."));
            QCOMPARE(toString(service.state()), toString(UpdateState::error));
            // A refused release is not kept as an offer: the service is in the error state and has
            // no latest version to show.
            QVERIFY(!service.latestVersionName());
        }
    }
};

// Creates a full QApplication, which the windows, the focus and the screenshots need.
QTEST_MAIN(TestUpdateDialog)
#include "test_update_dialog.moc"
