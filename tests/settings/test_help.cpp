// Help & Support at both window sizes: the FAQ rows, the links (through a recording URL
// launcher), the about dialog, and the manual update check against the stand-in's update server
// (up to date, a failed check, a newer release in the update dialog).
#include "app/catalog/info_list_row.h"
#include "app/settings/help_screen.h"
#include "app/update/update_dialog.h"
#include "app/update/update_service.h"
#include "tests/settings/screen_window.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace navro;
using namespace navro::settings;
using namespace std::chrono_literals;
using test::ScreenWindow;
using test::standIn;

namespace {

// Builds the Help page in a test window with its own UpdateService, for the tests below to drive
// by mouse and keyboard. The base constructor gets a callback to make(), so the page is created
// before this struct's own members exist; the constructor body then picks the page up from shown.
// Construction ends with a wait for the app version, so tests can read version text straight away.
struct HelpWindow : ScreenWindow
{
    explicit HelpWindow(QSize size)
        : ScreenWindow(size, [this](QWidget *parent) { return make(parent); })
    {
        // Set here and not in make(): the nullptr initialiser of screen runs after the base
        // constructor and would wipe a value stored earlier.
        screen = qobject_cast<HelpScreen *>(shown);
        QTRY_COMPARE(screen->appVersion(), QStringLiteral("1.11.0"));
    }
    // Runs while the base is being built, so it may use its argument and the base's preferences(),
    // but no member of HelpWindow.
    QWidget *make(QWidget *parent)
    {
        // The service shares the page's parent, which owns it; the page itself gets just a
        // reference.
        auto *updates = new UpdateService(parent);
        UpdateService::Environment env;
        env.preferences = &preferences();
        updates->setEnvironment(env);
        return new HelpScreen(*updates, {}, parent);
    }
    UpdateService &updates() const { return *shown->parent()->findChild<UpdateService *>(); }
    HelpScreen *screen = nullptr;
};

// Searches the whole widget tree below root and returns the first button whose text equals the
// label exactly, or null when there is none.
QAbstractButton *linkControl(QWidget *root, const QString &label)
{
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (b->text() == label)
            return b;
    }
    return nullptr;
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and each data row, so a release or fault set
    // up for one row does not carry over to the next.
    void init() { standIn().reset(); }

    void layout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void layout()
    {
        QFETCH(QSize, size);
        HelpWindow w(size);
        QCOMPARE(w.screen->headerSubtitle(), QStringLiteral("Navro Zuzad Stream Desktop v1.11.0"));
        // The rows start closed, which gives the clicks below a known state to toggle from.
        QCOMPARE(w.screen->faqRows().size(), 9);
        for (FaqRow *row : w.screen->faqRows())
            QVERIFY(!row->isExpanded());
        // The rows open and close on their own, by mouse and by keyboard.
        QTest::mouseClick(w.screen->faqRows().at(1)->header(), Qt::LeftButton);
        w.screen->faqRows().at(4)->header()->setFocus();
        QTest::keyClick(w.screen->faqRows().at(4)->header(), Qt::Key_Return);
        QVERIFY(w.screen->faqRows().at(1)->isExpanded());
        QVERIFY(w.screen->faqRows().at(4)->isExpanded());
        QVERIFY(!w.screen->faqRows().at(2)->isExpanded());
        // Space toggles like Return, so this second press closes row 4. Row 1 stays open and
        // appears in the first screenshot.
        QTest::keyClick(w.screen->faqRows().at(4)->header(), Qt::Key_Space);
        QVERIFY(!w.screen->faqRows().at(4)->isExpanded());
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        w.screenshot(QStringLiteral("help_") + tag);
        w.screen->faqRows().at(4)->setExpanded(true);
        // The scroll bar limits the value to its maximum, so this means the bottom at either
        // window size.
        w.screen->findChild<QScrollArea *>()->verticalScrollBar()->setValue(100000);
        w.screenshot(QStringLiteral("help_faq_open_") + tag);
    }

