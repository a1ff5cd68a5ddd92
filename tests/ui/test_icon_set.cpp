// The kit's icon set: every icon the screens ask for by name is shipped inside the application,
// drawn in the asked colour at the asked size and pixel ratio, kept per size, colour and ratio,
// and a name it does not know shows as a visible mark instead of a blank.

#include "app/ui/icon_set.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using navro::ui::IconSet;

namespace {

// What a picture shows, measured so that the tests need no reference images. A blank picture keeps
// the defaults: no pixels and a null box.
struct Ink
{
    int pixels = 0; // pixels with any alpha
    int offColour = 0; // of those, pixels whose colour (unpremultiplied) is not the asked one
    QRect box; // bounding box of the inked pixels
};

// Scans every pixel and skips the fully transparent ones. Only the red, green and blue of the
// asked colour are compared; its alpha plays no part, so a test that cares about opacity has to
// measure it separately.
Ink inkOf(const QImage &source, const QColor &colour)
{
    // ARGB32 stores colours unpremultiplied, and its lines can be read as QRgb. In a premultiplied
    // picture, white at half opacity is stored as about 128 per channel and would look grey here;
    // the conversion brings it back to about 255.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            if (qAlpha(px) == 0)
                continue;
            // Faint edge pixels count as ink and widen the box too, so the box can reach a pixel
            // beyond the solid shape. Joining a rectangle to the initial null box gives that
            // rectangle, so the first pixel needs no special case.
            ++ink.pixels;
            ink.box |= QRect(x, y, 1, 1);
            // Faint edge pixels lose precision when unpremultiplied; judge the solid ones.
            if (qAlpha(px) > 128
                && (qAbs(qRed(px) - colour.red()) > 3 || qAbs(qGreen(px) - colour.green()) > 3
                    || qAbs(qBlue(px) - colour.blue()) > 3))
                ++ink.offColour;
        }
    }
    // The colour check above allows 3 steps per channel because unpremultiplying magnifies
    // rounding: at alpha 129 one stored step becomes about 255 / 129, or 2 steps.
    return ink;
}

} // namespace

// Most slots come in pairs: QtTest calls the one ending in _data first, then runs its partner once
// for each row. The tests use only the static functions of IconSet, so pictures kept by one test
// may still be there in the next.
class TestIconSet : public QObject
{
    Q_OBJECT

private slots:
    void everyNameInUseIsShipped_data();
    void everyNameInUseIsShipped();
    void drawsInTheAskedColourSizeAndRatio_data();
    void drawsInTheAskedColourSizeAndRatio();
    void keepsOnePicturePerSizeColourAndRatio();
    void unknownNameIsVisible_data();
    void unknownNameIsVisible();
    void paintsIntoTheCentredSquareAtThePainterRatio();
};

