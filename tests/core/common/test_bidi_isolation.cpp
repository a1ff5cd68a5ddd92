// Service text shown beside other text: what the isolation adds, and that Qt's own layout keeps
// the text around it in order (glyph positions and pixels of real labels).
#include "app/core/common/bidi_isolation.h"

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

using navro::bidiIsolated;

namespace {

const QString FSI(QChar(0x2068));
const QString PDI(QChar(0x2069));
const QString RLI(QChar(0x2067));
const QString RLE(QChar(0x202B));
const QString RLO(QChar(0x202E));
const QString PDF(QChar(0x202C));

// The x of each character's first glyph, as Qt lays out one line of `text` left to right;
// -1 for the invisible direction marks.
QList<qreal> glyphPositions(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    QList<qreal> positions;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).category() == QChar::Other_Format) {
            positions.append(-1); // drawn as nothing
            continue;
        }
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        positions.append(runs.isEmpty() || runs.first().positions().isEmpty()
                ? -1
                : runs.first().positions().first().x());
    }
    return positions;
}

QImage render(const QString &text, const QFont &font, int width)
{
    QLabel label;
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label.setStyleSheet(QStringLiteral("background: white; color: black;"));
    label.setText(text);
    label.resize(width, 40);
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class BidiIsolationTest : public QObject
{
    Q_OBJECT

private slots:
    void isolation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain latin") << "Night Train 2"
                                     << "Night Train 2";
        QTest::newRow("left-to-right mark only")
            << QStringLiteral("a\u200Eb") << QStringLiteral("a\u200Eb");
        QTest::newRow("hebrew name")
            << QStringLiteral("שלום") << FSI + QStringLiteral("שלום") + PDI;
        QTest::newRow("arabic-indic digits")
            << QStringLiteral("\u0661\u0662") << FSI + QStringLiteral("\u0661\u0662") + PDI;
        QTest::newRow("override") << RLO + "4pm.exe" << FSI + RLO + "4pm.exe" + PDI;
        QTest::newRow("embedding left open") << "a" + RLE + "b" << FSI + "a" + RLE + "b" + PDI;
        QTest::newRow("stray pop isolate dropped") << PDI + RLO + "xyz" << FSI + RLO + "xyz" + PDI;
        QTest::newRow("own isolate kept, stray one dropped")
            << RLI + "ab" + PDI + PDI + RLO + "c" << FSI + RLI + "ab" + PDI + RLO + "c" + PDI;
        QTest::newRow("right-to-left letter beyond 16 bits")
            << QStringLiteral("\U0001E900x") << FSI + QStringLiteral("\U0001E900x") + PDI;
    }

    void isolation()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(bidiIsolated(text), shown);
    }

    // Hostile service text between a fixed prefix and suffix, laid out by Qt: every character of
    // the prefix comes before the service text and every character of the suffix after it, each
    // in reading order, and the service text's own override still applies inside.
    void surroundingTextKeepsItsOrder_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("override") << RLO + "4pm.exe";
        QTest::newRow("override after a stray pop isolate") << PDI + PDI + RLO + "4pm.exe";
        QTest::newRow("embedding left open") << RLE + "name 7";
        QTest::newRow("override then pop formatting") << RLO + "ab" + PDF + PDF + RLO + "cd";
        QTest::newRow("hebrew with digits") << QStringLiteral("שלום 12");
        QString deep;
        for (int i = 0; i < 200; ++i)
            deep += i % 2 ? RLI : RLE;
        QTest::newRow("nesting past the limit") << deep + RLO + "xyz";
    }

    void surroundingTextKeepsItsOrder()
    {
        QFETCH(QString, service);
        const QString prefix = QStringLiteral("Posted by ");
        const QString suffix = QStringLiteral(" 5 min ago");
        const QString shown = bidiIsolated(service);
        const QList<qreal> x = glyphPositions(prefix + shown + suffix, QFont());

        qreal inside = -1; // the right-most glyph of the service text
        qreal insideLeft = 1e9;
        for (qsizetype i = prefix.size(); i < prefix.size() + shown.size(); ++i) {
            if (x[i] >= 0) {
                inside = std::max(inside, x[i]);
                insideLeft = std::min(insideLeft, x[i]);
            }
        }
        for (qsizetype i = 1; i < prefix.size(); ++i)
            QVERIFY2(x[i] > x[i - 1], qPrintable(QStringLiteral("prefix at %1").arg(i)));
        QVERIFY(x[prefix.size() - 1] < insideLeft);
        const qsizetype start = prefix.size() + shown.size();
        QVERIFY2(x[start] > inside, "the suffix moved into or before the service text");
        for (qsizetype i = start + 1; i < x.size(); ++i)
            QVERIFY2(x[i] > x[i - 1], qPrintable(QStringLiteral("suffix at %1").arg(i)));
    }

    // The same on screen: a label with the suffix shows, left of where the suffix starts, exactly
    // the pixels of the label without it. The screenshot shows each text bare and isolated.
    void labelsDrawTheSuffixAfterTheServiceText()
    {
        const QFont font(QStringLiteral("DejaVu Sans"), 12);
        const QStringList services {RLO + "4pm.exe", QStringLiteral("שלום 12"), RLE + "name 7"};
        QWidget sheet;
        sheet.setStyleSheet(QStringLiteral("background: white; color: black;"));
        auto *column = new QVBoxLayout(&sheet);
        for (const QString &service : services) {
            const QString prefix = QStringLiteral("Posted by ");
            const QString suffix = QStringLiteral(" 5 min ago");
            const QString shown = bidiIsolated(service);
            const QImage whole = render(prefix + shown + suffix, font, 400);
            const QImage head = render(prefix + shown, font, 400);
            QTextLayout measure(prefix + shown, font);
            measure.beginLayout();
            measure.createLine();
            measure.endLayout();
            // The label's margin plus the text without the suffix, less a pixel of anti-aliasing.
            const int columns = int(measure.boundingRect().width());
            for (int y = 0; y < whole.height(); ++y) {
                for (int c = 0; c < columns; ++c) {
                    if (whole.pixel(c, y) != head.pixel(c, y))
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(c).arg(y)));
                }
            }
            for (const QString &text :
                QStringList {prefix + service + suffix, prefix + shown + suffix}) {
                auto *label = new QLabel(text, &sheet);
                label->setTextFormat(Qt::PlainText);
                label->setFont(font);
                column->addWidget(label);
            }
        }
        const QString output = qEnvironmentVariable("NAVRO_TEST_OUTPUT");
        if (!output.isEmpty() && QDir().mkpath(output + "/ui")) {
            sheet.resize(420, sheet.sizeHint().height());
            sheet.grab().save(output + "/ui/bidi-isolation.png");
        }
    }
};

QTEST_MAIN(BidiIsolationTest)
#include "test_bidi_isolation.moc"
