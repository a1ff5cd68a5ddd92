// Opens movie details pages as a tap on a card does (the route pushed on a navigator) and prints
// the time from the push to the hero drawn with its backdrop (the credits and newest movies
// answered, the backdrop decoded, the page grabbed), median over distinct movies of the local
// stand-in, beside the baseline of the same run: a bare widget shown and painted.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
//   <build>/bench/details/bench_details [rounds]

#include "app/catalog/catalog_screens.h"
#include "app/catalog/content_api.h"
#include "app/catalog/details_hero.h"
#include "app/catalog/movie_details_screen.h"
#include "app/catalog/movie_details_state.h"
#include "app/catalog/title_routes.h"
#include "app/core/auth/auth_session.h"
#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/navigator.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/windows_page_route.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// Runs the event loop until `done` holds; false after `limitMs`. It sleeps while no event comes
// (as the application's loop does), so it takes no processor time from the page's workers.
template<typename F> bool spinUntil(F done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double bareShowAndPaint(QWidget &host)
{
    QElapsedTimer t;
    t.start();
    auto *page = new QWidget(&host);
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QStringLiteral("A bare page"), page));
    page->resize(host.size());
    page->show();
    page->grab();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    delete page;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;

    QTemporaryDir dir;
    navro::platform::PluginRegistry registry;
    registry.setPreferences(navro::platform::Preferences::open(dir.filePath("p.json")));
    navro::platform::setRegistry(&registry);
    navro::test::standIn();
    navro::cache::ImageDiskStore::setInstance(
        std::make_unique<navro::cache::ImageDiskStore>(dir.filePath("support")));
    navro::cache::ImageMemoryCache::instance().setMaximumCount(300);
    navro::cache::ImageMemoryCache::instance().setMaximumBytes(125829120);

    navro::ContentApi api;
    auto listed = navro::test::runTask(api.listMovies(60, 1), std::chrono::seconds(20));
    if (!listed.ok() || listed.value->items.size() < rounds) {
        std::printf("bench_details: the stand-in lists too few movies\n");
        return 1;
    }
    const QList<navro::ContentItem> movies = listed.value->items;

    QWidget window;
    window.resize(1600, 900);
    auto *navigator = new navro::ui::Navigator(&window);
    navigator->resize(window.size());
    auto *home = new navro::ui::Route([](QWidget *parent) { return new QWidget(parent); });
    (void)navigator->push(home, false);
    window.show();

    navro::TitleRoutes routes;
    std::vector<double> opened;
    std::vector<double> bare;
    std::vector<double> lists;
    std::vector<double> backdrops;
    // One warm-up round (first use of the network stack and the fonts) is not counted.
    for (int i = 0; i <= rounds; ++i) {
        const navro::ContentItem movie = movies.at(i);
        QPointer<navro::MovieDetailsScreen> screen;
        QElapsedTimer t;
        t.start();
        auto *route = navro::ui::WindowsPageRoute::create([&](QWidget *parent) -> QWidget * {
            screen = new navro::MovieDetailsScreen(api, nullptr, routes, movie, parent);
            return screen;
        });
        // Without the route transition (its own 300 ms), so the figure is the page's own work.
        (void)navigator->push(route, false);
        double listsAt = -1;
        double backdropAt = -1;
        const auto now = [&t] { return double(t.nsecsElapsed()) / 1e6; };
        const bool drawn = spinUntil(
            [&] {
                if (!screen)
                    return false;
                auto *hero = screen->findChild<navro::DetailsHero *>();
                const bool backdropDone = hero
                    && hero->backdrop()->state() != navro::ui::RoundedNetworkImage::State::Loading;
                if (listsAt < 0 && !screen->state().loading())
                    listsAt = now();
                if (backdropAt < 0 && backdropDone)
                    backdropAt = now();
                return hero && hero->isVisible() && backdropDone;
            },
            20000);
        if (!drawn) {
            std::printf("bench_details: movie %lld did not open\n", movie.id);
            return 1;
        }
        screen->grab();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (screen->findChild<navro::DetailsHero *>()->backdrop()->state()
            != navro::ui::RoundedNetworkImage::State::Loaded) {
            std::printf("bench_details: the backdrop of movie %lld failed\n", movie.id);
            return 1;
        }
        navigator->finishTransition();
        navigator->maybePop();
        navigator->finishTransition();
        spinUntil([&screen] { return !screen; }, 5000);
        const double baseline = bareShowAndPaint(window);
        if (i == 0)
            continue;
        opened.push_back(ms);
        lists.push_back(listsAt);
        backdrops.push_back(backdropAt);
        bare.push_back(baseline);
    }
    std::printf(
        "details: tap to hero with backdrop, median %.1f ms over %d movies (goal < 120 ms)\n",
        median(opened), rounds);
    std::printf("  of which: lists answered at %.1f ms, backdrop loaded at %.1f ms (medians)\n",
        median(lists), median(backdrops));
    std::printf("baseline: bare widget show and paint, median %.2f ms (same run)\n", median(bare));
    return 0;
}