// The names the application's screens ask for.
void TestIconSet::everyNameInUseIsShipped_data()
{
    // The row label repeats the icon name, so a failure report says which icon is at fault. The
    // list is kept by hand: an icon that a screen starts to use is covered only once it has a row
    // here.
    QTest::addColumn<QString>("name");
    QTest::newRow("123") << QStringLiteral("123");
    QTest::newRow("add") << QStringLiteral("add");
    QTest::newRow("add_to_queue") << QStringLiteral("add_to_queue");
    QTest::newRow("admin_panel_settings") << QStringLiteral("admin_panel_settings");
    QTest::newRow("alternate_email") << QStringLiteral("alternate_email");
    QTest::newRow("archive") << QStringLiteral("archive");
    QTest::newRow("arrow_back") << QStringLiteral("arrow_back");
    QTest::newRow("arrow_back_ios_new") << QStringLiteral("arrow_back_ios_new");
    QTest::newRow("arrow_downward") << QStringLiteral("arrow_downward");
    QTest::newRow("arrow_forward") << QStringLiteral("arrow_forward");
    QTest::newRow("arrow_outward") << QStringLiteral("arrow_outward");
    QTest::newRow("arrow_upward") << QStringLiteral("arrow_upward");
    QTest::newRow("article") << QStringLiteral("article");
    QTest::newRow("assignment") << QStringLiteral("assignment");
    QTest::newRow("bolt") << QStringLiteral("bolt");
    QTest::newRow("bookmark") << QStringLiteral("bookmark");
    QTest::newRow("bookmark_border") << QStringLiteral("bookmark_border");
    QTest::newRow("broken_image") << QStringLiteral("broken_image");
    QTest::newRow("bug_report") << QStringLiteral("bug_report");
    QTest::newRow("calendar_today") << QStringLiteral("calendar_today");
    QTest::newRow("cancel") << QStringLiteral("cancel");
    QTest::newRow("chat_bubble") << QStringLiteral("chat_bubble");
    QTest::newRow("chat_bubble_outline") << QStringLiteral("chat_bubble_outline");
    QTest::newRow("check") << QStringLiteral("check");
    QTest::newRow("check_circle") << QStringLiteral("check_circle");
    QTest::newRow("check_circle_outline") << QStringLiteral("check_circle_outline");
    QTest::newRow("chevron_left") << QStringLiteral("chevron_left");
    QTest::newRow("chevron_right") << QStringLiteral("chevron_right");
    QTest::newRow("close") << QStringLiteral("close");
    QTest::newRow("cloud_off") << QStringLiteral("cloud_off");
    QTest::newRow("collections_bookmark") << QStringLiteral("collections_bookmark");
    QTest::newRow("content_copy") << QStringLiteral("content_copy");
    QTest::newRow("crop_square") << QStringLiteral("crop_square");
    QTest::newRow("delete") << QStringLiteral("delete");
    QTest::newRow("delete_sweep") << QStringLiteral("delete_sweep");
    QTest::newRow("download") << QStringLiteral("download");
    QTest::newRow("dynamic_feed") << QStringLiteral("dynamic_feed");
    QTest::newRow("edit") << QStringLiteral("edit");
    QTest::newRow("emoji_events") << QStringLiteral("emoji_events");
    QTest::newRow("energy_savings_leaf") << QStringLiteral("energy_savings_leaf");
    QTest::newRow("error") << QStringLiteral("error");
    QTest::newRow("error_outline") << QStringLiteral("error_outline");
    QTest::newRow("expand_more") << QStringLiteral("expand_more");
    QTest::newRow("explore") << QStringLiteral("explore");
    QTest::newRow("favorite") << QStringLiteral("favorite");
    QTest::newRow("favorite_border") << QStringLiteral("favorite_border");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("folder_off") << QStringLiteral("folder_off");
    QTest::newRow("format_list_bulleted") << QStringLiteral("format_list_bulleted");
    QTest::newRow("forum") << QStringLiteral("forum");
    QTest::newRow("forward_10") << QStringLiteral("forward_10");
    QTest::newRow("fullscreen") << QStringLiteral("fullscreen");
    QTest::newRow("fullscreen_exit") << QStringLiteral("fullscreen_exit");
    QTest::newRow("gavel") << QStringLiteral("gavel");
    QTest::newRow("group") << QStringLiteral("group");
    QTest::newRow("help_outline") << QStringLiteral("help_outline");
    QTest::newRow("hide_image") << QStringLiteral("hide_image");
    QTest::newRow("history") << QStringLiteral("history");
    QTest::newRow("home") << QStringLiteral("home");
    QTest::newRow("hourglass_empty") << QStringLiteral("hourglass_empty");
    QTest::newRow("image") << QStringLiteral("image");
    QTest::newRow("inbox") << QStringLiteral("inbox");
    QTest::newRow("install_desktop") << QStringLiteral("install_desktop");
    QTest::newRow("keyboard_arrow_down") << QStringLiteral("keyboard_arrow_down");
    QTest::newRow("layers") << QStringLiteral("layers");
    QTest::newRow("lightbulb") << QStringLiteral("lightbulb");
    QTest::newRow("link") << QStringLiteral("link");
    QTest::newRow("local_fire_department") << QStringLiteral("local_fire_department");
    QTest::newRow("lock") << QStringLiteral("lock");
    QTest::newRow("mail") << QStringLiteral("mail");
    QTest::newRow("menu_book") << QStringLiteral("menu_book");
    QTest::newRow("military_tech") << QStringLiteral("military_tech");
    QTest::newRow("more_horiz") << QStringLiteral("more_horiz");
    QTest::newRow("movie") << QStringLiteral("movie");
    QTest::newRow("notes") << QStringLiteral("notes");
    QTest::newRow("notifications") << QStringLiteral("notifications");
    QTest::newRow("notifications_active") << QStringLiteral("notifications_active");
    QTest::newRow("open_in_browser") << QStringLiteral("open_in_browser");
    QTest::newRow("pause") << QStringLiteral("pause");
    QTest::newRow("people") << QStringLiteral("people");
    QTest::newRow("person") << QStringLiteral("person");
    QTest::newRow("person_add") << QStringLiteral("person_add");
    QTest::newRow("person_off") << QStringLiteral("person_off");
    QTest::newRow("person_search") << QStringLiteral("person_search");
    QTest::newRow("photo_camera") << QStringLiteral("photo_camera");
    QTest::newRow("play_arrow") << QStringLiteral("play_arrow");
    QTest::newRow("play_circle_outline") << QStringLiteral("play_circle_outline");
    QTest::newRow("priority_high") << QStringLiteral("priority_high");
    QTest::newRow("privacy_tip") << QStringLiteral("privacy_tip");
    QTest::newRow("public") << QStringLiteral("public");
    QTest::newRow("qr_code") << QStringLiteral("qr_code");
    QTest::newRow("question_answer") << QStringLiteral("question_answer");
    QTest::newRow("refresh") << QStringLiteral("refresh");
    QTest::newRow("remove") << QStringLiteral("remove");
    QTest::newRow("replay") << QStringLiteral("replay");
    QTest::newRow("replay_10") << QStringLiteral("replay_10");
    QTest::newRow("reply") << QStringLiteral("reply");
    QTest::newRow("schedule") << QStringLiteral("schedule");
    QTest::newRow("search") << QStringLiteral("search");
    QTest::newRow("send") << QStringLiteral("send");
    QTest::newRow("settings") << QStringLiteral("settings");
    QTest::newRow("share") << QStringLiteral("share");
    QTest::newRow("shield") << QStringLiteral("shield");
    QTest::newRow("skip_next") << QStringLiteral("skip_next");
    QTest::newRow("speed") << QStringLiteral("speed");
    QTest::newRow("star") << QStringLiteral("star");
    QTest::newRow("storage") << QStringLiteral("storage");
    QTest::newRow("subtitles") << QStringLiteral("subtitles");
    QTest::newRow("support_agent") << QStringLiteral("support_agent");
    QTest::newRow("system_update") << QStringLiteral("system_update");
    QTest::newRow("thumb_down") << QStringLiteral("thumb_down");
    QTest::newRow("thumb_up") << QStringLiteral("thumb_up");
    QTest::newRow("translate") << QStringLiteral("translate");
    QTest::newRow("tune") << QStringLiteral("tune");
    QTest::newRow("tv") << QStringLiteral("tv");
    QTest::newRow("upload") << QStringLiteral("upload");
    QTest::newRow("verified") << QStringLiteral("verified");
    QTest::newRow("view_carousel") << QStringLiteral("view_carousel");
    QTest::newRow("view_day") << QStringLiteral("view_day");
    QTest::newRow("visibility") << QStringLiteral("visibility");
    QTest::newRow("volume_off") << QStringLiteral("volume_off");
    QTest::newRow("volume_up") << QStringLiteral("volume_up");
    QTest::newRow("warning") << QStringLiteral("warning");
    QTest::newRow("wifi_off") << QStringLiteral("wifi_off");
    // The part before the slash belongs to the name and selects another drawing. Names such as
    // thumb_up and notifications are therefore listed both with and without it, and each form must
    // be found by itself.
    QTest::newRow("outlined/flag") << QStringLiteral("outlined/flag");
    QTest::newRow("outlined/info") << QStringLiteral("outlined/info");
    QTest::newRow("outlined/notifications") << QStringLiteral("outlined/notifications");
    QTest::newRow("outlined/privacy_tip") << QStringLiteral("outlined/privacy_tip");
    QTest::newRow("outlined/report_problem") << QStringLiteral("outlined/report_problem");
    QTest::newRow("outlined/thumb_down") << QStringLiteral("outlined/thumb_down");
    QTest::newRow("outlined/thumb_up") << QStringLiteral("outlined/thumb_up");
}

