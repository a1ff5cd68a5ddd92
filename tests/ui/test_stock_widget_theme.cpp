// What Qt draws itself (menus, tool tips, fields, check boxes, scroll bars, message boxes, file
// dialogs) is dark once the application's theme is given, and the application's file dialog
// answers without a nested event loop.
#include "app/ui/file_chooser.h"
#include "app/ui/stock_widget_theme.h"
#include "app/ui/style.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <map>
#include <memory>

using navro::ui::FileChooser;
using navro::ui::StockWidgetTheme;

namespace {

// Gives the folder for the widget pictures, "ui/stock-widgets" below NAVRO_TEST_OUTPUT or the
// temporary folder, and creates it with its parents if needed.
QString outputDir()
{
    const QString dir
        = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + "/ui/stock-widgets";
    QDir().mkpath(dir);
    return dir;
}

// The share of a picture's pixels in its most common colour's lightness band, and that
// lightness: a widget's background is the colour most of its pixels have.
struct Background
{
    // The starting values fail both checks of stockWidgetsAreDark(), which wants a lightness below
    // 40 and a share above 0.8.
    int lightness = 255;
    double share = 0;
};

// Finds the most frequent colour and takes its lightness, then measures the share as everything
// that is not light. The picture needs at least one pixel, since the most frequent entry is read
// without a check; the caller saves the picture first, which fails for an empty one.
Background backgroundOf(const QImage &image)
{
    // Alpha is forced to opaque in the keys, so pixels that differ only in transparency count as
    // one colour.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    const auto most = std::max_element(counts.begin(), counts.end(),
        [](const auto &a, const auto &b) { return a.second < b.second; });
    // Light means a lightness above 200 of 255. In a picture of 320 by 200, 6400 light pixels out
    // of 64000 give a share of 0.9.
    int light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() > 200)
                ++light;
    const double total = double(image.width()) * image.height();
    return {QColor(most->first).lightness(), 1.0 - light / total};
}

// Looks a window up by class name, for classes that Qt keeps private and that cannot be named in a
// cast. Gives the first visible match, or null if there is none yet.
QWidget *visibleTopLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return w;
    return nullptr;
}

