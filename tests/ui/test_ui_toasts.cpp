/*
 * Checks the toast queue and the banner it shows, from the request to the last frame of the fade.
 * A request names a widget as its context, and the service uses it to find the window, shows one
 * banner at a time and keeps the others waiting. The service is static and the clock is shared, so
 * init resets both before each test. Time passes through the local advance helper, which also
 * carries out pending deletions, because a banner's end is what lets the next one in. The last
 * tests look at the shadow picture, the repainted areas and the sparkles.
 */
#include "app/ui/animation_driver.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace navro::ui;

namespace {

// A window with a navigator whose first page is the context screens pass.
struct Screen
{
    QWidget window;
    Navigator *nav = nullptr;
    // Set by the route's builder during the push, so it is ready when the constructor returns. It
    // turns null if the navigator deletes the page.
    QPointer<QWidget> page;

    Screen()
    {
        window.resize(1000, 700);
        nav = new Navigator(&window);
        // No layout manages the navigator, so its size has to be set by hand to match the window.
        nav->resize(1000, 700);
        nav->push(new Route([this](QWidget *parent) {
            page = new QLabel("page", parent);
            return page.data();
        }));
        window.show();
    }
};

void advance(qint64 ms)
{
    AnimationDriver::instance().advance(ms);
    // Objects given to deleteLater are deleted when an event loop gets to them, and no loop runs
    // in most of these tests. Without this line a finished banner would stay around, and checks
    // that it has gone would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Toast banners on screen in the window, those fading out included.
int bannersOnScreen(Screen &screen)
{
    int shown = 0;
    for (ToastBanner *banner : screen.window.findChildren<ToastBanner *>()) {
        // Asks whether the banner would show if the window did, so the count does not depend on
        // the window being on screen.
        if (banner->isVisibleTo(&screen.window))
            ++shown;
    }
    return shown;
}

// Collects what a widget is asked to repaint.
struct PaintWatch : QObject
{
    // The union of the areas from each paint event so far, so one repaint of a spot is enough to
    // leave a trace.
    QRegion painted;
    int paints = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        // False passes the event on, so the widget still paints as usual while it is watched.
        return false;
    }
};

} // namespace

class UiToastTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        AnimationDriver::instance().setManualClock(true);
        ToastService::resetForTests();
    }

    void toastsShowOneAfterAnother()
    {
        Screen screen;
        // Three requests in a row: the first shows at once and the other two wait, which gives the
        // pending count of 2 below.
        showSuccessToast(screen.page, "one");
        showErrorToast(screen.page, "two");
        showInfoToast(screen.page, "three", QStringLiteral("Share"));
        ToastBanner *first = ToastService::currentBanner();
        QVERIFY(first);
        QCOMPARE(first->message(), QStringLiteral("one"));
        // The slots alternate from the last one used, which is first after a reset. The three
        // toasts therefore get second, first and second.
        QVERIFY(first->slot() == NotificationCharacter::second);
        QCOMPARE(first->title().value_or(""), QStringLiteral("Success"));
        QCOMPARE(ToastService::pendingCount(), 2);
        // The card in place at 24 px from the right and bottom edges, the shadow around it.
        QCOMPARE(first->cardGeometry().right() + 1, 1000 - 24);
        QCOMPARE(first->cardGeometry().bottom() + 1, 700 - 24);
        QCOMPARE(first->cardGeometry().width(), ToastBanner::bannerWidth);
        QVERIFY(first->shadowWidget());
        QCOMPARE(first->shadowWidget()->geometry(),
            first->cardGeometry() + ToastBanner::shadowMargins());
        QCOMPARE(first->timeBarValue(), 1.0);

        // The banner stays for 3000 ms and is dismissed on the last of them. It then remains the
        // current one for another 250 ms, so the next toast appears at 3250.
        advance(2999);
        QVERIFY(!first->isDismissed());
        advance(1);
        QVERIFY(first->isDismissed());
        QCOMPARE(first->timeBarValue(), 0.0);
        advance(249);
        QCOMPARE(ToastService::currentBanner(), first);
        advance(1);
        ToastBanner *second = ToastService::currentBanner();
        QVERIFY(second && second != first);
        QCOMPARE(second->message(), QStringLiteral("two"));
        QVERIFY(second->slot() == NotificationCharacter::first);
        QVERIFY(second->kind() == NotificationType::error);
        QCOMPARE(second->durationMs(), 4000);
        QCOMPARE(second->title().value_or(""), QStringLiteral("Error"));

        // An error stays for 4000 ms, and with the 250 ms after it the third toast follows at
        // 4250.
        advance(4250);
        ToastBanner *third = ToastService::currentBanner();
        QVERIFY(third);
        QVERIFY(third->slot() == NotificationCharacter::second);
        // A title passed with the request is used as it is.
        QCOMPARE(third->title().value_or(""), QStringLiteral("Share"));
        advance(3250);
        QVERIFY(!ToastService::currentBanner());
        QVERIFY(!ToastService::isDraining());
    }

    // A screen's own bottom bar (the player's controls) keeps the toasts above it while it shows;
    // another screen cannot clear it, and it ends with its screen.
    void bottomClearanceKeepsToastsAboveABar()
    {
        Screen screen;
        showInfoToast(screen.page, "shown");
        ToastBanner *banner = ToastService::currentBanner();
        QVERIFY(banner);
        QCOMPARE(banner->cardGeometry().bottom() + 1, 700 - 24);
        auto *bar = new QWidget(&screen.window);
        bar->show();
        ToastService::setBottomClearance(bar, 90);
        // The banner on screen moves as soon as the clearance changes, with no time passing: 700 -
        // 90 - 24 = 586.
        QCOMPARE(banner->cardGeometry().bottom() + 1, 700 - 90 - 24);
        QWidget other;
        // The clearance belongs to the widget that set it, so a 0 from another widget is ignored.
        ToastService::setBottomClearance(&other, 0);
        QCOMPARE(ToastService::bottomClearance(), 90);
        bar->hide();
        // A hidden owner needs no room, so its clearance reads as 0 although it did not take it
        // back.
        QCOMPARE(ToastService::bottomClearance(), 0);
        bar->show();
        ToastService::setBottomClearance(bar, 0);
        QCOMPARE(banner->cardGeometry().bottom() + 1, 700 - 24);
        ToastService::setBottomClearance(bar, 90);
        // Deleting the owner gives the room back too, and the banner returns to the bottom edge
        // without another call.
        delete bar;
        QCOMPARE(ToastService::bottomClearance(), 0);
        QCOMPARE(banner->cardGeometry().bottom() + 1, 700 - 24);
    }

    void titlesAndEmptyMessages()
    {
        Screen screen;
        ToastService::enqueue(screen.page, "   ", NotificationType::info);
        // A message of nothing but spaces is dropped before a slot is used, so the alternation is
        // not disturbed.
        QVERIFY(ToastService::lastSlot() == NotificationCharacter::first); // untouched
        QVERIFY(!ToastService::currentBanner());
        ToastService::enqueue(screen.page, "plain", NotificationType::warning);
        // enqueue adds no title of its own, unlike showSuccessToast and showErrorToast, whose
        // banners carry one.
        QVERIFY(!ToastService::currentBanner()->title().has_value());
        QCOMPARE(toString(NotificationType::error), QStringLiteral("NotificationType.error"));
        QCOMPARE(
            toString(NotificationCharacter::first), QStringLiteral("NotificationCharacter.first"));
    }

    void clickDismissesAndNextFollows()
    {
        Screen screen;
        showSuccessToast(screen.page, "one");
        showSuccessToast(screen.page, "two");
        ToastBanner *first = ToastService::currentBanner();
        QTest::mouseClick(first, Qt::LeftButton, {}, first->closeButtonRect().center());
        QVERIFY(first->isDismissed());
        // Closing by hand skips the rest of the 3000 ms but not the 250 ms after the dismissal.
        advance(250);
        QCOMPARE(ToastService::currentBanner()->message(), QStringLiteral("two"));
    }

    // The shadow takes no clicks: beside the card and in the band a bottom bar keeps clear, a
    // click reaches the control beneath, and the toast stays.
    void clicksBesideTheCardReachTheControlsBeneath()
    {
        Screen screen;
        auto *beneath = new QPushButton("beneath", screen.page);
        // The button fills the page, so it lies beneath the card and the shadow alike, and a click
        // that gets past the toast has to land on it.
        beneath->setGeometry(screen.page->rect());
        beneath->show();
        auto *bar = new QWidget(&screen.window);
        bar->show();
        ToastService::setBottomClearance(bar, 90);
        showInfoToast(screen.page, "shown");
        ToastBanner *banner = ToastService::currentBanner();
        QVERIFY(banner && banner->shadowWidget());
        const QRect card = banner->cardGeometry();
        const QRect shadow = banner->shadowWidget()->geometry();
        QVERIFY(shadow.bottom() > 700 - 90); // the shadow reaches into the kept band
        int clicks = 0;
        QObject::connect(beneath, &QPushButton::clicked, [&clicks] { ++clicks; });
        // One point left of the card, one above it and one at y = 614, 4 px into the band kept for
        // the bar. All three are in the shadow's reach but off the card.
        const QPoint points[] {QPoint(shadow.left() + 2, card.center().y()),
            QPoint(card.center().x(), shadow.top() + 2), QPoint(card.center().x(), 700 - 90 + 4)};
        for (const QPoint &point : points) {
            // The click is sent straight to the button, so it is childAt that shows nothing else
            // lies on top at this point.
            QCOMPARE(screen.window.childAt(point), beneath);
            QTest::mouseClick(beneath, Qt::LeftButton, {}, beneath->mapFrom(&screen.window, point));
        }
        QCOMPARE(clicks, 3);
        QVERIFY(!banner->isDismissed());
        // On the card itself the banner is the topmost widget, so the toast does take clicks
        // there.
        QCOMPARE(screen.window.childAt(card.center()), banner);
        delete bar;
    }

    void requestsOfClosedScreensAreSkipped()
    {
        Screen screen;
        auto *doomed = new QLabel("doomed", screen.page);
        QWidget outside; // no navigator encloses it
        showSuccessToast(screen.page, "one");
        showSuccessToast(doomed, "skipped");
        showSuccessToast(&outside, "no navigator");
        showSuccessToast(screen.page, "three");
        // The widget goes while its request is still waiting, so the service has to notice this
        // when the request's turn comes.
        delete doomed;
        // Only the first toast uses up time. The two skipped requests take none, so "three" is
        // already showing at 3250.
        advance(3250);
        QCOMPARE(ToastService::currentBanner()->message(), QStringLiteral("three"));
    }

    // Where the asking screen lies decides whether its toast shows: dialogs and sheets lie in
    // the window's overlay, outside the navigator, and their toasts show all the same.
    void toastsOfDialogsAndTheWindowShow_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<bool>("shown");
        QTest::newRow("page in the navigator") << "page" << true;
        QTest::newRow("dialog in the window's overlay") << "dialog" << true;
        QTest::newRow("the window itself") << "window" << true;
        QTest::newRow("window without a navigator") << "other window" << false;
    }

    void toastsOfDialogsAndTheWindowShow()
    {
        QFETCH(QString, context);
        QFETCH(bool, shown);
        Screen screen;
        QWidget otherWindow;
        auto *dialogBody = new QLabel("form");
        // Puts the dialog's content in the overlay of the window, beside the navigator instead of
        // inside it, as a dialog would lie.
        OverlayLayer::of(&screen.window)->insert(dialogBody);
        QWidget *asking = context == "page" ? screen.page.data()
            : context == "dialog"           ? dialogBody
            : context == "window"           ? &screen.window
                                            : &otherWindow;
        showErrorToast(asking, "message");
        // Moves no time forward, but it still carries out pending deletions before the check.
        advance(0);
        QCOMPARE(ToastService::currentBanner() != nullptr, shown);
        // A toast asked for by a dialog or by the window itself has to appear in that same window.
        if (shown)
            QCOMPARE(ToastService::currentBanner()->window(), &screen.window);
    }

    void clearQueueLeavesTheVisibleToast()
    {
        Screen screen;
        showSuccessToast(screen.page, "visible");
        showSuccessToast(screen.page, "dropped");
        ToastBanner *visible = ToastService::currentBanner();
        // Only the waiting requests go. The visible toast keeps its full time.
        ToastService::clearQueue();
        QCOMPARE(ToastService::pendingCount(), 0);
        QVERIFY(!visible->isDismissed());
        // A toast queued now waits until the one on screen has gone: the two never show at once.
        QPointer<ToastBanner> first = visible;
        showSuccessToast(screen.page, "after");
        QCOMPARE(ToastService::currentBanner(), visible);
        QCOMPARE(ToastService::pendingCount(), 1);
        QPointer<ToastBanner> after;
        // Goes through the 3250 ms in steps of 10, so a moment with two banners or none would be
        // caught and not only a wrong result at the end.
        for (int elapsed = 0; elapsed < 3250 && !after; elapsed += 10) {
            // The first banner must exist at the start of each step and may be dismissed only once
            // its 3000 ms are over.
            QVERIFY(first && (!first->isDismissed() || elapsed >= 3000));
            advance(10);
            QCOMPARE(bannersOnScreen(screen), 1);
            if (ToastService::currentBanner() != first.data())
                after = ToastService::currentBanner();
        }
        // The QPointer is null because the old banner has really been deleted and not merely
        // hidden.
        QVERIFY(!first);
        QVERIFY(after);
        QCOMPARE(after->message(), QStringLiteral("after"));
        QVERIFY(!after->isDismissed());
        QCOMPARE(ToastService::pendingCount(), 0);
        advance(3250);
        QVERIFY(!ToastService::currentBanner());
        QCOMPARE(bannersOnScreen(screen), 0);
        // The old loop did not pick up anything after its toast went.
        QVERIFY(!ToastService::isDraining());
    }

    void clearQueueThenToastFollowsADismissedOne()
    {
        // Closed by hand (or removed) instead of timing out: the waiting toast follows it.
        Screen screen;
        showSuccessToast(screen.page, "visible");
        QPointer<ToastBanner> visible = ToastService::currentBanner();
        ToastService::clearQueue();
        showErrorToast(screen.page, "after");
        QCOMPARE(ToastService::currentBanner(), visible.data());
        QTest::mouseClick(visible, Qt::LeftButton, {}, visible->closeButtonRect().center());
        QVERIFY(visible->isDismissed());
        // 240 of the 250 ms after the dismissal: the closed banner still holds the place, and the
        // last 10 ms hand it over.
        advance(240);
        QCOMPARE(ToastService::currentBanner(), visible.data());
        QCOMPARE(bannersOnScreen(screen), 1);
        advance(10);
        QVERIFY(!visible);
        QCOMPARE(ToastService::currentBanner()->message(), QStringLiteral("after"));
        QCOMPARE(bannersOnScreen(screen), 1);

        // A banner destroyed while another waits behind a cleared queue releases it too.
        ToastService::clearQueue();
        showInfoToast(screen.page, "last");
        QCOMPARE(ToastService::currentBanner()->message(), QStringLiteral("after"));
        // Deleted from outside, without a dismissal. The waiting toast has to appear within this
        // statement, as no time passes before the next check.
        delete ToastService::currentBanner();
        QCOMPARE(ToastService::currentBanner()->message(), QStringLiteral("last"));
        QCOMPARE(bannersOnScreen(screen), 1);
    }

    void destroyedBannerReleasesTheQueue()
    {
        Screen screen;
        showSuccessToast(screen.page, "one");
        showSuccessToast(screen.page, "two");
        // The same sudden end with an ordinary queue, without clearQueue before it.
        delete ToastService::currentBanner();
        QCOMPARE(ToastService::currentBanner()->message(), QStringLiteral("two"));
    }

    void restingToastKeepsItsShadowPicture()
    {
        Screen screen;
        // Paint events arrive only once the window is exposed, and the repaint checks below depend
        // on them.
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        showErrorToast(screen.page, "Failed to load. Please try again.");
        ToastBanner *banner = ToastService::currentBanner();
        QVERIFY(banner);
        QVERIFY(!banner->graphicsEffect());
        QTRY_VERIFY(!banner->shadowPicture().isNull());
        // A pixmap's cache key changes when its contents change or it is made anew, so an equal
        // key at the end proves that the picture was reused.
        const qint64 shadowKey = banner->shadowPicture().cacheKey();
        // The shadow falls below the card and leaves the far corners of the margins clear.
        const QImage shadow = banner->shadowPicture().toImage();
        // The image is measured in device pixels, so positions in the widget's units are
        // multiplied by this ratio before a pixel is read.
        const qreal dpr = shadow.devicePixelRatio();
        // The picture begins outside the card by the width of the margins, so the card's rectangle
        // is moved by the left and top margin to find it there.
        const QRect card = banner->cardRect().translated(
            ToastBanner::shadowMargins().left(), ToastBanner::shadowMargins().top());
        // Looks 12 below the middle of the card's bottom edge, where the shadow must be clearly
        // visible: an alpha above 20 out of 255.
        QVERIFY(
            qAlpha(shadow.pixel((QPointF(card.center().x(), card.bottom() + 12) * dpr).toPoint()))
            > 20);
        QCOMPARE(qAlpha(shadow.pixel(0, 0)), 0);

        PaintWatch watch;
        banner->installEventFilter(&watch);
        for (int frame = 0; frame < 10; ++frame) {
            const int paints = watch.paints;
            const double bar = banner->timeBarValue();
            advance(16);
            QVERIFY(banner->timeBarValue() < bar);
            // Repaints are delivered by the event loop after advance has returned, so each frame
            // waits for its own paint before the next one starts.
            QVERIFY(QTest::qWaitFor([&] { return watch.paints > paints; }));
        }
        QCOMPARE(banner->shadowPicture().cacheKey(), shadowKey);
        // Ticks repaint the sparkles and the time bar, never the whole card.
        const QRect inBanner = banner->cardRect();
        // The strip is one pixel high along the card's bottom edge, which has to be among the
        // repainted areas. The close button must not be in any of the ten frames.
        QVERIFY(watch.painted.intersects(
            QRect(inBanner.left(), inBanner.bottom(), inBanner.width(), 1)));
        QVERIFY(!watch.painted.intersects(banner->closeButtonRect()));
        banner->removeEventFilter(&watch);
    }

    void sparkleParticles()
    {
        // Built directly, without the service or a parent, because the particles are there from
        // construction and need no window.
        ToastBanner banner(
            "m", NotificationType::info, std::nullopt, 3000, NotificationCharacter::first, nullptr);
        const auto &p = banner.particles();
        QCOMPARE(p.size(), 4);
        QCOMPARE(p[1].x, 48.0);
        QCOMPARE(p[3].y, -38.0);
        QCOMPARE(p[1].size, 5.0);
        QCOMPARE(p[2].speed, 0.7);
    }
};

QTEST_MAIN(UiToastTest)
#include "test_ui_toasts.moc"