// Looks the name up first and draws it afterwards. QVERIFY2 returns from the function on failure,
// so a missing icon is reported by its name and never reaches the measurements of the picture.
void TestIconSet::everyNameInUseIsShipped()
{
    QFETCH(QString, name);
    QVERIFY2(IconSet::contains(name), qPrintable(name));
    // White ink on a transparent ground lets the alpha channel alone tell glyph from background in
    // inkOf.
    const QImage picture = IconSet::pixmap(name, 24, Qt::white).toImage();
    const Ink ink = inkOf(picture, Qt::white);
    // A real glyph: some ink, not a filled square, and no other colour than the asked one.
    QVERIFY2(ink.pixels > 10, qPrintable(name));
    // 24 * 24 = 576 is every pixel of the square at ratio 1, so at least one pixel has to stay
    // fully transparent.
    QVERIFY2(ink.pixels < 24 * 24, qPrintable(name));
    QCOMPARE(ink.offColour, 0);
}

// Sizes are in logical pixels and the ratio turns them into device pixels. The rows cover both
// name styles, a whole and a fractional ratio, and a colour with its own alpha.
void TestIconSet::drawsInTheAskedColourSizeAndRatio_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("filled, 1x") << QStringLiteral("wifi_off") << 36 << QColor(0x8B, 0x5C, 0xF6)
                                << 1.0;
    // 18 logical pixels at ratio 2 give a picture of 36 device pixels, the same as the 1x row
    // above.
    QTest::newRow("outlined, 2x") << QStringLiteral("outlined/info") << 18 << QColor(Qt::white)
                                  << 2.0;
    // 17 * 1.5 = 25.5, which qRound takes up to 26. A size that was cut off instead of rounded
    // would give 25 and fail.
    QTest::newRow("fractional ratio")
        << QStringLiteral("person_off") << 17 << QColor(0xB3, 0xB3, 0xB3) << 1.5;
    // The large size gives the glyph fully covered pixels, whose alpha can then be compared with
    // the 128 asked for.
    QTest::newRow("translucent colour")
        << QStringLiteral("cloud_off") << 64 << QColor(255, 255, 255, 128) << 1.0;
}

