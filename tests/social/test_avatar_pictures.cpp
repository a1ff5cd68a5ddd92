// The avatar pictures as they are decoded: the four default WebP pictures the application
// carries, a person without an avatar shown with their default picture, and a WebP avatar served
// by the stand-in shown in the kit's avatar view.

#include "app/media/image_loader.h"
#include "app/social/avatar_images.h"
#include "app/ui/animation_driver.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/user_avatar.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QTest>

using namespace navro;

namespace {

bool screenshot(QWidget *w, const QString &name)
{
    const QString dir
        = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/social");
    QDir().mkpath(dir);
    return w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// How far apart two colours are, channel by channel (lossy pictures differ a little).
int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
        + std::abs(a.blue() - b.blue());
}

} // namespace

class TestAvatarPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void preloadedPictureIsTheDecodedOne();
    void defaultPicturesDecode_data();
    void defaultPicturesDecode();
    void servedWebpAvatarShows();
};

void TestAvatarPictures::initTestCase()
{
    installAvatarPictures();
}

// The start-up preload decodes a guest's picture on a worker thread and hands it to the first
// call that draws it: that picture is the one a later call decodes itself.
void TestAvatarPictures::preloadedPictureIsTheDecodedOne()
{
    const QString guest = QStringLiteral("Guest User");
    preloadDefaultAvatarPictures(guest);
    const QImage first = defaultAvatarImage(guest, QSize(36, 36)).toImage();
    const QImage second = defaultAvatarImage(guest, QSize(36, 36)).toImage();
    QVERIFY(!first.isNull());
    QCOMPARE(first, second);
    // Not the initials tile that stands in when a picture cannot be decoded.
    QCOMPARE_NE(first.pixelColor(18, 0),
        initialsAvatarTile(guest, QSize(36, 36)).toImage().pixelColor(18, 0));
}

void TestAvatarPictures::defaultPicturesDecode_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("violet, editor preset size") << 0 << "alice" << QSize(88, 88);
    QTest::newRow("teal, small avatar") << 1 << "bob" << QSize(26, 26);
    QTest::newRow("amber, wide box") << 2 << "carol" << QSize(120, 40);
    QTest::newRow("rose, tall box") << 3 << "" << QSize(30, 90);
}

void TestAvatarPictures::defaultPicturesDecode()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QImageReader reader(defaultAvatarAssets().at(position));
    QCOMPARE(reader.format(), QByteArray("webp"));
    const QImage asset = reader.read();
    QVERIFY2(!asset.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(asset.width(), asset.height());

    // The person's default picture is the asset, covering the box: its corner has the asset's
    // background, not the initials tile's colour.
    const QPixmap picture = defaultAvatarImage(name, size, position);
    QCOMPARE(picture.size(), size);
    const QColor corner = picture.toImage().pixelColor(size.width() / 2, 0);
    const QColor assetTop = asset.pixelColor(asset.width() / 2,
        asset.height() / 2
            - asset.height() * size.height() / qMax(size.width(), size.height()) / 2);
    const QColor tile = initialsAvatarTile(name, size).toImage().pixelColor(0, 0);
    QVERIFY2(colourDistance(corner, assetTop) < 40,
        qPrintable(corner.name() + QStringLiteral(" vs ") + assetTop.name()));
    QVERIFY(colourDistance(corner, tile) > 40);
}

void TestAvatarPictures::servedWebpAvatarShows()
{
    test::standIn();
    const std::optional<QString> url = resolveAvatarUrl(QStringLiteral("avatar_webp.webp"));
    QVERIFY(url);
    const auto loaded
        = test::runTask(ui::ImageLoader::instance().load(QUrl(*url), QSize(64, 64), false),
            std::chrono::seconds(15));
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.value->size(), QSize(64, 64));

    // In the avatar view: the served picture, four people with default pictures, a fallback.
    QWidget row;
    row.setStyleSheet(QStringLiteral("background: #0A0A0D;"));
    auto *layout = new QHBoxLayout(&row);
    ui::UserAvatar::Options served;
    served.avatar = QStringLiteral("avatar_webp.webp");
    served.seed = 9;
    served.name = QStringLiteral("Webp");
    served.size = 64;
    auto *servedView = new ui::UserAvatar(served, &row);
    layout->addWidget(servedView);
    for (int seed = 0; seed < 4; ++seed) {
        ui::UserAvatar::Options person;
        person.seed = seed;
        person.name = QStringLiteral("Person");
        person.size = 64;
        layout->addWidget(new ui::UserAvatar(person, &row));
    }
    auto *tile = new QLabel(&row);
    tile->setPixmap(initialsAvatarTile(QStringLiteral("zoe"), QSize(64, 64)));
    layout->addWidget(tile);
    row.resize(460, 90);
    row.show();
    QVERIFY(servedView->networkImage());
    QTRY_COMPARE_WITH_TIMEOUT(
        servedView->networkImage()->state(), ui::RoundedNetworkImage::State::Loaded, 15000);
    // The picture has faded in.
    QTRY_VERIFY(ui::AnimationDriver::instance().isIdle());
    QVERIFY(screenshot(&row, QStringLiteral("avatar_pictures")));
}

QTEST_MAIN(TestAvatarPictures)
#include "test_avatar_pictures.moc"
