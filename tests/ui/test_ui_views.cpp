/*
 * Drives the widgets with synthetic mouse and keyboard events and checks the state they expose:
 * values, focus, texts, navigation depth, counted callbacks. Before a test function runs, the
 * shared singletons for animation, motion and toasts are put back to a known state, and animation
 * time then moves when a test calls advance(). Coroutine results, such as the one returned by
 * pushing a route, are kept and run to their end with runTask once the test has caused what they
 * wait for. Functions ending in _data supply the rows for the test of the same name.
 */
#include "app/platform/window_manager.h"
#include "app/ui/animation_driver.h"
#include "app/ui/change_notifier.h"
#include "app/ui/error_state_view.h"
#include "app/ui/file_chooser.h"
#include "app/ui/focus_ring.h"
#include "app/ui/form_submit_button.h"
#include "app/ui/jump_slider.h"
#include "app/ui/key_activation.h"
#include "app/ui/logo_monogram_painter.h"
#include "app/ui/motion_settings.h"
#include "app/ui/navigator.h"
#include "app/ui/option_select_field.h"
#include "app/ui/option_sheet_row.h"
#include "app/ui/page_back_button.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/section_counter.h"
#include "app/ui/spring_hover.h"
#include "app/ui/text_pill_button.h"
#include "app/ui/title_bar_button.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "app/ui/tooltip_icon_button.h"
#include "app/ui/ui_functions.h"
#include "app/ui/window_title_bar.h"
#include "app/ui/windows_page_route.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

using namespace navro::ui;

namespace {

// Stands in for the real window so that the title bar can be tested by what it asks for. Minimize,
// close and drag requests are counted; maximizing is kept as state, because the bar's toggle needs
// isMaximized() to reflect the previous click.
class FakeWindowManager : public navro::platform::WindowManager
{
public:
    bool maximized = false;
    // Also set straight from a test, to put the bar in front of a window that is already full
    // screen.
    bool fullScreen = false;
    int drags = 0;
    int minimizes = 0;
    int closes = 0;

    // A bare co_return finishes without suspending, so awaiting it needs no event loop.
    QCoro::Task<void> ensureInitialized() override { co_return; }
    QCoro::Task<void> waitUntilReadyToShow() override { co_return; }
    void setRootView(QWidget *) override { }
    void setTitleBarStyle(navro::platform::TitleBarStyle) override { }
    void setFullScreen(bool f) override { fullScreen = f; }
    bool isFullScreen() const override { return fullScreen; }
    bool isMaximized() const override { return maximized; }
    bool isMinimized() const override { return false; }
    void maximize() override { maximized = true; }
    void unmaximize() override { maximized = false; }
    void minimize() override { ++minimizes; }
    void restore() override { maximized = false; }
    QRect bounds() const override { return {}; }
    void setBounds(const QRect &) override { }
    void setMinimumSize(const QSize &) override { }
    void setBackgroundColor(const QColor &) override { }
    void setSkipTaskbar(bool) override { }
    void setAlwaysOnTop(bool) override { }
    QString title() const override { return {}; }
    void setTitle(const QString &) override { }
    bool isVisible() const override { return true; }
    void show() override { }
    void focus() override { }
    void close() override { ++closes; }
    void startDragging() override { ++drags; }
};

// Adds nothing to the base. It declares no signals of its own, which is why the spy in the
// disposal test names ChangeNotifier::changed.
class Holder : public ChangeNotifier
{
};

} // namespace

