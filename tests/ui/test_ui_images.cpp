#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/core/net/http_exchange.h"
#include "app/media/image_loader.h"
#include "app/media/media_url.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/online_status_dot.h"
#include "app/ui/resolved_image.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/shared_pixmaps.h"
#include "app/ui/spring_card.h"
#include "app/ui/style.h"
#include "app/ui/user_avatar.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_images.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace navro::ui;

namespace {

using navro::test::pngBytes;

// Runs the event loop while polling, which lets loads make progress, and gives up after 10
// seconds. It returns false on timeout, so callers wrap it in QVERIFY. A widget that settles in a
// different state costs the full wait.
bool waitForState(RoundedNetworkImage &image, RoundedNetworkImage::State state)
{
    return QTest::qWaitFor([&] { return image.state() == state; }, 10000);
}

// The same string serves as the widget's address and as the key for disk store lookups. A new test
// that counts requests needs a number no other test loads.
QString posterUrl(int n)
{
    return QStringLiteral("https://api.navro.test/public/upload/poster/poster_%1.jpg").arg(n);
}

// The kinds of widget that show one picture, each with the network picture inside it (none for
// an avatar without a picture of its own).
enum class PictureWidget { NetworkPicture, ResolvedImage, Avatar, DefaultAvatar, PosterCard };

// The widget belongs to the parent passed in, and the second pointer refers to a part of the
// first, so neither is to be deleted by the caller. For a plain network picture both pointers are
// the same object.
std::pair<QWidget *, RoundedNetworkImage *> makePictureWidget(
    PictureWidget kind, const QString &url, QWidget *parent)
{
    switch (kind) {
    case PictureWidget::NetworkPicture: {
        RoundedNetworkImage::Options o;
        o.width = 120.0;
        o.height = 180.0;
        o.radius = 8;
        auto *image = new RoundedNetworkImage(url, o, parent);
        return {image, image};
    }
    case PictureWidget::ResolvedImage: {
        ResolvedImage::Options o;
        o.width = 160.0;
        o.height = 90.0;
        o.radius = 8;
        auto *image = new ResolvedImage(url, o, parent);
        return {image, image->image()};
    }
    case PictureWidget::Avatar:
    case PictureWidget::DefaultAvatar: {
        // Both avatar kinds share this branch. The default one leaves the avatar option unset and
        // ignores the url; name, seed and size are the same for each avatar, so a group of default
        // avatars can share one tile.
        UserAvatar::Options o;
        if (kind == PictureWidget::Avatar)
            o.avatar = url;
        o.name = QStringLiteral("Ada");
        o.seed = 7;
        o.size = 38;
        auto *avatar = new UserAvatar(o, parent);
        return {avatar, avatar->networkImage()};
    }
    case PictureWidget::PosterCard: {
        SpringCard::Options o;
        o.width = 150.0;
        o.imageUrl = url;
        o.title = QStringLiteral("A title");
        o.imageCacheWidth = 300;
        o.imageCacheHeight = 450;
        auto *card = new SpringCard(o, parent);
        return {card, card->image()};
    }
    }
    // Reached only for a value outside the enum, for example a wrong integer cast from a data row.
    return {nullptr, nullptr};
}

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order they are declared. A slot
// with a matching _data slot runs once per row, so a test sees whatever earlier rows and tests
// left in the shared caches.
class UiImagesTest : public QObject
{
    Q_OBJECT
private:
    // Holds the preferences file and the shared disk store. It is declared before the registry, so
    // it is destroyed after it and the directory is still there while the registry goes away.
    QTemporaryDir m_dir;
    // Installed process-wide by pointer, so it has to live as long as the tests that read
    // preferences through it.
    navro::platform::PluginRegistry m_registry;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_registry.setPreferences(
            navro::platform::Preferences::open(m_dir.filePath("preferences.json")));
        navro::platform::setRegistry(&m_registry);
        navro::test::standIn();
        navro::cache::ImageDiskStore::setInstance(
            std::make_unique<navro::cache::ImageDiskStore>(m_dir.filePath("support")));
        auto &memory = navro::cache::ImageMemoryCache::instance();
        // Both limits apply together. At 4 bytes per pixel a 300 x 450 picture takes 540,000
        // bytes, so the byte limit is reached after 233 of them, before the count of 300.
        memory.setMaximumCount(300);
        memory.setMaximumBytes(125829120);
    }

