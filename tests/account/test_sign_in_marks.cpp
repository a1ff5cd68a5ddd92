// The provider buttons draw their brands' marks from the SVG resources: each mark is there, and a
// button shows the mark's colours beside its label.

#include "app/account/discord_sign_in_button.h"
#include "app/account/google_sign_in_button.h"

#include <QImage>
#include <QSvgRenderer>
#include <QTest>

using namespace navro::auth;

namespace {

// How many pixels of the image are within a small distance of colour.
int pixelsNear(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green())
                    + qAbs(c.blue() - colour.blue())
                < 12)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestSignInMarks : public QObject
{
    Q_OBJECT

private slots:
    void marksAreValidResources_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::newRow("google") << QStringLiteral(":/account/assets/google_mark.svg");
        QTest::newRow("discord") << QStringLiteral(":/account/assets/discord_mark.svg");
    }
    void marksAreValidResources()
    {
        QFETCH(QString, resource);
        QSvgRenderer renderer(resource);
        QVERIFY2(renderer.isValid(), qPrintable(resource));
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 24, 24));
    }

    void buttonsShowTheirMarks_data()
    {
        QTest::addColumn<bool>("google");
        QTest::addColumn<QList<QColor>>("markColours");
        QTest::newRow("google: the G's four colours")
            << true
            << QList<QColor> {QColor(0xEA, 0x43, 0x35), QColor(0xFB, 0xBC, 0x05),
                   QColor(0x34, 0xA8, 0x53), QColor(0x42, 0x85, 0xF4)};
        QTest::newRow("discord: a white face") << false << QList<QColor> {QColor(Qt::white)};
    }
    void buttonsShowTheirMarks()
    {
        QFETCH(bool, google);
        QFETCH(QList<QColor>, markColours);
        std::unique_ptr<SignInProviderButton> button;
        if (google)
            button = std::make_unique<GoogleSignInButton>([] {});
        else
            button = std::make_unique<DiscordSignInButton>([] {});
        button->resize(320, SignInProviderButton::buttonHeight);
        const QImage face = button->grab().toImage();
        // The 20 px mark and a 10 px gap come before the label, the three centred together: only
        // the part left of the label is looked at.
        const int textWidth = button->fontMetrics().horizontalAdvance(button->label());
        const int markRight = (button->width() - 30 - textWidth) / 2 + 22;
        const QImage markArea = face.copy(0, 0, markRight, face.height());
        for (const QColor &colour : std::as_const(markColours))
            QVERIFY2(pixelsNear(markArea, colour) >= 6, qPrintable(colour.name()));
    }
};

QTEST_MAIN(TestSignInMarks)
#include "test_sign_in_marks.moc"
