// The rounded hairline border of tall panels: the same pixels as Qt's antialiased stroke, painted
// without Qt's painting threads.

#include "app/ui/hairline_frame.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace navro;

namespace {

// The threads of this process (Linux); -1 where that cannot be read.
int threadCount()
{
    // Linux keeps one directory per thread here, so the entries without "." and ".." give the
    // count. -1 can't be a real count and makes the caller skip.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    return tasks.exists() ? int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()) : -1;
}

// A new QImage holds undefined pixels, so both images of a comparison start from this same opaque
// fill. The size holds the largest frame below, which ends at 879.5 x 1079.5.
QImage canvas(QImage::Format format)
{
    QImage image(900, 1100, format);
    image.fill(QColor(14, 14, 20));
    return image;
}

} // namespace

class TestHairlineFrame : public QObject
{
    Q_OBJECT

private slots:
    // First: it needs a process whose painting threads were never started.
    void tallFrameStaysOnThePaintingThread();
    void samePixelsAsTheStroke_data();
    void samePixelsAsTheStroke();
};

void TestHairlineFrame::tallFrameStaysOnThePaintingThread()
{
    if (threadCount() < 0)
        QSKIP("the threads of the process cannot be counted here");
    // The count is compared with a baseline and not with 1, because the application object may
    // already have threads of its own.
    const int before = threadCount();
    QImage image = canvas(QImage::Format_RGB32);
    {
        // The block ends this painter before the threads are counted and before a second painter
        // opens on the same image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::strokeRoundedHairline(
            painter, QRectF(8.5, 8.5, 65, 1060), 18, QColor(255, 255, 255, 15));
    }
    QCOMPARE(threadCount(), before);

    // The same border as one stroke starts Qt's painting threads: the check above can see them.
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 15), 1));
        painter.drawRoundedRect(QRectF(8.5, 8.5, 65, 1060), 18, 18);
    }
    QVERIFY(threadCount() > before);
}

void TestHairlineFrame::samePixelsAsTheStroke_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QTransform>("scale");
    QTest::addColumn<QImage::Format>("format");
    // At alpha 15 the background's red of 14 rises to about 28. A pixel blended twice, say where a
    // corner meets an edge, would reach about 41 and fail the exact comparison.
    const QColor faint(255, 255, 255, 15);
    const QTransform none;
    const auto rgb = QImage::Format_RGB32;
    const auto argb = QImage::Format_ARGB32_Premultiplied;
    // An edge at 8.5 with a pen 1 wide covers 8 to 9, exactly one pixel.
    QTest::newRow("rail panel") << QRectF(8.5, 8.5, 65, 1060) << 18.0 << faint << QPointF() << none
                                << rgb;
    QTest::newRow("content pane, translucent target")
        << QRectF(0.5, 0.5, 879, 1079) << 16.0 << faint << QPointF() << none << argb;
    // Whole-pixel offsets keep the edges on pixel centres: 0.5 + 3 = 3.5 and 0.5 + 7 = 7.5.
    QTest::newRow("translated painter")
        << QRectF(0.5, 0.5, 300, 200) << 12.0 << QColor(200, 100, 50, 120) << QPointF(3, 7) << none
        << rgb;
    // Two corners take 35 of the 40 pixels, so 5 remain straight.
    QTest::newRow("fractional radius") << QRectF(2.5, 2.5, 40, 40) << 17.5
                                       << QColor(255, 255, 255, 40) << QPointF() << none << rgb;
    QTest::newRow("square corners")
        << QRectF(2.5, 2.5, 400, 600) << 0.0 << faint << QPointF() << none << rgb;
    // Two corners would need 36 pixels and the side has only 30.
    QTest::newRow("too small for its corners: the plain stroke")
        << QRectF(4.5, 4.5, 30, 30) << 18.0 << faint << QPointF() << none << rgb;
    // An edge at 4 covers 3.5 to 4.5, half of each of two pixels.
    QTest::newRow("off the pixel centres: the plain stroke")
        << QRectF(4, 4, 300, 900) << 12.0 << faint << QPointF() << none << rgb;
    // The rectangle alone is on pixel centres, but 4.5 + 0.5 = 5 is not.
    QTest::newRow("half-pixel translation: the plain stroke")
        << QRectF(4.5, 4.5, 300, 900) << 12.0 << faint << QPointF(0.5, 0.5) << none << rgb;
    // The scale makes the pen 1.5 pixels wide and moves the edge from 4.5 to 6.75.
    QTest::newRow("scaled painter: the plain stroke")
        << QRectF(4.5, 4.5, 300, 600) << 12.0 << faint << QPointF()
        << QTransform::fromScale(1.5, 1.5) << rgb;
}

void TestHairlineFrame::samePixelsAsTheStroke()
{
    QFETCH(QRectF, rect);
    QFETCH(double, radius);
    QFETCH(QColor, colour);
    QFETCH(QPointF, offset);
    QFETCH(QTransform, scale);
    QFETCH(QImage::Format, format);
    QImage expected = canvas(format);
    QImage painted = canvas(format);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(offset);
        // With true the scale joins the translation instead of replacing it: points are scaled
        // first, then moved by the unscaled offset.
        painter.setTransform(scale, true);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, radius, radius);
    }
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(offset);
        painter.setTransform(scale, true);
        // What the painter had before is what it has after.
        painter.setPen(Qt::red);
        painter.setBrush(Qt::blue);
        ui::strokeRoundedHairline(painter, rect, radius, colour);
        QCOMPARE(painter.pen().color(), QColor(Qt::red));
        QCOMPARE(painter.brush().color(), QColor(Qt::blue));
        QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
    }
    // Image equality is exact, with no tolerance for a channel that is off by one.
    QCOMPARE(painted, expected);
}

QTEST_MAIN(TestHairlineFrame)
#include "test_hairline_frame.moc"