    // The recording launcher keeps the URLs in click order: entry 0 is the server link, entry 1
    // the email link.
    void links()
    {
        HelpWindow w(QSize(1920, 1080));
        QTest::mouseClick(linkControl(w.shown, "Join Server"), Qt::LeftButton);
        QTest::mouseClick(linkControl(w.shown, "Send Email"), Qt::LeftButton);
        QTRY_COMPARE(w.platform.launcherDouble->launched().size(), 2);
        QCOMPARE(w.platform.launcherDouble->launched().at(0).scheme(), QStringLiteral("https"));
        QCOMPARE(w.platform.launcherDouble->launched().at(1).toString(),
            QStringLiteral("mailto:support@navrozuzad.app"));
        // Changed after both earlier launches are recorded, so the failure applies to the third
        // link.
        w.platform.launcherDouble->setResult(false);
        QAbstractButton *telegram = linkControl(w.shown, "Join Channel");
        telegram->setFocus();
        QTest::keyClick(telegram, Qt::Key_Return);
        QTRY_COMPARE(
            ScreenWindow::toast().second, QStringLiteral("Could not open link in browser."));
    }

    void aboutDialog()
    {
        HelpWindow w(QSize(960, 540));
        w.screen->openAbout();
        auto *about = qobject_cast<AboutDialog *>(w.dialog()->content());
        QVERIFY(about);
        // The rows load after the dialog opens. Until then there are two, as the unloaded dialog
        // below shows, so a count of three marks the end of loading.
        QTRY_COMPARE(about->rows().size(), 3);
        QCOMPARE(about->rows(),
            (QList<QPair<QString, QString>> {
                {"Version", "1.11.0"}, {"Build", "5003"}, {"Package", "navro_app"}}));
        w.screenshot(QStringLiteral("help_about_960x540"));
        // The key goes to whatever holds the focus, so this also checks that the open dialog put
        // the focus on something that Return closes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!w.dialog());
        // A dialog that has loaded nothing shows "Unknown" twice and leaves out the Package row.
        AboutDialog unloaded;
        QCOMPARE(unloaded.rows(),
            (QList<QPair<QString, QString>> {{"Version", "Unknown"}, {"Build", "Unknown"}}));
    }

    // The manual check: what the page shows for each outcome.
    void checkForUpdates_data()
    {
        QTest::addColumn<QJsonObject>("release");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("toastTitle");
        QTest::addColumn<QString>("toastText");
        QTest::newRow("a newer release") << QJsonObject() << "" << true << ""
                                         << "";
        // 5003 equals the app's own build number, and an equal version code does not count as
        // newer.
        QTest::newRow("up to date")
            << QJsonObject {{"version_code", 5003}} << "" << false << "Update Check"
            << "Your app is up to date";
        // The release is the same as in the first row, so it is the fault that keeps the dialog
        // away.
        QTest::newRow("a failed check is not up to date")
            << QJsonObject() << "status=503" << false << "Update Error"
            << "Failed to check for updates (503)";
    }
    void checkForUpdates()
    {
        QFETCH(QJsonObject, release);
        QFETCH(QString, fault);
        QFETCH(bool, dialog);
        QFETCH(QString, toastTitle);
        QFETCH(QString, toastText);
        // The release and the fault are in place before the window exists, so the page cannot meet
        // the earlier server state.
        if (!release.isEmpty())
            QCOMPARE(standIn().call("POST", "/__admin/release", release), 200);
        if (!fault.isEmpty())
            standIn().setFault("/ota/api/app-update/check", fault);
        HelpWindow w(QSize(960, 540));
        // The update row hands its focus to an inner InfoListRow, which is the widget that takes
        // the key.
        auto *row = qobject_cast<InfoListRow *>(w.screen->updateRow()->focusProxy());
        QVERIFY(row);
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Return);
        // Checked without waiting: the flag must already be set when the key press returns, or a
        // second press could start another check.
        QVERIFY(w.screen->isCheckingUpdate());
        // A second press while the check runs does nothing.
        w.screen->updateRow()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.screen->isCheckingUpdate(), 20000);
        // Read once, so the dialog must already be open when the checking flag drops.
        QCOMPARE(w.dialog() != nullptr, dialog);
        if (dialog) {
            auto *content = qobject_cast<UpdateDialog *>(w.dialog()->content());
            QTRY_COMPARE(content->titleText(), QStringLiteral("Update Available"));
            QVERIFY(content->button(UpdateDialogButton::updateNow));
            QVERIFY(content->button(UpdateDialogButton::later));
            w.screenshot(QStringLiteral("help_update_dialog_960x540"));
        } else {
            // The toast is a pair of title and text, compared together.
            QTRY_COMPARE(ScreenWindow::toast(), qMakePair(toastTitle, toastText));
        }
    }
};

// The widgets need a QApplication, which this macro creates before running the slots.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
