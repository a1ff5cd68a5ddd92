// The keyboard focus across the shell pane's pushes and pops: closing the manga reader with Escape
// gives the focus back to what opened it (or to the page it was opened from), never to the rail.

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/manga/manga_reader_screen.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebar_icon_button.h"
#include "app/shell_bindings.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/windows_page_route.h"
#include "tests/shell/shell_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace navro;
using namespace navro::shell;

namespace {

// A window holding one shell over providers of its own, with a guest session.
struct FocusShellWindow
{
    // Declaration order matters, since members are destroyed in reverse: the window goes first and
    // takes its child shell with it, then the bindings, the providers and the registry. The shell
    // therefore never outlives the services it was built on.
    test::ShellRegistry registry;
    std::unique_ptr<AppProviders> providers = registry.providers();
    std::unique_ptr<ShellBindings> bindings;
    QWidget window;
    DesktopShell *shell = nullptr;

    FocusShellWindow()
    {
        AuthSession &session = providers->authSession();
        // Waits only while a restore is still running; if it had already finished, the signal
        // would not come again and the wait would use up its full 5 seconds.
        if (session.isRestoring()) {
            QSignalSpy restored(&session, &AuthSession::restoreFinished);
            restored.wait(5000);
        }
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bindings = std::make_unique<ShellBindings>(*providers);
        shell = new DesktopShell(bindings->services(), new ui::ShellNavigation, 0, {}, &window);
        layout->addWidget(shell);
        window.resize(1280, 800);
        window.show();
        // Qt reports a focus widget only for the active window, so without activation the
        // hasFocus() and focusWidget() checks in the tests would fail even with the right widget
        // chosen.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("window not exposed");
    }
};

// A details-like page with the button that opens the reader.
struct DetailsPage
{
    // Guarded pointers, because a test may delete the opener while the struct still refers to it;
    // they then read as null instead of dangling.
    QPointer<QWidget> page;
    QPointer<QPushButton> opener;
};

ui::Route *makeRoute(bool animated, ui::Route::PageBuilder builder)
{
    if (animated)
        return ui::WindowsPageRoute::create(std::move(builder));
    return new ui::Route(std::move(builder));
}

MangaReaderScreen *newReader(QWidget *parent)
{
    // One chapter serves as both the open chapter and the whole chapter list, and the loader
    // yields an empty page list, so the reader needs no network or image data.
    MangaChapter chapter;
    chapter.id = 1;
    chapter.chapterNumber = 1;
    auto noPages = [](qint64) -> QCoro::Task<QList<ChapterPage>> { co_return {}; };
    return new MangaReaderScreen(noPages, QStringLiteral("Silent Signal Chronicle"), chapter,
        {chapter}, MangaReaderFlow::Options {}, parent);
}

} // namespace

// The class is declared in a .cpp file, so its moc output has to be included at the end of this
// same file.
class TestShellFocus : public QObject
{
    Q_OBJECT

private slots:
    void escapeFromTheReaderReturnsTheFocus_data();
    void escapeFromTheReaderReturnsTheFocus();
    void aPushedPageTakesTheFocusFromThePageBelow();
};

void TestShellFocus::escapeFromTheReaderReturnsTheFocus_data()
{
    QTest::addColumn<bool>("animated");
    // "kept" matches no branch in the test and leaves the opener untouched. The other three values
    // make it unable to take focus, each in its own way, so the page is expected instead.
    QTest::addColumn<QString>("opener"); // what happens to the opener while the reader is open
    QTest::addColumn<bool>("openerGetsFocus");
    QTest::newRow("opener kept, animated") << true << "kept" << true;
    QTest::newRow("opener kept, instant") << false << "kept" << true;
    QTest::newRow("opener removed") << true << "removed" << false;
    QTest::newRow("opener hidden") << false << "hidden" << false;
    QTest::newRow("opener disabled") << true << "disabled" << false;
}

void TestShellFocus::escapeFromTheReaderReturnsTheFocus()
{
    QFETCH(bool, animated);
    QFETCH(QString, opener);
    QFETCH(bool, openerGetsFocus);

    FocusShellWindow w;
    ui::Navigator *pane = w.shell->navigator();
    DetailsPage details;
    detached(w.shell->navigation()->push(makeRoute(animated, [&details](QWidget *parent) {
        details.page = new QWidget(parent);
        auto *layout = new QVBoxLayout(details.page);
        details.opener = new QPushButton(QStringLiteral("Chapter 1"), details.page);
        layout->addWidget(details.opener);
        layout->addStretch();
        return details.page.data();
    })));
    pane->finishTransition();
    QVERIFY(details.opener);
    // Focus is placed by hand so that there is a known widget to come back to after the reader
    // closes.
    details.opener->setFocus(Qt::TabFocusReason);
    QVERIFY(details.opener->hasFocus());

    QPointer<MangaReaderScreen> reader;
    detached(pane->push(makeRoute(animated, [&reader](QWidget *parent) {
        reader = newReader(parent);
        return reader.data();
    })));
    pane->finishTransition();
    QVERIFY(reader);
    QCOMPARE(QApplication::focusWidget(), reader.data());

    // The opener changes only after the reader has taken the focus, so whatever was noted when the
    // reader was pushed is out of date by the time of the pop.
    if (opener == QLatin1String("removed"))
        delete details.opener;
    else if (opener == QLatin1String("hidden"))
        details.opener->hide();
    else if (opener == QLatin1String("disabled"))
        details.opener->setEnabled(false);

    QTest::keyClick(reader.data(), Qt::Key_Escape);
    // The first page, the details page and the reader make three; Escape must bring that to two at
    // once, before the transition is finished.
    QCOMPARE(pane->depth(), 2);
    pane->finishTransition();
    // Deferred deletions normally wait for the event loop. Flushing them here destroys the reader
    // now, so the focus read below includes any move caused by its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!reader);

    QWidget *focus = QApplication::focusWidget();
    // Comes before the exact comparison so that a jump to the rail fails with its own message.
    QVERIFY2(focus != w.shell->sidebar()->logoButton(), "the focus went to the rail's logo");
    if (openerGetsFocus)
        QCOMPARE(focus, details.opener.data());
    else
        QCOMPARE(focus, details.page.data());
}

void TestShellFocus::aPushedPageTakesTheFocusFromThePageBelow()
{
    FocusShellWindow w;
    ui::Navigator *pane = w.shell->navigator();
    auto *button = new QPushButton(QStringLiteral("Open"), pane->currentRoute()->page());
    // A child added to a page that is already visible stays hidden until shown, and a hidden
    // widget cannot hold the focus.
    button->show();
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());

    QPointer<QWidget> page;
    detached(w.shell->navigation()->push(ui::WindowsPageRoute::create([&page](QWidget *parent) {
        page = new QWidget(parent); // a page that takes no focus of its own
        return page.data();
    })));
    pane->finishTransition();
    QVERIFY(page);
    // The page widget itself must hold the focus, although a plain QWidget has no focus policy;
    // otherwise key presses would still reach the covered button.
    QCOMPARE(QApplication::focusWidget(), page.data());

    QVERIFY(pane->maybePop());
    pane->finishTransition();
    QCOMPARE(QApplication::focusWidget(), button);
}

QTEST_MAIN(TestShellFocus)
#include "test_shell_focus.moc"