    void resolveMediaUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // "-" = no URL
        const QString root = "https://root.example";
        QTest::newRow("bare people file") << "face.jpg"
                                          << "people" << root + "/public/upload/people/face.jpg";
        // Only the file name survives from the path, so "a/b/me.png" becomes "me.png", and the
        // kind is matched after trimming and without regard to case.
        QTest::newRow("avatar path, any case")
            << "a/b/me.png"
            << "  Avatar " << root + "/public/upload/avatar/me.png";
        QTest::newRow("absolute stays") << "https://cdn.example/x.jpg"
                                        << "people"
                                        << "https://cdn.example/x.jpg";
        // This kind gets no root in front, even though the path is relative.
        QTest::newRow("post passes unchanged") << "uploads/p/1.jpg"
                                               << "post"
                                               << "uploads/p/1.jpg";
        // The literal words "null" and "undefined" count as no picture, just as an empty path
        // does.
        QTest::newRow("null") << "null"
                              << "avatar"
                              << "-";
        QTest::newRow("undefined") << "undefined"
                                   << "people"
                                   << "-";
        QTest::newRow("empty") << ""
                               << "people"
                               << "-";
    }
    void resolveMediaUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const auto url = navro::ui::resolveMediaUrl(path, kind, "https://root.example");
        // A missing URL is turned into "-", so one comparison covers both the rows with an address
        // and those without.
        QCOMPARE(url.value_or("-"), expected);
    }

    void decodeSizes()
    {
        // The box is doubled and then held within bounds: 300 x 450 gives 600 x 900, while 20
        // would give 40 and is raised to 64. An infinite width gives 800, as a missing one does,
        // and a height of 9000 stops at 1200 instead of reaching 18,000.
        QCOMPARE(ResolvedImage::decodeSizeFor(300.0, 450.0), QSize(600, 900));
        QCOMPARE(ResolvedImage::decodeSizeFor(20.0, 20.0), QSize(64, 64));
        QCOMPARE(ResolvedImage::decodeSizeFor(std::nullopt, std::nullopt).width(), 800);
        QCOMPARE(ResolvedImage::decodeSizeFor(std::numeric_limits<double>::infinity(), 9000.0),
            QSize(800, 1200));
        RoundedNetworkImage::Options o;
        o.width = 200.0;
        // This widget multiplies by 1.5 instead: a width of 200 gives 300, and the missing height
        // follows at 2:3 as 450. With nothing set the result is 450 x 675, again 2:3.
        QCOMPARE(RoundedNetworkImage::decodeSizeFor(o), QSize(300, 450));
        QCOMPARE(RoundedNetworkImage::decodeSizeFor({}), QSize(450, 675));
        // Explicit cache sizes win over the derived ones; the width of 200 is still set here and
        // no longer matters.
        o.cacheWidth = 280;
        o.cacheHeight = 160;
        QCOMPARE(RoundedNetworkImage::decodeSizeFor(o), QSize(280, 160));

        // Decoding covers the requested box, keeps the aspect and never upscales.
        QCOMPARE(
            ImageLoader::decode(pngBytes(1000, 1500), QSize(300, 450)).size(), QSize(300, 450));
        // Covering takes the larger of the two scales. For 1000 x 1000 into 600 x 900 these are
        // 0.6 and 0.9, so the result is 900 x 900 and overhangs the box in width.
        QCOMPARE(
            ImageLoader::decode(pngBytes(1000, 1000), QSize(600, 900)).size(), QSize(900, 900));
        QCOMPARE(ImageLoader::decode(pngBytes(100, 150), QSize(300, 450)).size(), QSize(100, 150));
        // A zero height leaves that side free: 800 to 200 is a quarter, so 400 becomes 100.
        QCOMPARE(ImageLoader::decode(pngBytes(800, 400), QSize(200, 0)).size(), QSize(200, 100));
    }

    // The disk store keeps pictures up to 1500 x 1000: larger ones are stored scaled to fit.
    void diskCacheLimit_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("unchanged");
        // The limits are inclusive, so a picture of exactly 1500 x 1000 is left alone.
        QTest::newRow("fits") << QSize(1500, 1000) << QSize(1500, 1000) << true;
        // Fitting takes the smaller scale: min(1500/3000, 1000/1000) is 0.5, giving 1500 x 500.
        // The last row has 0.375 and 0.25, so 4000 x 4000 becomes 1000 x 1000.
        QTest::newRow("too wide") << QSize(3000, 1000) << QSize(1500, 500) << false;
        QTest::newRow("too tall") << QSize(800, 2000) << QSize(400, 1000) << false;
        QTest::newRow("both") << QSize(4000, 4000) << QSize(1000, 1000) << false;
    }
    void diskCacheLimit()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, stored);
        QFETCH(bool, unchanged);
        const QByteArray bytes = pngBytes(source.width(), source.height());
        const QByteArray written = ImageLoader::diskBytes(bytes);
        // A picture within the limits must come back byte for byte, not encoded anew at the same
        // size.
        QCOMPARE(written == bytes, unchanged);
        QCOMPARE(QImage::fromData(written).size(), stored);
        // Undecodable bytes give a null image rather than an exception, so callers have to test
        // for null.
        QVERIFY(ImageLoader::decode("not an image", QSize(10, 10)).isNull());
    }

    void memoryCacheBounds()
    {
        // A cache of its own, so the small limits leave the shared instance alone.
        navro::cache::ImageMemoryCache cache;
        cache.setMaximumCount(3);
        // Room for four small images of 40,000 bytes each, 160,000 in all. The five inserts
        // therefore meet the count limit of 3 first, and the oldest key is dropped.
        cache.setMaximumBytes(qint64(4) * 100 * 100 * 4);
        QImage small(100, 100, QImage::Format_RGB32);
        for (int i = 0; i < 5; ++i)
            cache.insert(QString::number(i), small);
        QCOMPARE(cache.count(), 3);
        QVERIFY(!cache.contains("0"));
        QImage big(150, 150, QImage::Format_RGB32); // 90,000 bytes
        // Three small images and this one make 210,000 bytes. Dropping a single small one leaves
        // 170,000, still over the limit, so at least two have to go, and the new image itself must
        // stay.
        cache.insert("big", big);
        QVERIFY(cache.totalBytes() <= cache.maximumBytes());
        QVERIFY(cache.contains("big"));
    }

    // Follows one picture through three sources: network, memory, then disk. The wait for the disk
    // copy is essential, because without it the third widget could start before the file exists
    // and cause a second request.
    void loadsFromTheStandInThenFromCaches()
    {
        auto &loader = ImageLoader::instance();
        navro::cache::ImageMemoryCache::instance().clear();
        RoundedNetworkImage::Options o;
        o.width = 150.0;
        o.height = 225.0;
        o.radius = 8;
        const int before = loader.networkRequests();
        {
            RoundedNetworkImage image(posterUrl(1), o);
            // The result arrives through the event loop, so a new widget is still loading right
            // after construction.
            QVERIFY(image.state() == RoundedNetworkImage::State::Loading);
            QVERIFY(waitForState(image, RoundedNetworkImage::State::Loaded));
            QCOMPARE(loader.networkRequests(), before + 1);
            // The disk copy follows the picture (it is written after the picture is handed back).
            QTRY_VERIFY(navro::cache::ImageDiskStore::instance()->lookup(posterUrl(1)).has_value());

            RoundedNetworkImage again(posterUrl(1), o);
            QVERIFY(waitForState(again, RoundedNetworkImage::State::Loaded));
            QCOMPARE(loader.networkRequests(), before + 1); // memory
        }

        // Once no widget holds the picture and the memory cache has let it go: the disk store.
        navro::cache::ImageMemoryCache::instance().clear();
        // Read after the clear and just before the third widget, so the difference of one belongs
        // to that widget alone.
        const int diskBefore = loader.diskHits();
        RoundedNetworkImage third(posterUrl(1), o);
        QVERIFY(waitForState(third, RoundedNetworkImage::State::Loaded));
        QCOMPARE(loader.networkRequests(), before + 1);
        QCOMPARE(loader.diskHits(), diskBefore + 1);
    }

    void concurrentLoadsShareOneRequest()
    {
        auto &loader = ImageLoader::instance();
        const int before = loader.networkRequests();
        RoundedNetworkImage::Options o;
        o.width = 100.0;
        o.height = 150.0;
        RoundedNetworkImage a(posterUrl(7), o);
        // Created before the event loop gets a chance to finish the first load. Waiting for the
        // first widget in between would test the memory cache instead of the sharing of a running
        // request.
        RoundedNetworkImage b(posterUrl(7), o);
        QVERIFY(waitForState(a, RoundedNetworkImage::State::Loaded));
        QVERIFY(waitForState(b, RoundedNetworkImage::State::Loaded));
        QCOMPARE(loader.networkRequests(), before + 1);
    }

    // Many cards showing one picture at the same moment: one request, and every card gets it.
    void manyLoadsOfOnePictureAllLoad_data()
    {
        QTest::addColumn<bool>("throughCards");
        QTest::addColumn<int>("poster");
        // Each row has its own poster, because clearing the memory cache leaves the first row's
        // picture in the disk store, where the second row would find it without a request.
        QTest::newRow("50 cards") << true << 31;
        QTest::newRow("50 loads") << false << 32;
    }
    void manyLoadsOfOnePictureAllLoad()
    {
        QFETCH(bool, throughCards);
        QFETCH(int, poster);
        constexpr int count = 50;
        auto &loader = ImageLoader::instance();
        navro::cache::ImageMemoryCache::instance().clear();
        const int before = loader.networkRequests();
        int loaded = 0;
        // Collects the error texts of all failed loads, so a failing run reports the causes and
        // not just a wrong count.
        QStringList failures;
        std::vector<std::unique_ptr<RoundedNetworkImage>> cards;
        std::vector<QCoro::Task<void>> loads;
        if (throughCards) {
            RoundedNetworkImage::Options o;
            o.width = 150.0;
            o.height = 225.0;
            for (int i = 0; i < count; ++i)
                cards.push_back(std::make_unique<RoundedNetworkImage>(posterUrl(poster), o));
            // Waits until no card is loading rather than until all are loaded. A failed card then
            // ends the wait and its error gets reported, instead of being lost in a timeout.
            QTRY_VERIFY_WITH_TIMEOUT(std::none_of(cards.begin(), cards.end(),
                                         [](const auto &card) {
                                             return card->state()
                                                 == RoundedNetworkImage::State::Loading;
                                         }),
                20000);
            for (const auto &card : cards) {
                if (card->state() == RoundedNetworkImage::State::Loaded)
                    ++loaded;
                else
                    failures << card->lastError();
            }
        } else {
            for (int i = 0; i < count; ++i) {
                // A load that ends without an error but with a null image counts as a failure too.
                auto onImage = [&loaded, &failures](const QImage &image) {
                    if (image.isNull())
                        failures << QStringLiteral("null image");
                    else
                        ++loaded;
                };
                auto onError = [&failures](const std::exception &e) {
                    failures << QString::fromUtf8(e.what());
                };
                auto load = loader.load(QUrl(posterUrl(poster)), QSize(150, 225), false);
                loads.push_back(std::move(load).then(onImage, onError));
            }
            // Each load adds to exactly one of the two tallies, so their sum reaches 50 whether
            // loads succeed or fail.
            QTRY_COMPARE_WITH_TIMEOUT(loaded + int(failures.size()), count, 20000);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QCOMPARE(loaded, count);
        QCOMPARE(loader.networkRequests(), before + 1);
    }

    // A picture larger than the image limit fails with the limit's error instead of being read
    // whole.
    void oversizedPictureFails()
    {
        const QString path = QStringLiteral("/public/upload/poster/huge.jpg");
        // One character over the limit is the smallest answer that must be refused.
        navro::test::standIn().setRawAnswer(path, 200,
            QString(qsizetype(navro::net::imageAnswerLimit + 1), QLatin1Char('x')),
            QStringLiteral("image/jpeg"));
        RoundedNetworkImage image(QStringLiteral("https://api.navro.test") + path, {});
        QVERIFY(waitForState(image, RoundedNetworkImage::State::Failed));
        // The text matters as well as the state: a body of "x" characters is no picture, so
        // decoding would fail too, and only the message shows that the size limit stopped it.
        QVERIFY2(image.lastError().contains(QStringLiteral("Answer too large: more than 25 MB")),
            qPrintable(image.lastError()));
        navro::test::standIn().clearFaults();
    }

    void badUrlsShowTheBrokenImageBox_data()
    {
        QTest::addColumn<QString>("url");
        // Says whether the address is expected to reach the network. An empty, "null" or relative
        // address has to fail before any request is made.
        QTest::addColumn<bool>("requested");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("null") << QStringLiteral("null") << false;
        QTest::newRow("missing") << QStringLiteral(
            "https://api.navro.test/public/upload/poster/none.jpg")
                                 << true;
        QTest::newRow("not an image")
            << QStringLiteral("https://api.navro.test/api/content/featured") << true;
        // The path names a poster that other tests load, yet without a host it is not completed
        // with the server's address.
        QTest::newRow("relative") << QStringLiteral("public/upload/poster/poster_1.jpg") << false;
    }
    void badUrlsShowTheBrokenImageBox()
    {
        QFETCH(QString, url);
        QFETCH(bool, requested);
        const int before = ImageLoader::instance().networkRequests();
        RoundedNetworkImage image(url, {});
        QVERIFY(waitForState(image, RoundedNetworkImage::State::Failed));
        QCOMPARE(ImageLoader::instance().networkRequests(), before + (requested ? 1 : 0));
    }

    void resolvedImageFallbacks()
    {
        ResolvedImage::Options o;
        o.width = 100.0;
        o.height = 50.0;
        o.kind = "people";
        ResolvedImage none("null", o);
        QVERIFY(QTest::qWaitFor([&] { return none.isShowingFallback(); }, 2000));
        QVERIFY(!none.resolvedUrl());
        // The match is case sensitive: the upper-case code counts as a database error and its
        // lower-case form does not.
        QVERIFY(ResolvedImage::isCacheDatabaseErrorText("SqfliteException(SQLITE_READONLY)"));
        QVERIFY(ResolvedImage::isCacheDatabaseErrorText("code 1032"));
        QVERIFY(!ResolvedImage::isCacheDatabaseErrorText("sqlite_readonly"));
    }

    void diskStorePrunesAndReportsDatabaseErrors()
    {
        QTemporaryDir dir;
        {
            // Room for two entries. The scope closes this store before the same directory is
            // opened again below.
            navro::cache::ImageDiskStore store(dir.path(), 2);
            QVERIFY(store.isOpen());
            qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Time comes from this variable, moved on by 1 ms after each record, so the three
            // entries have distinct times and the oldest is certain even when the loop runs within
            // one real millisecond.
            store.setClock([&now] { return now; });
            QCOMPARE(QFileInfo(store.databasePath()).fileName(),
                QStringLiteral("libCachedImageData.db"));
            for (int i = 0; i < 3; ++i) {
                const QString url = QStringLiteral("https://x.example/%1.jpg").arg(i);
                // The file is written first and then recorded with its length, 5 for "bytes".
                // Recording the third entry exceeds the limit of two, which removes the entry for
                // 0.jpg.
                QFile f(store.filePathFor(url));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("bytes");
                f.close();
                store.record(url, 5, QDateTime());
                ++now;
            }
            QCOMPARE(store.count(), 2);
            QVERIFY(!store.lookup("https://x.example/0.jpg"));
            QVERIFY(store.lookup("https://x.example/2.jpg"));
        }
        {
            // The index outlives the store object (the next start finds what was recorded).
            navro::cache::ImageDiskStore reopened(dir.path(), 2);
            QCOMPARE(reopened.count(), 2);
            QVERIFY(reopened.lookup("https://x.example/2.jpg"));
        }
        // A broken database asks for the repair of the next start; the store then acts empty.
        QVERIFY(!m_registry.preferences().getBool("cache_db_needs_repair").value_or(false));
        QTemporaryDir brokenDir;
        {
            // Puts 4096 bytes that are no database where the store expects its index. The scope
            // flushes and closes the file before the store opens it.
            QFile garbage(brokenDir.filePath("libCachedImageData.db"));
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, 'x'));
        }
        navro::cache::ImageDiskStore broken(brokenDir.path(), 2);
        // Recording into the broken store must not throw. The repair flag was checked to be unset
        // just before, so finding it set afterwards ties it to this store.
        broken.record("https://x.example/9.jpg", 5, QDateTime());
        QVERIFY(m_registry.preferences().getBool("cache_db_needs_repair").value_or(false));
        QVERIFY(!broken.isOpen());
        QVERIFY(!broken.lookup("https://x.example/9.jpg"));
    }

    // Widgets showing one picture at one size hold one decoded image and one rendering between
    // them, however many they are; the rendering goes when the last of them goes.
    void widgetsOfOnePictureShareOneRendering_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("poster");
        QTest::addColumn<int>("shared"); // pictures the widgets hold between them
        QTest::newRow("network pictures") << int(PictureWidget::NetworkPicture) << 51 << 1;
        QTest::newRow("resolved images") << int(PictureWidget::ResolvedImage) << 52 << 1;
        QTest::newRow("avatars") << int(PictureWidget::Avatar) << 53 << 1;
        // Poster 0 stands for no address. These avatars have no network picture, so the one shared
        // picture is their tile.
        QTest::newRow("default avatars") << int(PictureWidget::DefaultAvatar) << 0 << 1;
        // The rendering of the poster and the card's shadow.
        QTest::newRow("poster cards") << int(PictureWidget::PosterCard) << 54 << 2;
    }
    // Builds 24 equal widgets, lets them load, draws them all once and counts what they share. The
    // counters are read before the widgets exist and again after their parent has destroyed them,
    // which also checks that nothing is kept.
    void widgetsOfOnePictureShareOneRendering()
    {
        QFETCH(int, kind);
        QFETCH(int, poster);
        QFETCH(int, shared);
        constexpr int count = 24;
        auto &loader = ImageLoader::instance();
        const int pixmapsBefore = SharedPixmaps::count();
        const int decodedBefore = loader.sharedImageCount();
        const int requestsBefore = loader.networkRequests();
        const QString url = poster > 0 ? posterUrl(poster) : QString();
        {
            QWidget parent;
            parent.resize(1200, 1200);
            std::vector<RoundedNetworkImage *> images;
            for (int i = 0; i < count; ++i) {
                const auto [widget, image] = makePictureWidget(PictureWidget(kind), url, &parent);
                // Six columns and four rows: widget 7 lands at (190, 300) and the last at (950,
                // 900), so all start inside the 1200 x 1200 parent and take part in the grab.
                widget->move((i % 6) * 190, (i / 6) * 300);
                if (image)
                    images.push_back(image);
            }
            // With default avatars the list is empty, so this holds at once.
            QTRY_VERIFY_WITH_TIMEOUT(std::none_of(images.begin(), images.end(),
                                         [](auto *image) {
                                             return image->state()
                                                 == RoundedNetworkImage::State::Loading;
                                         }),
                10000);
            // Shown once loaded, so no placeholder is ever drawn.
            parent.show();
            // Grabbing makes the widgets paint, and painting is what creates the renderings
            // examined next.
            const QImage shot = parent.grab().toImage();
            QVERIFY(!shot.isNull());

            QSet<qint64> renderings;
            for (auto *image : images) {
                QCOMPARE(image->state(), RoundedNetworkImage::State::Loaded);
                QVERIFY(!image->rendering().isNull());
                // Copies of a pixmap that share their data have the same cache key, so a set with
                // one element proves that the widgets hold one rendering and not equal copies.
                renderings.insert(image->rendering().cacheKey());
            }
            if (!images.empty()) {
                QCOMPARE(renderings.size(), 1);
                QCOMPARE(loader.networkRequests(), requestsBefore + 1);
                // One decoded image, in the memory cache; the widgets let theirs go once drawn.
                QVERIFY(navro::cache::ImageMemoryCache::instance().contains(
                    ImageLoader::memoryKey(QUrl(url), images.front()->decodeSize())));
                QCOMPARE(loader.sharedImageCount(), decodedBefore);
            }
            QCOMPARE(SharedPixmaps::count(), pixmapsBefore + shared);
        }
        QCOMPARE(SharedPixmaps::count(), pixmapsBefore);
    }

    // While anyone holds a decoded image, every load of that picture and size gets that same
    // image, even after the memory cache let it go; it goes with its last holder.
    void decodedImageSharedWhileHeld()
    {
        auto &loader = ImageLoader::instance();
        auto &memory = navro::cache::ImageMemoryCache::instance();
        const QUrl url(posterUrl(61));
        const QSize size(120, 180);
        const int heldBefore = loader.sharedImageCount();
        // Holding this pointer is what keeps the decoded image registered with the loader; the
        // counts below rise and fall with it.
        ImageLoader::SharedImage first = navro::test::runTask(loader.loadShared(url, size)).get();
        QVERIFY(first && !first->isNull());
        QCOMPARE(loader.sharedImageCount(), heldBefore + 1);
        QCOMPARE(loader.sharedImageBytes() >= first->sizeInBytes(), true);

        // Leaves the pointer above as the holder, so the next loads can only be answered from it.
        // The request and disk hit counters must stay still to prove that.
        memory.clear();
        const int requests = loader.networkRequests();
        const int diskHits = loader.diskHits();
        ImageLoader::SharedImage again = navro::test::runTask(loader.loadShared(url, size)).get();
        QCOMPARE(again.get(), first.get());
        const QImage plain = navro::test::runTask(loader.load(url, size)).get();
        // A plain load returns a QImage by value, but the equal key shows it shares the same
        // pixels. This copy does not count as a holder: the count drops at the end while it still
        // exists.
        QCOMPARE(plain.cacheKey(), first->cacheKey());
        QCOMPARE(loader.networkRequests(), requests);
        QCOMPARE(loader.diskHits(), diskHits);

        // Two pointers were one image in the count, so it stays the same until the second one
        // goes.
        first.reset();
        QCOMPARE(loader.sharedImageCount(), heldBefore + 1);
        again.reset();
        QCOMPARE(loader.sharedImageCount(), heldBefore);
    }

    // A drawn picture whose widget changes size is drawn again at the new size from the picture
    // asked for again (here from the disk store), showing the earlier drawing meanwhile, never the
    // placeholder.
    void resizedPictureIsDrawnAgain()
    {
        auto &loader = ImageLoader::instance();
        const int heldBefore = loader.sharedImageCount();
        const QString url = posterUrl(62);
        RoundedNetworkImage::Options o;
        o.radius = 8;
        // A fixed decode size of 300 x 450 means the picture asked for after the resize is the
        // same one, and it has the 2:3 shape of both widget sizes.
        o.cacheWidth = 300;
        o.cacheHeight = 450;
        QWidget parent;
        parent.resize(400, 400);
        auto *image = new RoundedNetworkImage(url, o, &parent);
        image->setGeometry(0, 0, 100, 150);
        parent.show();
        QVERIFY(waitForState(*image, RoundedNetworkImage::State::Loaded));
        // The reload further down has to come from the disk store, so its copy must be written
        // before the memory cache is cleared.
        QTRY_VERIFY(navro::cache::ImageDiskStore::instance()->lookup(url).has_value());
        parent.grab();
        QCOMPARE(image->rendering().deviceIndependentSize(), QSizeF(100, 150));
        // Drawn on arrival (the widget was shown), so its decoded image is let go already.
        const int held = loader.sharedImageCount();
        QCOMPARE(held, heldBefore);

        navro::cache::ImageMemoryCache::instance().clear();
        const int diskHits = loader.diskHits();
        image->resize(200, 300);
        // Taken straight after the resize with no wait in between, to catch what the widget shows
        // before the new picture arrives.
        const QImage meanwhile = image->grab().toImage();
        // Samples the centre, away from the rounded corners, and asks for an opaque colour other
        // than the placeholder's.
        const auto isPicture = [](const QImage &shot) {
            const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
            return centre.alpha() == 255 && centre != style::imagePlaceholder;
        };
        QVERIFY(isPicture(meanwhile));
        // Each poll grabs first, because the new rendering is made while painting, and then reads
        // its size. The inner parentheses keep the comma from splitting the macro's arguments.
        QTRY_COMPARE((image->grab(), image->rendering().deviceIndependentSize()), QSizeF(200, 300));
        QCOMPARE(loader.diskHits(), diskHits + 1);
        QVERIFY(isPicture(image->rendering().toImage()));
        QVERIFY(isPicture(image->grab().toImage()));
        QCOMPARE(loader.sharedImageCount(), held);
    }

    void avatarAndDot()
    {
        UserAvatar::Options o;
        o.avatar = QStringLiteral("default.png");
        o.name = "  zed ";
        o.size = 40;
        o.online = true;
        o.showStatus = true;
        UserAvatar avatar(o);
        QVERIFY(!avatar.imageUrl()); // the built-in resolver keeps only absolute addresses
        QVERIFY(avatar.statusDot());
        // The dot is 0.28 of the avatar's size, 40 x 0.28 = 11.2, with a ceiling of 14: an avatar
        // of 100 would otherwise get 28.
        QCOMPARE(avatar.statusDot()->dotSize(), 11.2);
        // QRect::right() is the last column inside the rectangle. The avatar covers columns 0 to
        // 39, so the dot reaches one pixel past its edge.
        QCOMPARE(avatar.statusDot()->geometry().right(), 40);
        QCOMPARE(OnlineStatusDot::sizeForAvatar(100), 14.0);
        // The ring is a fifth of the dot: 8 x 0.2 = 1.6.
        QCOMPARE(OnlineStatusDot(false, 8).ringWidth(), 1.6);

        o.avatar = posterUrl(2);
        // The online option is still set from above, so this shows that the dot depends on the
        // status option.
        o.showStatus = false;
        UserAvatar remote(o);
        QCOMPARE(remote.imageUrl().value_or(""), posterUrl(2));
        QVERIFY(!remote.statusDot());
        // An empty name still yields a tile, while an empty size yields a null one.
        QVERIFY(!UserAvatar::initialsTile("", QSize(10, 10)).isNull());
        QVERIFY(UserAvatar::initialsTile("x", QSize(0, 0)).isNull());
    }
};

// Creates the QApplication that widgets need. The moc output is included after the class because
// the class is defined in this source file and not in a header.
QTEST_MAIN(UiImagesTest)
#include "test_ui_images.moc"
