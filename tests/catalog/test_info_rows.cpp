// The info rows and their group label: chevron and cursor by tap action, the subtitle's lines,
// the trailing element's place and the tap itself. A screenshot of a group goes to
// $NAVRO_TEST_OUTPUT/catalog/info_rows.png.

#include "app/catalog/catalog_style.h"
#include "app/catalog/info_list_row.h"
#include "app/catalog/info_section_label.h"
#include "tests/catalog/screen_fixture.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace navro;
using navro::test::ScreenFixture;

namespace {

// At the widths used here, 420 in the data-driven check and the screenshot page's column, this
// text is meant to need more than two subtitle lines, so shortening it can turn the elided case
// into a plain one.
const QString longText = QStringLiteral(
    "Release notes, licences of the libraries inside the application, the privacy notice and the "
    "terms of use, all in one place so that nothing has to be looked up elsewhere at all.");

} // namespace

// Qt Test runs the private slots in declaration order and calls rowLook once for each row of
// rowLook_data. Each slot builds its own widgets and shares no state with the others, so a slot
// can be moved or run alone.
class TestInfoRows : public QObject
{
    Q_OBJECT

private slots:
    void rowLook_data();
    void rowLook();
    void tapRunsTheActionOnlyWhenGiven();
    void trailingSitsBeforeTheChevron();
    void sectionLabelIsPlainText();
    void screenshot();
};

// The subtitle and tappable columns are input; lines and elided are what the row must make of
// them. The last case pairs the long text with an inert row, so eliding is checked apart from the
// tap action.
void TestInfoRows::rowLook_data()
{
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("tappable");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("elided");

    QTest::newRow("tappable, no subtitle") << QString() << true << 0 << false;
    QTest::newRow("inert, no subtitle") << QString() << false << 0 << false;
    QTest::newRow("one line") << QStringLiteral("Version 1.0.4") << true << 1 << false;
    QTest::newRow("long subtitle, two lines at most") << longText << false << 2 << true;
}

void TestInfoRows::rowLook()
{
    QFETCH(QString, subtitle);
    QFETCH(bool, tappable);
    QFETCH(int, lines);
    QFETCH(bool, elided);

    InfoListRow::Options options;
    options.icon = QStringLiteral("help_outline");
    options.title = QStringLiteral("About");
    options.subtitle = subtitle;
    if (tappable)
        options.onTap = [] {};
    InfoListRow row(options);
    // No layout manages the row, so nothing else would apply its height for this width. The height
    // checks further down read the size set here.
    row.resize(420, row.heightForWidth(420));

    QCOMPARE(row.showsChevron(), tappable);
    QCOMPARE(row.cursor().shape(), tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QStringList shown = row.subtitleLines();
    QCOMPARE(shown.size(), lines);
    // An empty list has no last line to look at, hence the guard. 0x2026 is the single ellipsis
    // character; three separate dots would not match.
    if (lines > 0)
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), elided);
    // The icon box (34) and the 12 of padding above and below bound the height from below;
    // each subtitle line makes the row taller.
    QVERIFY(row.height() >= catalog::style::infoIconBox + 2 * catalog::style::infoRowPaddingY);
    // The copy differs from the tested row in its subtitle alone, so a greater height at the same
    // width of 420 can come only from the subtitle lines.
    InfoListRow::Options bare = options;
    bare.subtitle.clear();
    InfoListRow titleOnly(bare);
    if (lines == 2)
        QVERIFY(row.heightForWidth(420) > titleOnly.heightForWidth(420));
}

// The mouse events go straight to the widget, so the row need not be shown, but it needs its real
// size first because the click position is taken from its rectangle.
void TestInfoRows::tapRunsTheActionOnlyWhenGiven()
{
    int taps = 0;
    InfoListRow::Options options;
    options.title = QStringLiteral("Discord");
    // The action holds a reference to taps, so the counter is declared before the row and outlives
    // it.
    options.onTap = [&taps] { ++taps; };
    InfoListRow row(options);
    row.resize(400, row.heightForWidth(400));
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.rect().center());
    QCOMPARE(taps, 1);
    // A press that leaves the row before the release is no tap.
    QTest::mousePress(&row, Qt::LeftButton, {}, row.rect().center());
    // With a width of 400 the release lands at x = 420, 20 past the right edge, while y = 5 stays
    // within the row's height. The count must stay at 1 from the click before.
    QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(row.width() + 20, 5));
    QCOMPARE(taps, 1);

    InfoListRow::Options inertOptions;
    inertOptions.title = QStringLiteral("Build");
    InfoListRow inert(inertOptions);
    inert.resize(400, inert.heightForWidth(400));
    QTest::mouseClick(&inert, Qt::LeftButton, {}, inert.rect().center()); // nothing to run
    QVERIFY(!inert.isTappable());
}