void TestIconSet::drawsInTheAskedColourSizeAndRatio()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QColor, colour);
    QFETCH(qreal, ratio);
    const QPixmap picture = IconSet::pixmap(name, size, colour, ratio);
    QCOMPARE(picture.devicePixelRatio(), ratio);
    // QPixmap::width() counts device pixels, not logical ones, hence the multiplication by the
    // ratio.
    QCOMPARE(picture.width(), qRound(size * ratio));
    QCOMPARE(picture.height(), qRound(size * ratio));
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // Edge pixels are only partly covered and have less alpha than the colour, so the highest
    // alpha in the picture stands for the solid parts. For the translucent row it must lie between
    // 126 and 130; a glyph drawn opaque would give 255.
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = qMax(strongest, qAlpha(image.pixel(x, y)));
    // Solid parts of the glyph carry the colour's own opacity.
    QVERIFY(qAbs(strongest - colour.alpha()) <= 2);
    QColor opaque = colour;
    opaque.setAlpha(255);
    QCOMPARE(inkOf(image, opaque).offColour, 0);
    // The glyph fills most of its square, as the Material grid does (2 of 24 units of margin).
    const QRect box = inkOf(image, opaque).box;
    // One long side is enough, because a glyph may be wide and flat or tall and narrow. For a
    // picture of 36 pixels the longer side must measure at least 22, as 36 * 0.6 = 21.6.
    QVERIFY(box.width() > image.width() * 0.6 || box.height() > image.height() * 0.6);
}

// Copies of a QPixmap share their cacheKey until one is changed, while a newly drawn picture gets
// a new key. Comparing keys therefore shows whether a picture was kept or drawn again, which equal
// pixels could not show.
void TestIconSet::keepsOnePicturePerSizeColourAndRatio()
{
    const QString name = QStringLiteral("refresh");
    const QPixmap first = IconSet::pixmap(name, 20, Qt::white, 2.0);
    QCOMPARE(IconSet::pixmap(name, 20, Qt::white, 2.0).cacheKey(), first.cacheKey());
    // Each entry changes one part of the first request: size, colour, ratio, the colour's alpha,
    // then the name. Alpha 254 against 255 is hardly visible but still has to be a separate
    // picture. The checks below read entries 1 and 2 by position, so keep the order when adding
    // more.
    const QList<QPixmap> others {IconSet::pixmap(name, 21, Qt::white, 2.0),
        IconSet::pixmap(name, 20, QColor(Qt::red), 2.0), IconSet::pixmap(name, 20, Qt::white, 1.0),
        IconSet::pixmap(name, 20, QColor(255, 255, 255, 254), 2.0),
        IconSet::pixmap(QStringLiteral("outlined/info"), 20, Qt::white, 2.0)};
    for (const QPixmap &other : others)
        QVERIFY(other.cacheKey() != first.cacheKey());
    // The red one is red, not the white picture under another key.
    QCOMPARE(inkOf(others.at(1).toImage(), Qt::red).offColour, 0);
    // Both were asked for at 20 logical pixels: ratio 1 gives 20 device pixels and ratio 2 gives
    // 40. Handing out one for the other would look blurred or have the wrong size.
    QCOMPARE(others.at(2).width(), 20);
    QCOMPARE(first.width(), 40);
}