// Compares each channel on its own and ignores alpha. With the default tolerance, red 100 and 112
// still match, while 100 and 113 do not, however close green and blue are.
bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// The theme is applied once for the whole run, while the window is made anew for each test and
// each data row. Popups and dialogs are children of that window, so they go with it even when a
// check ends a test early.
class TestStockWidgetTheme : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Lives as long as the test object and removes its contents when destroyed, so the file
    // dialogs of all rows see the same files.
    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        StockWidgetTheme::applyToApplication();
        QVERIFY(m_folder.isValid());
        // The files are empty: the dialogs only need their names. The image filter lets poster.png
        // through and leaves notes.txt out.
        for (const QString &name : {QStringLiteral("poster.png"), QStringLiteral("notes.txt")}) {
            QFile file(m_folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QDir(m_folder.path()).mkdir(QStringLiteral("pictures"));
    }

    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 540);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // A tool tip belongs to Qt and could linger into the next row, so it is hidden here. In the
    // row that already destroyed the window, reset() has nothing left to do.
    void cleanup()
    {
        QToolTip::hideText();
        m_window.reset();
    }

    void themeIsTheApplications()
    {
        QCOMPARE(
            QApplication::palette().color(QPalette::Window), navro::ui::style::windowBackground);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), navro::ui::style::accent);
        // Tool tips have a palette of their own beside the application's, so it is checked
        // separately.
        QCOMPARE(
            QToolTip::palette().color(QPalette::ToolTipBase), navro::ui::style::popoverCardFill);
        // Both names are put in lower case, so a difference in case alone does not count.
        QCOMPARE(QApplication::style()->name().toLower(), StockWidgetTheme::styleName().toLower());
    }

    void stockWidgetsAreDark_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"menu", "tool tip", "line edit", "check box", "scroll bar",
                 "message box", "file chooser", "folder chooser"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    // Shows one kind of widget, grabs it into a picture, saves that and judges its colours. Each
    // branch must leave the shown widget in "shown"; the code after the branches is common to all
    // kinds.
    void stockWidgetsAreDark()
    {
        QFETCH(QString, kind);
        QWidget *shown = nullptr;
        // Holds the plain container for fields, check boxes and scroll bars, which has no parent
        // to delete it. The other branches leave this empty.
        std::unique_ptr<QWidget> owned;
        if (kind == "menu") {
            auto *menu = new QMenu(m_window.get());
            menu->addAction(QStringLiteral("Edit"));
            menu->addAction(QStringLiteral("Delete"));
            menu->addSeparator();
            // A disabled entry is drawn in another text colour, so the picture covers that state
            // too.
            menu->addAction(QStringLiteral("Report"))->setEnabled(false);
            // popup() returns at once, where exec() would hold the test inside the menu's own
            // event loop.
            menu->popup(m_window->mapToGlobal(QPoint(40, 40)));
            shown = menu;
        } else if (kind == "tool tip") {
            QToolTip::showText(m_window->mapToGlobal(QPoint(60, 60)),
                QStringLiteral("Minimise the window"), m_window.get());
            // The assignment is inside the condition on purpose: the search is repeated until a
            // tip is visible, and the found widget is kept.
            QTRY_VERIFY((shown = visibleTopLevel("QTipLabel")));
        } else if (kind == "line edit" || kind == "check box" || kind == "scroll bar") {
            owned = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(owned.get());
            if (kind == "line edit") {
                auto *field = new QLineEdit(owned.get());
                // One field shows its placeholder and the other typed text with the focus, so both
                // looks are in one picture.
                field->setPlaceholderText(QStringLiteral("Search"));
                layout->addWidget(field);
                auto *filled = new QLineEdit(QStringLiteral("Typed text"), owned.get());
                layout->addWidget(filled);
                filled->setFocus();
            } else if (kind == "check box") {
                auto *on = new QCheckBox(QStringLiteral("Autoplay next episode"), owned.get());
                on->setChecked(true);
                layout->addWidget(on);
                layout->addWidget(new QCheckBox(QStringLiteral("Reduce motion"), owned.get()));
            } else {
                auto *vertical = new QScrollBar(Qt::Vertical, owned.get());
                // A range above zero gives the slider room to move, so both handle and groove are
                // drawn.
                vertical->setRange(0, 100);
                vertical->setMinimumHeight(160);
                layout->addWidget(vertical);
                auto *horizontal = new QScrollBar(Qt::Horizontal, owned.get());
                horizontal->setRange(0, 100);
                horizontal->setMinimumWidth(200);
                layout->addWidget(horizontal);
            }
            owned->resize(320, 200);
            owned->show();
            shown = owned.get();
        } else if (kind == "message box") {
            auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Navro Zuzad"),
                QStringLiteral("The application could not start."), QMessageBox::Ok,
                m_window.get());
            // The box deletes itself when the common code below closes it. open() shows it without
            // waiting for an answer.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
            shown = box;
        } else {
            // The two choosers differ only in file mode and filter: a folder is picked without a
            // name filter.
            const bool folders = kind == "folder chooser";
            QFileDialog *dialog = FileChooser::create(m_window.get(),
                {QStringLiteral("Choose an image"), m_folder.path(),
                    folders ? QString() : QStringLiteral("Images (*.png *.jpg)"),
                    folders ? QFileDialog::Directory : QFileDialog::ExistingFile});
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->resize(760, 460);
            dialog->open();
            shown = dialog;
        }
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // Exposure only says that the window is on screen; the short wait lets pending layout and
        // painting finish before the grab.
        QTest::qWait(50);
        const QImage shot = shown->grab().toImage();
        QString file = kind;
        // Spaces become hyphens in the file name, so "tool tip" is saved as tool-tip.png.
        file.replace(' ', '-');
        QVERIFY(shot.save(QStringLiteral("%1/%2.png").arg(outputDir(), file)));
        const Background background = backgroundOf(shot);
        // The widget's own colour is near-black and light pixels are only its text and marks.
        QVERIFY2(background.lightness < 40,
            qPrintable(QStringLiteral("background lightness %1").arg(background.lightness)));
        QVERIFY2(background.share > 0.8,
            qPrintable(QStringLiteral("only %1 of the pixels dark").arg(background.share)));
        // The container is left to its unique_ptr. Closing the message box or a file dialog also
        // deletes it, so "shown" must not be used after this.
        if (shown->isWindow() && shown != owned.get())
            shown->close();
    }

    // Selections are drawn in the accent.
    void selectionsInTheAccent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("menu entry under the pointer") << QStringLiteral("menu");
        QTest::newRow("selected text of a field") << QStringLiteral("line edit");
    }
    // The menu is judged at a single point and the text field along a row of pixels, because
    // letters can cover any one point of a selection.
    void selectionsInTheAccent()
    {
        QFETCH(QString, kind);
        QImage shot;
        QPoint probe;
        if (kind == "menu") {
            auto *menu = new QMenu(m_window.get());
            QAction *first = menu->addAction(QStringLiteral("Edit"));
            menu->addAction(QStringLiteral("Delete"));
            menu->popup(m_window->mapToGlobal(QPoint(40, 40)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            // Marks the entry as the current one without moving a real pointer, which would depend
            // on the desktop.
            menu->setActiveAction(first);
            QTest::qWait(50);
            shot = menu->grab().toImage();
            const QRect item = menu->actionGeometry(first);
            // The point is 4 pixels in from the entry's right edge at half its height, away from
            // the short label at the left.
            probe = QPoint(item.right() - 4, item.center().y());
            menu->close();
        } else {
            QLineEdit field(QStringLiteral("Selected words"));
            field.resize(240, 36);
            field.show();
            QVERIFY(QTest::qWaitForWindowExposed(&field));
            // Selected text can be drawn in another colour while its window is inactive, so the
            // field's window is activated and focused first.
            field.activateWindow();
            field.setFocus();
            field.selectAll();
            QTest::qWait(50);
            shot = field.grab().toImage();
            probe = QPoint(0, field.height() / 2);
            // The selection is a band behind the letters: look along the middle row.
            bool found = false;
            // For a field 240 wide this looks at x from 4 to 235, leaving out the frame, and stops
            // at the first pixel near the accent.
            for (int x = 4; x < field.width() - 4 && !found; ++x)
                found = near(shot.pixelColor(x, probe.y()), navro::ui::style::accent);
            QVERIFY2(found, "no accent in the selection");
            return;
        }
        const QColor seen = shot.pixelColor(probe);
        QVERIFY2(near(seen, navro::ui::style::accent), qPrintable(seen.name()));
    }

    // The file dialog answers through the task: the chosen path, or nothing.
    void chooserAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("picks");
        QTest::newRow("a file chosen") << QStringLiteral("accept") << true;
        QTest::newRow("cancelled") << QStringLiteral("reject") << false;
        QTest::newRow("Escape") << QStringLiteral("escape") << false;
        QTest::newRow("window closed under it") << QStringLiteral("destroy") << false;
    }
    // Starts the chooser, ends its dialog in the way the row names, and only then runs the task to
    // its result. The dialog must be found open before any event loop has run.
    void chooserAnswers()
    {
        QFETCH(QString, action);
        QFETCH(bool, picks);
        const QString poster = m_folder.filePath(QStringLiteral("poster.png"));
        QCoro::Task<QStringList> task = FileChooser::choose(m_window.get(),
            {QStringLiteral("Choose an image"), m_folder.path(),
                QStringLiteral("Images (*.png *.jpg)"), QFileDialog::ExistingFile});
        // The call came back with the dialog open: no event loop of its own runs it.
        auto *dialog = m_window->findChild<QFileDialog *>(QStringLiteral("fileChooser"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // A native dialog would be drawn by the platform and take neither the theme's palette nor
        // the calls made on the widget below.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->palette().color(QPalette::Window), navro::ui::style::windowBackground);
        if (action == "accept") {
            dialog->selectFile(poster);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        } else if (action == "reject") {
            dialog->reject();
        } else if (action == "escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            // The dialog is a child of the window and is destroyed with it, so "dialog" must not
            // be touched from here on. The task still has to finish.
            m_window.reset();
        }
        auto outcome = navro::test::runTask(std::move(task));
        QVERIFY(outcome.ok());
        const QStringList chosen = *outcome.value;
        // Cancelling, Escape and a destroyed window all count as a successful outcome with an
        // empty list, not as an error.
        QCOMPARE(chosen, picks ? QStringList {poster} : QStringList());
        // The dialog goes once it answered.
        if (m_window)
            QTRY_VERIFY(!m_window->findChild<QFileDialog *>());
    }
};

QTEST_MAIN(TestStockWidgetTheme)
#include "test_stock_widget_theme.moc"
