/*
 * Checks how pages replace one another: routes pushed on a Navigator, poster flights between two
 * pages, the shell's link to its pane, the indexed page stack, arrow key focus and pages built on
 * demand. A push returns a task that ends with the value given to the pop, and the tests read it
 * through runTask. Transitions run on the manually driven clock, so a test starts one, advances by
 * the route's or stack's own duration and then looks at depth and visibility. The geometry rules
 * are checked as plain functions of progress, with no clock.
 */
#include "app/ui/animated_page_stack.h"
#include "app/ui/animation_driver.h"
#include "app/ui/arrow_focus.h"
#include "app/ui/deferred_page.h"
#include "app/ui/motion_settings.h"
#include "app/ui/navigator.h"
#include "app/ui/page_transition.h"
#include "app/ui/poster_hero.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/windows_page_route.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace navro::ui;

namespace {

// Makes a route whose page is a label. The text is captured by value because the builder runs
// after this function has returned, when the route is pushed. With animated false the result is a
// plain Route instead of a WindowsPageRoute.
Route *labelRoute(const QString &text, bool animated = true)
{
    auto builder = [text](QWidget *parent) -> QWidget * { return new QLabel(text, parent); };
    return animated ? static_cast<Route *>(WindowsPageRoute::create(builder)) : new Route(builder);
}

// Refuses to be popped, which lets decliningRouteStays check that maybePop reports false and
// leaves the depth alone.
class DecliningRoute : public WindowsPageRoute
{
public:
    using WindowsPageRoute::WindowsPageRoute;
    bool willPop() override { return false; }
};

} // namespace

class UiNavigationTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        AnimationDriver::instance().setManualClock(true);
        MotionSettings::instance().setAnimationsEnabled(true);
    }

    void pushCompletesWithPopResult()
    {
        Navigator nav;
        nav.resize(800, 600);
        nav.show();
        auto first = nav.push(labelRoute("home", false));
        QVERIFY(!nav.isTransitioning());
        QVERIFY(!nav.maybePop(QStringLiteral("x"))); // the first route stays

        auto details = nav.push(labelRoute("details"));
        QVERIFY(nav.isTransitioning());
        // One millisecond short of the end and then the last one, which pins the length of the
        // transition to exactly forwardMs.
        AnimationDriver::instance().advance(WindowsPageRoute::forwardMs - 1);
        QVERIFY(nav.isTransitioning());
        AnimationDriver::instance().advance(1);
        QVERIFY(!nav.isTransitioning());
        QCOMPARE(nav.depth(), 2);
        QVERIFY(!nav.routeAt(0)->page()->isVisible()); // covered, alive, paused

        QVERIFY(nav.maybePop(QStringLiteral("updated")));
        // The clock has not moved since the pop, so the pusher gets its result at once. The
        // reverse animation is still running, as the next check shows.
        auto outcome = navro::test::runTask(std::move(details));
        QCOMPARE(outcome.get().toString(), QStringLiteral("updated"));
        QVERIFY(nav.isTransitioning());
        AnimationDriver::instance().advance(WindowsPageRoute::reverseMs);
        QVERIFY(!nav.isTransitioning());
        QCOMPARE(nav.depth(), 1);
        // The page that was hidden while covered has to be shown again once the pop ends.
        QVERIFY(nav.routeAt(0)->page()->isVisible());
    }

    void decliningRouteStays()
    {
        Navigator nav;
        nav.show();
        nav.push(labelRoute("home", false));
        // This false goes to push. It is separate from the animated argument of labelRoute, which
        // chooses the kind of route.
        nav.push(new DecliningRoute([](QWidget *p) { return new QWidget(p); }), false);
        QVERIFY(!nav.maybePop());
        QCOMPARE(nav.depth(), 2);
    }

    void nestedNavigatorPopsOnlyItself()
    {
        Navigator outer;
        outer.resize(800, 600);
        outer.show();
        // Both pointers are filled in by route builders. inner is used soon after the outer push,
        // with no event loop between, so push has to build the page before it returns.
        QPointer<Navigator> inner;
        QPointer<QLabel> deep;
        outer.push(new Route([&](QWidget *parent) {
            auto *page = new QWidget(parent);
            auto *layout = new QVBoxLayout(page);
            inner = new Navigator(page);
            layout->addWidget(inner);
            return page;
        }),
            false);
        // Covers the page that holds the inner navigator, which must go on taking pushes and pops
        // while it is out of sight.
        outer.push(labelRoute("outer page"), false);
        inner->push(labelRoute("pane", false));
        auto pushed = inner->push(new Route([&](QWidget *parent) {
            deep = new QLabel("deep", parent);
            return deep;
        }));
        // The lookup finds the nearest navigator around a widget: the inner one for the label, the
        // outer one for the page that contains the inner one.
        QCOMPARE(Navigator::of(deep), inner.data());
        QCOMPARE(Navigator::of(inner->parentWidget()), &outer);
        QVERIFY(Navigator::of(deep)->maybePop(42));
        QCOMPARE(navro::test::runTask(std::move(pushed)).get().toInt(), 42);
        // The inner navigator went from two routes back to one, while the outer one still has both
        // of its own.
        QCOMPARE(inner->depth(), 1);
        QCOMPARE(outer.depth(), 2);
    }

    void popToFirstCompletesEveryRoute()
    {
        Navigator nav;
        nav.show();
        nav.push(labelRoute("home", false));
        auto a = nav.push(labelRoute("a"), false);
        auto b = nav.push(labelRoute("b"), false);
        // Takes two routes off in one call. Both tasks have to end, the one in the middle as well
        // as the one on top, or code waiting on route a would hang.
        nav.popToFirst();
        AnimationDriver::instance().advance(WindowsPageRoute::reverseMs);
        QCOMPARE(nav.depth(), 1);
        QVERIFY(navro::test::runTask(std::move(a)).ok());
        QVERIFY(navro::test::runTask(std::move(b)).ok());
    }

    void destroyedNavigatorCompletesPendingPushes()
    {
        auto *nav = new Navigator;
        nav->push(labelRoute("home", false));
        auto pending = nav->push(labelRoute("a"), false);
        // No pop ever happens here. The task must still end, with an invalid QVariant, so that the
        // waiting code resumes without a result.
        delete nav;
        auto outcome = navro::test::runTask(std::move(pending));
        QVERIFY(outcome.ok());
        QVERIFY(!outcome.get().isValid());
    }

    void posterFlightsBetweenPages()
    {
        QWidget covered;
        covered.resize(800, 600);
        // Tag 5 exists on both pages and tag 6 on the covered page alone, so one flight is
        // expected from the three posters.
        auto *small = new PosterHero(5, new QLabel("p"), &covered, 8.0);
        small->setGeometry(20, 40, 100, 150);
        auto *other = new PosterHero(6, new QLabel("q"), &covered);
        other->setGeometry(200, 40, 100, 150);
        QWidget top;
        top.resize(800, 600);
        auto *big = new PosterHero(5, new QLabel("P"), &top);
        big->setGeometry(300, 100, 240, 360);
        covered.show();
        top.show();
        auto flights = PosterHero::beginFlights(&covered, &top, &covered);
        QCOMPARE(flights.size(), 1); // only the matching tag flies
        QCOMPARE(flights[0].tag, QStringLiteral("poster-5"));
        QCOMPARE(flights[0].fromRadius, 8.0);
        QCOMPARE(flights[0].toRadius, 0.0); // the destination has no hero radius
        QVERIFY(small->graphicsEffect()); // hidden from snapshots during the flight
        PosterHero::endFlights(&covered, &top);
        QVERIFY(!small->graphicsEffect());
        // Progress 0 gives the small poster's rectangle and progress 1 the big one's, with either
        // value of the last flag at the end.
        QCOMPARE(PosterHero::flightRect(flights[0], 0.0, false), QRectF(20, 40, 100, 150));
        QCOMPARE(PosterHero::flightRect(flights[0], 1.0, false), QRectF(300, 100, 240, 360));
        QCOMPARE(PosterHero::flightRect(flights[0], 1.0, true), QRectF(300, 100, 240, 360));
        // Along the spring the poster overshoots its place before settling.
        bool overshoot = false;
        // The width runs from 100 to 240, so more than 240 means the progress went past 1. A
        // linear mix at 1.01, for example, would give 100 + 1.01 * 140 = 241.4.
        for (int i = 1; i < 100; ++i)
            overshoot |= PosterHero::flightRect(flights[0], i / 100.0, false).width() > 240.0;
        QVERIFY(overshoot);
    }

    void shellNavigation()
    {
        ShellNavigation shell;
        QSignalSpy spy(&shell, &ShellNavigation::changed);
        // The index is already 0, and setting the same value again must not emit changed.
        shell.setIndex(0);
        QCOMPARE(spy.count(), 0);
        shell.setIndex(7); // any integer is accepted
        QCOMPARE(shell.index(), 7);
        QCOMPARE(spy.count(), 1);

        // Before the pane exists, pushes and pops do nothing.
        auto early = shell.push(labelRoute("early"));
        // The push has no navigator to go to, yet its task still ends, with an invalid value, so a
        // caller that awaits it does not hang.
        QVERIFY(!navro::test::runTask(std::move(early)).get().isValid());
        shell.popToFirst();

        // Building a navigator with the shell's key is what connects the two: from here on the
        // shell's pushes arrive in this pane. The pane is declared after the shell and so is
        // destroyed before it.
        Navigator pane(nullptr, shell.navigatorKey());
        pane.show();
        pane.push(labelRoute("home", false));
        auto opened = shell.push(labelRoute("settings"));
        AnimationDriver::instance().advance(WindowsPageRoute::forwardMs);
        QCOMPARE(pane.depth(), 2);
        shell.popToFirst();
        // No time has passed since the pop, so the depth drops when the pop starts and not when
        // its animation ends.
        QCOMPARE(pane.depth(), 1);
        QVERIFY(navro::test::runTask(std::move(opened)).ok());
    }

    void routeTransforms()
    {
        const double w = 1000.0;
        // At progress 0 the new page stands 60 to the right of its place at 98 % of its size. At
        // progress 1 nothing of that may remain, or the settled page would be drawn shifted or
        // scaled.
        PageTransform start = PageTransition::incoming(0.0, w, false);
        QCOMPARE(start.dx, 60.0);
        QCOMPARE(start.scale, 0.98);
        PageTransform end = PageTransition::incoming(1.0, w, false);
        QVERIFY(end.isIdentity());
        // The page underneath moves the other way, 30 to the left, while it shrinks slightly and
        // darkens. At progress 0 it has to be untouched.
        PageTransform covered = PageTransition::covered(1.0, 1200.0, false);
        QCOMPARE(covered.dx, -30.0);
        QCOMPARE(covered.scale, 0.985);
        QCOMPARE(covered.scrimOpacity, 0.45);
        QVERIFY(PageTransition::covered(0.0, 1200.0, false).isIdentity());
        // Reduced motion: the cover progress goes through the ease-out curve.
        QVERIFY(PageTransition::covered(0.5, 1200.0, true).scrimOpacity
            > PageTransition::covered(0.5, 1200.0, false).scrimOpacity);
        // A null builder is enough because the route is not pushed and no page is made. No
        // navigator takes the route either, so the unique_ptr deletes it.
        const std::unique_ptr<Route> route(WindowsPageRoute::create(nullptr));
        QCOMPARE(route->debugLabel(), QStringLiteral("WindowsPageRoute"));
    }

    void reducedMotionKeepsRouteDurations()
    {
        MotionSettings::instance().setAnimationsEnabled(false);
        Navigator nav;
        nav.show();
        nav.push(labelRoute("home", false));
        nav.push(labelRoute("next"));
        // With animations off, a route still takes its full forwardMs: it is running 16 ms before
        // the end and done at the end. AnimatedPageStack differs here, as it settles at once.
        AnimationDriver::instance().advance(WindowsPageRoute::forwardMs - 16);
        QVERIFY(nav.isTransitioning());
        AnimationDriver::instance().advance(16);
        QVERIFY(!nav.isTransitioning());
        // A failed check above would skip this line. The next test is still not affected, because
        // init turns animations on again.
        MotionSettings::instance().setAnimationsEnabled(true);
    }

    void pageStackLayers()
    {
        // Settled: the current page shown plainly, the others hidden.
        auto plain = AnimatedPageStack::layerFor(1, 1, 1, 1.0, 1000, false);
        QVERIFY(plain.visible && plain.plain);
        // Page 0 is neither the current nor the previous page in this call. The arguments are the
        // page asked about, the current page, the previous page, the progress and the width,
        // followed by a flag.
        QVERIFY(!AnimatedPageStack::layerFor(0, 1, 1, 1.0, 1000, false).visible);
        // Outgoing page: scrim only before it hides at 12 %.
        auto out = AnimatedPageStack::layerFor(0, 1, 0, 0.06, 1000, false);
        QVERIFY(out.visible);
        // 0.06 is half of 0.12, so the scrim has reached half of its full 0.45, which is 0.225.
        QCOMPARE(out.scrimOpacity, 0.45 * 0.5);
        // The limit itself counts as hidden: at exactly 0.12 the outgoing page is gone.
        QVERIFY(!AnimatedPageStack::layerFor(0, 1, 0, 0.12, 1000, false).visible);
        // Taken at the moment the outgoing page hides. The incoming page starts 15 to the left at
        // 99 % of its size without a scrim, and the shift is back to 0 at progress 1.
        auto in = AnimatedPageStack::layerFor(1, 1, 0, 0.12, 1000, false);
        QCOMPARE(in.shift, -15.0);
        QCOMPARE(in.scale, 0.99);
        QCOMPARE(in.scrimOpacity, 0.0);
        QVERIFY(AnimatedPageStack::layerFor(1, 1, 0, 1.0, 1000, false).shift == 0.0);
        QVERIFY(AnimatedPageStack::layerFor(1, 1, 0, 0.3, 1000, true).plain);
    }

    void pageStackTransitions()
    {
        AnimatedPageStack stack;
        stack.resize(400, 300);
        stack.show();
        stack.setPages({new QLabel("0"), new QLabel("1"), new QLabel("2"), new QLabel("3")});
        // Four pages give the valid range 0 to 3, and indexes outside it go to the nearer end.
        QCOMPARE(stack.clampIndex(9), 3);
        QCOMPARE(stack.clampIndex(-2), 0);

        stack.goTo(0); // the shown page: nothing
        QVERIFY(!stack.isRunning());

        stack.goTo(1);
        QVERIFY(stack.isTransitioning());
        AnimationDriver::instance().advance(96); // past 0.5
        QVERIFY(stack.progress() >= 0.5);
        // Turned elsewhere after the halfway point, the stack treats page 1 as the one being left,
        // since it already dominates. Before that point, as further down, the old outgoing page is
        // kept.
        stack.goTo(2);
        QCOMPARE(stack.previous(), 1); // the page that was coming in is now outgoing
        QCOMPARE(stack.current(), 2);
        // A full duration counted from the second goTo is enough to settle, whatever time the
        // first one had already used.
        AnimationDriver::instance().advance(AnimatedPageStack::durationMs);
        QVERIFY(!stack.isTransitioning());
        QVERIFY(stack.page(2)->isVisible());
        QVERIFY(!stack.page(1)->isVisible());

        stack.goTo(3);
        AnimationDriver::instance().advance(32); // below 0.5
        stack.goTo(0);
        QCOMPARE(stack.previous(), 2); // the outgoing page stays outgoing
        QCOMPARE(stack.current(), 0);

        // Turning reduced motion on ends the transition at once.
        MotionSettings::instance().setAnimationsEnabled(false);
        // The clock was not advanced, so the change of the setting itself has to finish the
        // running transition.
        QVERIFY(!stack.isTransitioning());
        stack.goTo(1);
        QVERIFY(!stack.isTransitioning());
        QCOMPARE(stack.current(), 1);
        MotionSettings::instance().setAnimationsEnabled(true);

        // A different number of pages jumps to the clamped index.
        stack.setPages({new QLabel("a"), new QLabel("b")}, 5);
        // Index 5 is clamped to 1, the last of the two new pages, and the change is made without a
        // transition.
        QVERIFY(!stack.isTransitioning());
        QCOMPARE(stack.current(), 1);
    }

    // The arrow keys move among the items of a grid by where they are: Up and Down go to the
    // nearest line, and on it to the item nearest across, even when the items of that line are
    // not level (one still sliding into place).
    void arrowKeysFollowTheNearestLine_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shifted"); // an item moved down by `shift` (-1: none)
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("expected"); // -1: the key does nothing
        // Items 0 1 2 on the first line, 3 4 5 on the second.
        QTest::newRow("down, level") << 1 << int(Qt::Key_Down) << -1 << 0 << 4;
        // Item 4 is 3 lower than its neighbours, so items 3 and 5 are nearer by height alone. The
        // one straight below must still win.
        QTest::newRow("down, the one below still sliding") << 1 << int(Qt::Key_Down) << 4 << 3 << 4;
        // Item 3 is now the nearest by height, though it stands one column to the left of the item
        // straight below.
        QTest::newRow("down, a neighbour below higher") << 1 << int(Qt::Key_Down) << 3 << -3 << 4;
        QTest::newRow("up, the one above still sliding") << 4 << int(Qt::Key_Up) << 1 << -3 << 1;
        // Item 2 hangs 3 lower and so comes closest to item 4 by height, but item 1 is straight
        // above.
        QTest::newRow("up, a neighbour above lower") << 4 << int(Qt::Key_Up) << 2 << 3 << 1;
        // A shift of 5 must not push item 1 out of the line, or Right would skip it.
        QTest::newRow("right, the next one sliding") << 0 << int(Qt::Key_Right) << 1 << 5 << 1;
        // Left does not wrap round to item 2 at the end of the line above.
        QTest::newRow("left at the line's start") << 3 << int(Qt::Key_Left) << -1 << 0 << -1;
        QTest::newRow("down from the last line") << 5 << int(Qt::Key_Down) << -1 << 0 << -1;
    }

    void arrowKeysFollowTheNearestLine()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, shifted);
        QFETCH(int, shift);
        QFETCH(int, expected);
        QWidget group;
        group.resize(400, 200);
        QList<QWidget *> items;
        for (int i = 0; i < 6; ++i) {
            auto *item = new QWidget(&group);
            item->setFocusPolicy(Qt::StrongFocus);
            // Columns are 120 apart for a width of 100, rows 90 apart for a height of 80. That
            // leaves a gap of 10 between the lines, so the shifts of up to 5 don't make them
            // overlap. Item 4 unshifted is at (130, 100).
            item->setGeometry(
                10 + (i % 3) * 120, 10 + (i / 3) * 90 + (i == shifted ? shift : 0), 100, 80);
            ArrowFocus::setItem(item);
            items << item;
        }
        group.show();
        QApplication::setActiveWindow(&group);
        // Qt reports a focus widget only while a window of the application is active, so the
        // checks below would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&group));
        items[from]->setFocus();
        QCOMPARE(ArrowFocus::move(items[from], key), expected >= 0);
        // When the key does nothing, the focus has to stay on the item it started from.
        QCOMPARE(QApplication::focusWidget(), items[expected >= 0 ? expected : from]);
    }

    void deferredPagesAreMadeWhenFirstShown()
    {
        // Records the names in the order the pages are built. The builders hold it by reference,
        // so it is declared before the stack and outlives the pages.
        QStringList made;
        const auto page = [&made](const QString &name) {
            return new DeferredPage([&made, name](QWidget *parent) -> QWidget * {
                made << name;
                auto *label = new QLabel(name, parent);
                label->setObjectName(name);
                return label;
            });
        };
        AnimatedPageStack stack;
        stack.resize(400, 300);
        stack.setPages({page("home"), page("browse"), page("manga")});
        // Handing over the pages builds none of them, not even the current one. That happens on
        // show, and then for the current page alone.
        QVERIFY(made.isEmpty());
        stack.show();
        QCOMPARE(made, QStringList {"home"});

        // A transition snapshots the incoming page: it is made first and fills the stack.
        stack.goTo(1);
        QVERIFY(stack.isTransitioning());
        QCOMPARE(made, (QStringList {"home", "browse"}));
        auto *browse = static_cast<DeferredPage *>(stack.page(1));
        QCOMPARE(browse->content()->objectName(), QStringLiteral("browse"));
        // Content built during goTo needs its final size at once. A snapshot of it taken before a
        // layout pass would otherwise show the page at the wrong size.
        QCOMPARE(browse->content()->size(), stack.size());
        AnimationDriver::instance().advance(AnimatedPageStack::durationMs);

        // Made once, whatever the number of visits.
        stack.goTo(0);
        AnimationDriver::instance().advance(AnimatedPageStack::durationMs);
        stack.goTo(1);
        AnimationDriver::instance().advance(AnimatedPageStack::durationMs);
        QCOMPARE(made, (QStringList {"home", "browse"}));
        // The third page was never visited, so it still has no content.
        QVERIFY(!static_cast<DeferredPage *>(stack.page(2))->content());
    }
};

QTEST_MAIN(UiNavigationTest)
#include "test_ui_navigation.moc"