// Each row is a near miss or an odd input, and none may fall back to a similar icon.
void TestIconSet::unknownNameIsVisible_data()
{
    QTest::addColumn<QString>("name");
    // The shipped name is wifi_off, with an underscore.
    QTest::newRow("misspelt") << QStringLiteral("wifi-off");
    // "home" is shipped without a prefix, so an unknown prefix must not simply be dropped.
    QTest::newRow("unknown style") << QStringLiteral("rounded/home");
    QTest::newRow("empty") << QString();
    // "outlined/info" is a known name, but the same text behind "../" must not lead to it.
    QTest::newRow("outside the set") << QStringLiteral("../outlined/info");
}

// An unknown name has to be refused by the lookup and still give a picture, so a mistake in a
// screen can be seen while the application goes on running.
void TestIconSet::unknownNameIsVisible()
{
    QFETCH(QString, name);
    // The two lookups have to agree: a name that is not contained has no resource path either.
    QVERIFY(!IconSet::contains(name));
    QVERIFY(IconSet::resourcePath(name).isEmpty());
    // This has to come before the pixmap call that logs the warning. It also demands the warning:
    // QtTest fails the test if no matching message arrives. The pattern may match anywhere in the
    // text.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown icon")));
    const QImage picture = IconSet::pixmap(name, 24, Qt::white, 1.0).toImage();
    // A red crossed box, whatever colour was asked for.
    const QColor red(0xFF, 0x00, 0x40);
    const Ink ink = inkOf(picture, red);
    // An outline one pixel wide around a 24-pixel square has 4 * 24 - 4 = 92 pixels. More than 96
    // therefore needs more than a thin frame, such as the strokes of the cross.
    QVERIFY(ink.pixels > 24 * 4);
    // White was asked for, so a mark in the asked colour would count as off-colour here: its green
    // is 255 where the red has 0.
    QCOMPARE(ink.offColour, 0);
}

void TestIconSet::paintsIntoTheCentredSquareAtThePainterRatio()
{
    // A 2x canvas and a wide box: the glyph sits in the centred square, drawn at 2x.
    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that the painter works in logical units: 200 x 100 device
    // pixels become 100 x 50, the rectangle passed to paint().
    canvas.setDevicePixelRatio(2.0);
    // Clears the undefined pixels of a new image; inkOf would take any leftover alpha for ink.
    canvas.fill(Qt::transparent);
    {
        // The painter ends with this block, before the image is read.
        QPainter painter(&canvas);
        IconSet::paint(painter, QStringLiteral("crop_square"), QRectF(0, 0, 100, 50), Qt::white);
    }
    // The centred square is 50 logical units wide, from x = 25 to 75, which is 50 to 150 in device
    // pixels. The outline then runs from 50 + 100 * 4 / 24 = 66.7 to 50 + 100 * 20 / 24 = 133.3,
    // with its centre at 100.
    const Ink ink = inkOf(canvas, Qt::white);
    QCOMPARE(ink.offColour, 0);
    // crop_square is a square outline from 4 to 20 of 24 units: 67 of the 100 device pixels.
    QVERIFY2(
        qAbs(ink.box.center().x() - 100) <= 2, qPrintable(QString::number(ink.box.center().x())));
    // Vertically the square fills the whole height, so the centre is at 50. The tolerance covers
    // the integer centre of a QRect: columns 66 to 133 give 99.
    QVERIFY(qAbs(ink.box.center().y() - 50) <= 2);
    // Partly covered columns at both ends count in full: 66 to 133 is 68 columns for a shape 66.7
    // wide. A glyph stretched to the box's width would measure about 133.
    QVERIFY2(qAbs(ink.box.width() - 67) <= 3, qPrintable(QString::number(ink.box.width())));
    // Sharp: the square's edge is a solid run, not a blurred upscale of a 1x picture.
    const QImage image = canvas.convertToFormat(QImage::Format_ARGB32);
    // Counts the fully opaque rows in one column of the left edge. Two pixels in from the box
    // skips the soft outer column and lands inside the stroke.
    int solid = 0;
    for (int y = ink.box.top(); y <= ink.box.bottom(); ++y)
        solid += qAlpha(image.pixel(ink.box.left() + 2, y)) == 255 ? 1 : 0;
    // The share of 0.8 leaves room for the soft or rounded ends of the edge: of 68 rows, at least
    // 55 must be solid.
    QVERIFY2(solid > ink.box.height() * 0.8, qPrintable(QString::number(solid)));
}

// Pixmaps need a running GUI application, which QTEST_MAIN creates before the first slot. The moc
// output is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestIconSet)
#include "test_icon_set.moc"