// Qt Test finds the tests through the private slots below. A failed QCOMPARE or QVERIFY returns
// from the slot at once, so code after it cannot be relied on to restore shared state; that
// belongs in init().
class UiViewsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row. The singletons
    // outlive a single test, so without it a test that stops halfway, for example with animations
    // turned off, would change the outcome of the next one.
    void init()
    {
        AnimationDriver::instance().setManualClock(true);
        MotionSettings::instance().setAnimationsEnabled(true);
        ToastService::resetForTests();
    }

    // Covers the ready-made error panel, a panel without an action, the filter preset, and then
    // the layout of the texts in a wide page.
    void errorAndStatusPanels()
    {
        int retries = 0;
        ErrorStateView error([&] { ++retries; });
        QCOMPARE(error.title(), QStringLiteral("Something went wrong"));
        QCOMPARE(error.message(),
            QStringLiteral("We could not reach Navro. Check your connection and try again."));
        QVERIFY(error.actionButton());
        QCOMPARE(error.actionButton()->label(), QStringLiteral("Try Again"));
        error.resize(500, 500);
        error.show();
        QTest::mouseClick(error.actionButton(), Qt::LeftButton);
        QCOMPARE(retries, 1);

        StatusMessagePanel bare(
            QStringLiteral("movie"), "Nothing here", QString(), QStringLiteral("Go"), {});
        QVERIFY(bare.message().isEmpty());
        QVERIFY(!bare.actionButton()); // a label without a callback shows no button
        // No parent is passed here, so the test owns the panel and deletes it below.
        StatusMessagePanel *empty = StatusMessagePanel::emptyFilter(
            QStringLiteral("search"), [] {}, "None");
        QCOMPARE(empty->message(), QStringLiteral("Try another filter, or clear the search."));
        QCOMPARE(empty->actionButton()->label(), QStringLiteral("Reset Filters"));
        delete empty;

        // In a wide page the texts use the panel's full 420 before they wrap: a short title stays
        // on one line (it used to wrap at the width of the button).
        StatusMessagePanel wide(QStringLiteral("error"),
            QStringLiteral("Could not load notifications"),
            QStringLiteral("Try searching for another topic or keyword"), QStringLiteral("Retry"),
            [] {});
        wide.resize(1000, 500);
        wide.show();
        // Label sizes mean nothing until the window is exposed and its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        for (const QString &text : {wide.title(), wide.message()}) {
            QLabel *label = nullptr;
            // The labels have no handle of their own here, so each is found by the text it shows.
            for (QLabel *l : wide.findChildren<QLabel *>())
                if (l->text() == text)
                    label = l;
            QVERIFY(label);
            // One line is about one font height tall and two lines about two, so 1.5 separates
            // them whatever font is installed. The check is retried because the layout may settle
            // after the window is exposed.
            QTRY_VERIFY2(label->height() < 1.5 * label->fontMetrics().height(), qPrintable(text));
        }
        // Centred in the page.
        auto *title = wide.findChildren<QLabel *>().first();
        // The label's centre is mapped into the panel's coordinates before comparing. At a width
        // of 1000 the middle is 500, and 498 to 502 passes, which leaves room for rounding to
        // whole pixels.
        const QPoint centre = title->mapTo(&wide, title->rect().center());
        QVERIFY(std::abs(centre.x() - wide.width() / 2) <= 2);
    }

    // The same button sits on the first page, where a click must change nothing, and on a pushed
    // page, where it must pop exactly that page.
    void backButtonPopsOnlyPushedPages()
    {
        Navigator nav;
        nav.resize(600, 400);
        nav.show();
        // Filled in by the page builders when the routes are pushed. A QPointer turns null when
        // its button is destroyed with the page, so it cannot dangle after the pop.
        QPointer<PageBackButton> firstBack;
        QPointer<PageBackButton> pushedBack;
        nav.push(new Route([&](QWidget *parent) {
            auto *page = new QWidget(parent);
            firstBack = new PageBackButton(page);
            return page;
        }),
            false);
        QTest::mouseClick(firstBack, Qt::LeftButton);
        QCOMPARE(nav.depth(), 1);
        // The returned task is kept because it ends when this route is popped; it is checked at
        // the end of the test.
        auto pushed = nav.push(WindowsPageRoute::create([&](QWidget *parent) {
            auto *page = new QWidget(parent);
            pushedBack = new PageBackButton(page);
            return page;
        }));
        // Lets the entry transition finish first. The clock is manual, so without this step the
        // page would still be arriving when the click is sent.
        AnimationDriver::instance().advance(300);
        QTest::mouseClick(pushedBack, Qt::LeftButton);
        QVERIFY(nav.isTransitioning()); // with the route's own reverse transition
        // The pop was still in progress just above; after this step the depth is back to the first
        // page alone.
        AnimationDriver::instance().advance(260);
        QCOMPARE(nav.depth(), 1);
        QVERIFY(navro::test::runTask(std::move(pushed)).ok());
    }

    // A click goes where it lands (the stock slider would page one step towards it), a drag goes
    // on from there, and only the left button moves the thumb. With and without a styled handle.
    void jumpSliderGoesWhereClicked_data()
    {
        // Five click positions times three kinds of slider give 15 rows. The column types must
        // match those fetched in the test exactly, or QFETCH aborts.
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<double>("at");
        const QString styled = QStringLiteral(
            "QSlider::groove:horizontal { height: 4px; }"
            "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0; }");
        for (const double at : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const QByteArray tag = QByteArray::number(at * 100);
            QTest::newRow(QByteArray("pages " + tag).constData()) << 29 << styled << at;
            QTest::newRow(QByteArray("volume " + tag).constData()) << 100 << QString() << at;
            // With six million values on a few hundred pixels, one pixel is worth thousands of
            // values, which is why the test's tolerance grows with the range.
            QTest::newRow(QByteArray("long " + tag).constData()) << 6'000'000 << styled << at;
        }
    }
    void jumpSliderGoesWhereClicked()
    {
        QFETCH(int, maximum);
        QFETCH(QString, sheet);
        QFETCH(double, at);
        QWidget window;
        window.resize(420, 60);
        auto *slider = new JumpSlider(&window);
        slider->setStyleSheet(sheet);
        slider->setGeometry(10, 10, 400, 30);
        slider->setRange(0, maximum);
        // A page step of one makes the stock behaviour easy to tell apart: with a maximum of 29
        // the slider starts at 15, and paging would reach only 14 or 16 when an end is clicked.
        slider->setPageStep(1);
        slider->setValue(maximum / 2 + 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy released(slider, &QSlider::sliderReleased);
        // The thumb's travel: the slider less one handle width, as the style places it.
        const int x = qRound(at * (slider->width() - 1));
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
        // Values per pixel, taking about 20 pixels off the width for the handle. For 100 over 380
        // pixels that is about 0.26, so eight pixels allow an error of about 2.1. For 29 the same
        // sum gives 0.61, and the floor of 1.0 applies, since the value is a whole number.
        const double step = double(maximum) / std::max(1, slider->width() - 20);
        QVERIFY2(std::abs(slider->value() - at * maximum) <= std::max(1.0, 8 * step),
            qPrintable(
                QStringLiteral("value %1 for %2 of %3").arg(slider->value()).arg(at).arg(maximum)));
        // Listeners that act on release must hear a plain click once, just like the end of a drag.
        QCOMPARE(released.size(), 1);
        QVERIFY(!slider->isSliderDown());
        // A drag from the middle to the far end.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 15));
        // The pointer ends five pixels beyond the right edge; the value must stop at the maximum.
        QTest::mouseMove(slider, QPoint(slider->width() + 5, 15));
        QCOMPARE(slider->value(), maximum);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() + 5, 15));
        // Another button leaves it where it is.
        QTest::mouseClick(slider, Qt::RightButton, {}, QPoint(2, 15));
        // The right click landed near the left end, so a slider that reacted to it would now be
        // close to 0.
        QCOMPARE(slider->value(), maximum);
    }

    // The chooser opens in the folder asked for, or where it does not exist (a fresh account has
    // no Pictures folder) in the nearest folder above it that does.
    void fileChooserStartsInAnExistingFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Pictures")));
        const QString pictures = QDir(dir.path()).filePath(QStringLiteral("Pictures"));
        // Each pair is the folder asked for and the folder expected. In the second, both Missing
        // and Deeper are absent, so the search has to climb two levels to reach the temporary
        // folder.
        const QList<std::pair<QString, QString>> cases {
            {pictures, pictures},
            {QDir(dir.path()).filePath(QStringLiteral("Missing/Deeper")), dir.path()},
        };
        for (const auto &[asked, opened] : cases) {
            // Created without a parent, so the unique_ptr is the sole owner. The dialog is
            // inspected without being shown.
            std::unique_ptr<QFileDialog> dialog(
                FileChooser::create(nullptr, {QStringLiteral("Choose"), asked, QString()}));
            // Canonical paths resolve symbolic links, so a temporary folder reached through a link
            // still compares equal to its real location.
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(opened).canonicalPath());
        }
    }

    // The pill button by keyboard: a Tab stop with the kit's ring (a click leaves the focus where
    // it was); Enter and Space press it.
    void textPillButtonByKeyboard()
    {
        QWidget window;
        auto *before = new QPushButton(QStringLiteral("before"), &window);
        int taps = 0;
        auto *pill = new TextPillButton(
            QStringLiteral("View All"), [&taps] { ++taps; }, std::nullopt, &window);
        pill->move(0, 50);
        window.show();
        window.activateWindow();
        // Keyboard focus goes to the active window, so the hasFocus() checks below depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        // The mouse press counts as a tap but must not take the focus from the other button.
        QTest::mouseClick(pill, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QVERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(pill->hasFocus());
        auto *ring = pill->findChild<FocusRing *>();
        QVERIFY(ring);
        QTRY_VERIFY(ring->isShown());
        QTest::keyClick(pill, Qt::Key_Return);
        QTest::keyClick(pill, Qt::Key_Space);
        // One tap from the mouse, one from Return and one from Space.
        QCOMPARE(taps, 3);
    }

    // A control given the focus before its layout ran (a row of chips rebuilt after a pick): the
    // ring goes round the size the layout then gives it, at any width.
    void focusRingFollowsTheLaidOutControl_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow window") << 300;
        QTest::newRow("wide window") << 1400;
    }
    void focusRingFollowsTheLaidOutControl()
    {
        QFETCH(int, width);
        QWidget window;
        window.resize(width, 80);
        auto *outer = new QVBoxLayout(&window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Built while hidden, focused at once, then laid out.
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        QList<QWidget *> chips;
        for (int i = 0; i < 3; ++i) {
            auto *chip = new QWidget(row);
            chip->setMinimumHeight(36);
            KeyActivation::install(chip, 8, [] {});
            // Equal stretch gives the three chips equal shares of the row, so their final width
            // depends on the window and not on their content.
            layout->addWidget(chip, 1);
            chips << chip;
        }
        // Adding the row to the layout reparents it to the window, which then owns it. Its size
        // and visibility follow later, once events are processed.
        outer->addWidget(row);
        // Must come before the event loop runs again: the case under test is a chip that receives
        // the focus while it still has its size from before the layout.
        chips.at(1)->setFocus(Qt::OtherFocusReason);
        auto *ring = chips.at(1)->findChild<FocusRing *>();
        QVERIFY(ring);
        QTRY_VERIFY(chips.at(1)->isVisible());
        // A width that does not divide by three leaves spare pixels, so neighbours may differ by
        // one.
        QTRY_VERIFY(qAbs(chips.at(1)->width() - chips.at(0)->width()) <= 1);
        // The ring is compared with the chip's own rect, which starts at 0,0, and not with the
        // chip's place in the row. The check is retried because the ring has to follow a later
        // resize.
        QTRY_COMPARE(ring->geometry(), chips.at(1)->rect());
        QVERIFY(ring->isVisible());
    }

    // Doubles lose their fraction towards zero: -7.9 becomes -7, where rounding down would give
    // -8. Text may be padded or signed but must be a number as a whole, so "4x" gives 0 and not 4.
    // Values with no integer meaning give 0 too.
    void parseIntLoose_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("int") << QVariant(12) << qint64(12);
        QTest::newRow("positive double") << QVariant(7.9) << qint64(7);
        QTest::newRow("negative double") << QVariant(-7.9) << qint64(-7);
        QTest::newRow("padded text") << QVariant(QStringLiteral(" 42 ")) << qint64(42);
        QTest::newRow("signed text") << QVariant(QStringLiteral("-5")) << qint64(-5);
        QTest::newRow("junk text") << QVariant(QStringLiteral("4x")) << qint64(0);
        QTest::newRow("list") << QVariant(QVariantList {1, 2}) << qint64(0);
        QTest::newRow("none") << QVariant() << qint64(0);
        // Casting NaN to an integer is undefined in C++, so it has to be caught before the
        // conversion.
        QTest::newRow("nan") << QVariant(std::nan("")) << qint64(0);
    }
    void parseIntLoose()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, expected);
        QCOMPARE(navro::ui::parseIntLoose(value), expected);
    }

    // An active holder runs the callback and emits changed. After dispose() the object still
    // exists, but the same call must do neither, so both counts stay at 1.
    void notifyIfActiveStopsAfterDisposal()
    {
        Holder holder;
        QSignalSpy spy(&holder, &ChangeNotifier::changed);
        int changes = 0;
        notifyIfActive(&holder, [&] { ++changes; });
        holder.dispose();
        notifyIfActive(&holder, [&] { ++changes; });
        QCOMPARE(changes, 1);
        QCOMPARE(spy.count(), 1);
    }

    // The index counts from zero and the text from one, so index 2 of 12 reads "03 / 12". Numbers
    // are padded to two digits but not cut, as 100 shows, and a single section gets no counter.
    void sectionCounter()
    {
        QCOMPARE(SectionCounter::counterText(0, 1), QString());
        QCOMPARE(SectionCounter::counterText(2, 12), QStringLiteral("03 / 12"));
        QCOMPARE(SectionCounter::counterText(99, 120), QStringLiteral("100 / 120"));
    }

    void optionSheetMarksValueAndReportsChoice()
    {
        QWidget window;
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        QStringList reported;
        auto *field = new OptionSelectField(
            "Gender", "Other", {"Male", "Female", "Other"},
            [&](const QString &o) { reported << o; }, QStringLiteral("expand_more"), &window);
        layout->addWidget(field);
        window.show();
        QWidget *sheet = field->openSheet();
        const auto rows = sheet->findChildren<OptionSheetRow *>();
        QCOMPARE(rows.size(), 3);
        // Checks both directions: the row holding the current value is selected and the other two
        // are not.
        for (auto *row : rows)
            QCOMPARE(row->isSelected(), row->option() == QStringLiteral("Other"));
        // Relies on the rows being found in the order of the options, which makes index 1
        // "Female".
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(reported, QStringList {"Female"});
        // The test function does not return to the event loop, so a deferred deletion of the
        // closed sheet has to be delivered by hand before asking whether it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!field->openedSheet());
        // Besides reporting the choice, the field must take it over as its own value.
        QCOMPARE(field->value(), QStringLiteral("Female"));
    }

    void busyAndDisabledButtons()
    {
        int taps = 0;
        // Starts out busy, so the first click is swallowed; the same click counts once
        // setBusy(false) has been called.
        FormSubmitButton submit(
            "Save", [&] { ++taps; }, true);
        submit.resize(300, 48);
        submit.show();
        QTest::mouseClick(&submit, Qt::LeftButton);
        QCOMPARE(taps, 0);
        submit.setBusy(false);
        QTest::mouseClick(&submit, Qt::LeftButton);
        QCOMPARE(taps, 1);

        // Built disabled. It shares the counter with the button above, so an unchanged 1 proves
        // that its callback did not run. The tooltip stays available while the arrow cursor shows
        // it is not clickable.
        TooltipIconButton icon(QStringLiteral("search"), "Search", false, [&] { ++taps; });
        icon.show();
        QTest::mouseClick(&icon, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(icon.toolTip(), QStringLiteral("Search"));
        QCOMPARE(icon.cursor().shape(), Qt::ArrowCursor);
    }

    // Goes through the bar's buttons, the double click on its free area and dragging, reading the
    // results from the fake window manager.
    void titleBar()
    {
        FakeWindowManager wm;
        WindowTitleBar bar(nullptr, &wm);
        bar.resize(800, 32);
        bar.show();
        QTest::mouseClick(bar.maximizeButton(), Qt::LeftButton);
        QVERIFY(wm.maximized);
        // The second click restores because the bar now finds the window maximized.
        QTest::mouseClick(bar.maximizeButton(), Qt::LeftButton);
        QVERIFY(!wm.maximized);
        QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.dragArea().center());
        QVERIFY(wm.maximized);
        QTest::mouseClick(bar.minimizeButton(), Qt::LeftButton);
        QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
        QCOMPARE(wm.minimizes, 1);
        QCOMPARE(wm.closes, 1);

        // Presses in the drag area, moves 20 pixels to the right and lets go. It is run twice,
        // windowed and full screen, so the drag count shows whether the second run was ignored.
        auto drag = [&] {
            const QPoint start = bar.dragArea().center();
            QTest::mousePress(&bar, Qt::LeftButton, {}, start);
            // Built by hand to state the buttons precisely: a move changes no button, hence
            // NoButton, while the left one is listed as held down.
            QMouseEvent move(QEvent::MouseMove, start + QPoint(20, 0), bar.mapToGlobal(start),
                Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&bar, &move);
            QTest::mouseRelease(&bar, Qt::LeftButton, {}, start + QPoint(20, 0));
        };
        drag();
        QCOMPARE(wm.drags, 1);
        wm.fullScreen = true;
        drag();
        QCOMPARE(wm.drags, 1); // a full-screen window does not move

        QVERIFY(bar.closeButton()->isCloseButton());
        QVERIFY(!bar.minimizeButton()->isCloseButton());
        QCOMPARE(bar.maximizeButton()->tooltipText(), QStringLiteral("Maximize / Restore"));
    }

    // The square takes the shorter side and is centred along the longer one. For 300 by 100 the
    // side is 100 and the left edge (300 - 100) / 2 = 100; for 80 by 200 the side is 80 and the
    // top (200 - 80) / 2 = 60. A zero width leaves an empty square.
    void monogramStaysSquareAndCentred()
    {
        QCOMPARE(LogoMonogramPainter::monogramSquare(QSizeF(300, 100)), QRectF(100, 0, 100, 100));
        QCOMPARE(LogoMonogramPainter::monogramSquare(QSizeF(80, 200)), QRectF(0, 60, 80, 80));
        QVERIFY(LogoMonogramPainter::monogramSquare(QSizeF(0, 50)).isEmpty());
        QVERIFY(LogoMonogramPainter::outline(QRectF(0, 0, 10, 10)).isClosed() == false);
    }

    void springHoverStates()
    {
        // With animations off the value goes straight to its target, so the first half needs no
        // clock.
        MotionSettings::instance().setAnimationsEnabled(false);
        int taps = 0;
        SpringHover hover(new QLabel("x"), [&] { ++taps; });
        hover.setHovered(true);
        QCOMPARE(hover.value(), 1.0);
        QCOMPARE(hover.currentScale(), 1.03);
        // Pressing wins over hovering: the value goes from 1 to -1 and the scale from 1.03 to
        // 0.97.
        hover.setPressed(true);
        QCOMPARE(hover.value(), -1.0);
        QCOMPARE(hover.currentScale(), 0.97);
        hover.setHovered(false); // the pointer leaves while pressed
        hover.setPressed(false);
        // With the hover already lost, letting go must return to rest at 0 and not to the hovered
        // 1.
        QCOMPARE(hover.target(), 0.0);
        QVERIFY(!hover.isHovered());

        // Without a callback the wrapper must not look or act like a control: arrow cursor, no
        // focus, no taps.
        SpringHover inert(new QLabel("y"));
        QVERIFY(!inert.isEnabledForTaps());
        QCOMPARE(inert.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(inert.focusPolicy(), Qt::NoFocus);
        inert.setHovered(true);
        QCOMPARE(inert.value(), 1.0); // still highlights
        MotionSettings::instance().setAnimationsEnabled(true);

        SpringHover springy(new QLabel("z"), [] {});
        springy.setHovered(true);
        // With animations on, hovering sets only the target; the value stays at 0 until the clock
        // moves.
        QCOMPARE(springy.value(), 0.0);
        AnimationDriver::instance().advance(1000);
        QCOMPARE(springy.value(), 1.0);
    }

    void copyToClipboardToastsAndCloses()
    {
        QWidget window;
        window.resize(900, 600);
        auto *nav = new Navigator(&window);
        nav->resize(900, 600);
        window.show();
        // The home page stays underneath, so the navigator has something to return to once the
        // sheet is closed.
        nav->push(new Route([](QWidget *p) { return new QLabel("home", p); }));
        QPointer<QWidget> sheet;
        // The builder records the sheet in the QPointer, because copyToClipboard needs a widget
        // from the route that it is to close.
        auto opened = nav->push(new Route([&](QWidget *p) {
            sheet = new QLabel("sheet", p);
            return sheet.data();
        }),
            false);
        // The second argument goes to the clipboard; the third is the name used in the toast,
        // "Title copied to clipboard".
        auto copied = copyToClipboard(sheet, "Some title", "Title");
        QVERIFY(navro::test::runTask(std::move(copied)).ok());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Some title"));
        QVERIFY(ToastService::currentBanner());
        QCOMPARE(
            ToastService::currentBanner()->message(), QStringLiteral("Title copied to clipboard"));
        QCOMPARE(nav->depth(), 1);
        // The sheet's push task ends because the copy popped its route.
        QVERIFY(navro::test::runTask(std::move(opened)).ok());
    }

    // Clickable items that are not buttons (chips, rows, small cards) answer the keyboard: Tab
    // gives one the focus and its ring, Enter and Space act, the arrows move along the row, a key
    // with a modifier is left to others.
    void keyActivation_data()
    {
        // Keys and modifiers travel as plain ints and are cast back when the key is sent. The last
        // column is the index of the item expected to hold the focus afterwards; the key is sent
        // to item 1.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("activations");
        QTest::addColumn<int>("focusedAfter");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 1 << 1;
        // The keypad's Enter carries KeypadModifier, so the rule that leaves modified keys to
        // others must not count that modifier.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 1 << 1;
        QTest::newRow("Right moves on") << int(Qt::Key_Right) << 0 << 0 << 2;
        QTest::newRow("Left moves back") << int(Qt::Key_Left) << 0 << 0 << 0;
        QTest::newRow("Ctrl+Enter is not a click")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0 << 1;
    }
    void keyActivation()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, activations);
        QFETCH(int, focusedAfter);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        QList<QWidget *> items;
        QList<int> taps(3, 0);
        for (int i = 0; i < 3; ++i) {
            auto *item = new QWidget(&window);
            item->setFixedSize(80, 32);
            // The index is captured by value because the loop variable is gone when the callback
            // runs; the counters are captured by reference so the test sees them change.
            KeyActivation::install(item, 6, [&taps, i] { ++taps[i]; });
            row->addWidget(item);
            items.append(item);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        items[0]->setFocus(Qt::OtherFocusReason);
        // Tab from the first item puts the focus on the middle one, which has a neighbour on both
        // sides for the arrow rows.
        QTest::keyClick(items[0], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), items[1]);
        auto *ring = items[1]->findChild<QWidget *>(QStringLiteral("focusRing"));
        QVERIFY(ring && ring->isVisible());

        QTest::keyClick(items[1], Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(taps[1], activations);
        // The counters only go up, so a sum of 0 means neither neighbour was activated.
        QCOMPARE(taps[0] + taps[2], 0);
        QCOMPARE(QApplication::focusWidget(), items[focusedAfter]);
    }
};

// Generates main() with a QApplication, which widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(UiViewsTest)
#include "test_ui_views.moc"