void TestInfoRows::trailingSitsBeforeTheChevron()
{
    namespace cs = catalog::style;
    for (const bool tappable : {false, true}) {
        // The label is created without a parent. The row must adopt it, which the parentWidget
        // check confirms, and so delete it with itself at the end of each pass.
        auto *trailing = new QLabel(QStringLiteral("v1.0.4"));
        trailing->setTextFormat(Qt::PlainText);
        InfoListRow::Options options;
        options.title = QStringLiteral("Version");
        options.trailing = trailing;
        if (tappable)
            options.onTap = [] {};
        InfoListRow row(options);
        row.resize(400, row.heightForWidth(400));
        // Qt holds back resize events and layout work for a hidden widget, so the row is shown
        // before the label's geometry is read.
        row.show();
        QCOMPARE(trailing->parentWidget(), &row);
        // Counted from the right edge of the 400 wide row: the padding comes off in both passes,
        // the chevron and its gap only when the row is tappable. An inert row therefore lets the
        // trailing element reach the padding.
        const int expectedRight
            = 400 - cs::infoRowPaddingX - (tappable ? cs::infoChevronGap + cs::infoChevronSize : 0);
        // QRect::right() is left + width - 1, so a label at 300 that is 80 wide reports 379 and
        // its true edge is 380. The added 1 makes up for that.
        QCOMPARE(trailing->geometry().right() + 1, expectedRight);
        QVERIFY(trailing->geometry().top() >= 0);
        QVERIFY(trailing->geometry().bottom() < row.height());
    }
}

void TestInfoRows::sectionLabelIsPlainText()
{
    // The tags are part of the sample so that a label left on Qt's automatic format detection
    // would treat them as markup. pixelSize() gives -1 for a font set in points, so the size check
    // also demands a size in pixels.
    InfoSectionLabel label(QStringLiteral("<b>Community</b>"));
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QCOMPARE(label.font().pixelSize(), 13);
    QCOMPARE(label.font().weight(), QFont::Medium);
    QCOMPARE(label.palette().color(QPalette::WindowText), catalog::style::infoSectionText);
}

void TestInfoRows::screenshot()
{
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, catalog::style::pageBackground);
    page.setPalette(palette);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(6);
    column->addWidget(new InfoSectionLabel(QStringLiteral("About")));
    // The new row has no parent until addWidget places it in the column, whose page then owns it.
    // The page is a local variable, so the rows are destroyed with it when the slot ends.
    const auto row = [](QString icon, const QString &title, const QString &subtitle, bool tappable,
                         QWidget *trailing = nullptr) {
        InfoListRow::Options options;
        options.icon = icon;
        options.title = title;
        options.subtitle = subtitle;
        options.trailing = trailing;
        if (tappable)
            options.onTap = [] {};
        return new InfoListRow(options);
    };
    auto *version = new QLabel(QStringLiteral("1.0.4"));
    version->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(
        row(QStringLiteral("outlined/info"), QStringLiteral("Version"), QString(), false, version));
    column->addWidget(row(QStringLiteral("help_outline"), QStringLiteral("Help centre"),
        QStringLiteral("Answers to common questions"), true));
    column->addWidget(
        row(QStringLiteral("outlined/report_problem"), QStringLiteral("Licences"), longText, true));
    column->addSpacing(12);
    column->addWidget(new InfoSectionLabel(QStringLiteral("Community")));
    column->addWidget(
        row(QStringLiteral("forum"), QStringLiteral("Community forum"), QString(), true));
    // The stretch takes up the height left of the 420, so the rows keep their own heights instead
    // of being spread over the page.
    column->addStretch(1);
    page.resize(480, 420);
    page.show();
    // The picture is taken after the window system has exposed the page; a page that does not
    // appear fails the test here.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(
        ScreenFixture::screenshot(&page, QStringLiteral("catalog"), QStringLiteral("info_rows")));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestInfoRows)
#include "test_info_rows.moc"
