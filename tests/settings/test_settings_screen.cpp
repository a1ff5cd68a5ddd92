// The settings page and its dialogs, by mouse and keyboard at both window sizes: the playback
// section only once the playback settings have loaded, the language and speed dialogs, the switch
// that cannot be operated, and the storage dialog with its clears (asked first, then reported).
#include "app/platform/plugin_registry.h"
#include "app/platform/saved_video_list.h"
#include "app/playback/playback_settings_service.h"
#include "app/settings/settings_dialogs.h"
#include "app/settings/settings_screen.h"
#include "app/settings/settings_storage.h"
#include "app/settings/settings_tile.h"
#include "tests/settings/screen_window.h"
#include "tests/support/run_task.h"

#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace navro;
using namespace navro::settings;
using namespace std::chrono_literals;
using test::ScreenWindow;

namespace {

void plant(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(int(size), 'x'));
}

// Lists a video as the player's saver does, in the list of the registry's support folder.
void listSaved(const QString &video)
{
    const std::optional<QString> list
        = platform::SavedVideoList::filePathIn(platform::registry().paths());
    QVERIFY(list);
    const QFileInfo info(video);
    QVERIFY(platform::SavedVideoList(*list).add(
        QDir(info.absolutePath()).canonicalPath() + "/" + info.fileName()));
}

// The settings page over a temporary home: downloads in <home>/Videos/navro, the cache in
// <home>/cache.
struct SettingsWindow : ScreenWindow
{
    explicit SettingsWindow(QSize size, bool playbackLoaded = true)
        : ScreenWindow(size, [this](QWidget *parent) { return makePage(parent); })
    {
        // (The page was made while the base was built, before this object's members were set.)
        screen = qobject_cast<SettingsScreen *>(shown);
        if (playbackLoaded)
            PlaybackSettingsService::instance().load(&preferences());
    }

    QWidget *makePage(QWidget *parent)
    {
        PlaybackSettingsService::resetForTests();
        const QString root = home.path();
        return new SettingsScreen(
            PlaybackSettingsService::instance(), {}, parent, [root](SettingsStorage &storage) {
                SettingsStorage::Environment env;
                env.environmentVariable = [](const QString &) { return std::nullopt; };
                env.homeFolder = [root] { return root; };
                env.clearMemoryImages = [] {};
                env.imageStore = [] { return nullptr; };
                env.settleDelay = 0ms;
                env.windowsFolders = false;
                storage.setEnvironment(env);
            });
    }

    SettingsScreen *screen = nullptr;
};

} // namespace

class TestSettingsScreen : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        PlaybackSettingsService::resetForTests();
        // The cache and the download folders of the page's home come from the registry's paths,
        // which the window's home stands for: set per test below.
    }

    void layoutAndScreenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1920x1080 pane") << QSize(1830, 1032);
    }
    void layoutAndScreenshots()
    {
        QFETCH(QSize, size);
        SettingsWindow w(size);
        QVERIFY(w.screen->showsPlayback());
        for (const char *title : {"Language", "Storage & Cache", "Download While Streaming",
                 "Resume Where You Left Off", "Auto-play Next Episode", "Default Speed",
                 "Privacy Policy", "Terms & Conditions", "Help & Support"})
            QVERIFY2(w.screen->row(QString::fromUtf8(title)), title);
        QCOMPARE(w.screen->trailingText("Language"), QStringLiteral("English"));
        QCOMPARE(w.screen->trailingText("Default Speed"), QStringLiteral("1.0x"));
        QTRY_VERIFY(!w.screen->storage().isMeasuringCache());
        // Where the whole page fits it does not scroll (and shows no scroll bar).
        auto *scroll = w.screen->findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
        QVERIFY(scroll);
        QCoreApplication::processEvents();
        if (size.height() >= 1000)
            QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible());
        w.screenshot(QStringLiteral("settings_%1x%2").arg(size.width()).arg(size.height()));
    }

    void playbackOnlyOnceLoaded()
    {
        SettingsWindow w(QSize(960, 540), false);
        QVERIFY(!w.screen->showsPlayback());
        QVERIFY(!w.screen->row("Default Speed"));
        QVERIFY(w.screen->row("Privacy Policy"));
        PlaybackSettingsService::instance().load(&w.preferences());
        QVERIFY(w.screen->showsPlayback());
    }

    // The playback switches pass their new value to the playback settings, which store it.
    void playbackSwitches()
    {
        SettingsWindow w(QSize(960, 540));
        auto *resume
            = qobject_cast<SettingsSwitchTile *>(w.screen->row("Resume Where You Left Off"));
        QVERIFY(resume->value());
        QTest::mouseClick(resume, Qt::LeftButton);
        QVERIFY(!PlaybackSettingsService::instance().resume());
        QVERIFY(!resume->value());
        QCOMPARE(w.preferences().getBool("playback.resume"), std::optional(false));
        auto *autoNext
            = qobject_cast<SettingsSwitchTile *>(w.screen->row("Auto-play Next Episode"));
        autoNext->setFocus();
        QTest::keyClick(autoNext, Qt::Key_Space);
        QCOMPARE(w.preferences().getBool("playback.auto_next"), std::optional(false));
    }

    // "Download While Streaming" shows off and cannot be turned on, and nothing is stored.
    void comingSoonSwitch()
    {
        SettingsWindow w(QSize(960, 540));
        auto *row = qobject_cast<SettingsSwitchTile *>(w.screen->row("Download While Streaming"));
        QVERIFY(row->isComingSoon());
        QCOMPARE(row->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(row, Qt::LeftButton);
        QTest::keyClick(row, Qt::Key_Space);
        QVERIFY(!row->value());
        QVERIFY(!w.preferences().contains("download_while_streaming"));
    }

    // The speed dialog by keyboard: Tab to the row, Enter opens, the current speed has the
    // focus, a choice is kept and shown; the same speed again changes nothing.
    void speedDialog()
    {
        SettingsWindow w(QSize(960, 540));
        SettingsRow *row = w.screen->row("Default Speed");
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Return);
        ui::OverlayDialog *dialog = w.dialog();
        QVERIFY(dialog);
        QList<OptionRow *> options = dialog->findChildren<OptionRow *>();
        QCOMPARE(options.size(), 6);
        QStringList labels;
        for (OptionRow *o : options)
            labels.append(o->text());
        QCOMPARE(labels, QStringList({"0.5x", "0.75x", "1.0x", "1.25x", "1.5x", "2.0x"}));
        QCOMPARE(options.at(2)->caption(), QStringLiteral("Normal"));
        QCOMPARE(QApplication::focusWidget(), options.at(2));
        w.screenshot(QStringLiteral("settings_speed_dialog"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), options.at(4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!w.dialog());
        QCOMPARE(PlaybackSettingsService::instance().speed(), 1.5);
        QCOMPARE(w.preferences().getDouble("playback.speed"), std::optional(1.5));
        QCOMPARE(w.screen->trailingText("Default Speed"), QStringLiteral("1.5x"));

        w.preferences().remove("playback.speed");
        w.screen->showSpeedDialog();
        options = w.dialog()->findChildren<OptionRow *>();
        QVERIFY(options.at(4)->isSelected());
        QTest::mouseClick(options.at(4), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!w.dialog());
        QVERIFY(!w.preferences().contains("playback.speed"));
    }

    // Only English can be chosen; Sinhala and Tamil take no click and the dialog stays.
    void languageDialog()
    {
        SettingsWindow w(QSize(1920, 1080));
        QTest::mouseClick(w.screen->row("Language"), Qt::LeftButton);
        ui::OverlayDialog *dialog = w.dialog();
        QVERIFY(dialog);
        const QList<OptionRow *> options = dialog->findChildren<OptionRow *>();
        QCOMPARE(options.size(), 3);
        QVERIFY(options.at(0)->isSelected());
        QVERIFY(options.at(1)->isComingSoon() && options.at(2)->isComingSoon());
        QCOMPARE(options.at(1)->caption(), QStringLiteral("Coming Soon"));
        w.screenshot(QStringLiteral("settings_language_dialog"));
        QTest::mouseClick(options.at(1), Qt::LeftButton);
        QTest::mouseClick(options.at(2), Qt::LeftButton);
        QCOMPARE(w.dialog(), dialog);
        // Escape closes it; a click on English chooses it and closes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w.dialog());
        w.screen->showLanguageDialog();
        QTest::mouseClick(w.dialog()->findChildren<OptionRow *>().first(), Qt::LeftButton);
        QTRY_VERIFY(!w.dialog());
        QCOMPARE(w.screen->languageName(), QStringLiteral("English"));
    }

    // The storage dialog names the folder and the sizes; "Clear Downloads" asks first (naming the
    // folder and the size), then deletes the saved videos and says so.
    void storageDialogAndClearDownloads()
    {
        SettingsWindow w(QSize(960, 540));
        QTRY_VERIFY(!w.screen->storage().downloadPath().isEmpty());
        const QString folder = w.screen->storage().downloadPath();
        plant(folder + "/Film.mp4", 2048);
        plant(folder + "/mine.txt", 10);
        plant(folder + "/Mine.mp4", 4096);
        listSaved(folder + "/Film.mp4");
        QVERIFY(test::runTask(w.screen->storage().refreshDownloadsSize(), 10s).ok());
        // A measure the page started after ours (its own first one) supersedes ours: wait for
        // the figure itself.
        QTRY_COMPARE(w.screen->storage().downloadsSizeText(), QStringLiteral("2.0 KB"));
        QTest::mouseClick(w.screen->row("Storage & Cache"), Qt::LeftButton);
        auto *dialog = qobject_cast<StorageDialog *>(w.dialog()->content());
        QVERIFY(dialog);
        QCOMPARE(dialog->pathText(), folder);
        QCOMPARE(dialog->downloadsText(), QStringLiteral("2.0 KB"));
        w.screenshot(QStringLiteral("settings_storage_dialog_960x540"));
        QTest::mouseClick(dialog->button("Clear Downloads"), Qt::LeftButton);
        QTRY_VERIFY(w.dialog() && !qobject_cast<StorageDialog *>(w.dialog()->content()));
        const QString question = w.dialog()->findChild<QLabel *>("overlayQuestionText")->text();
        QVERIFY2(question.contains(folder) && question.contains("2.0 KB"), qPrintable(question));
        w.screenshot(QStringLiteral("settings_clear_downloads_question"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(
            ScreenWindow::toast().second, QStringLiteral("All downloads have been deleted!"));
        QVERIFY(!QFile::exists(folder + "/Film.mp4"));
        QVERIFY(QFile::exists(folder + "/mine.txt"));
        QVERIFY(QFile::exists(folder + "/Mine.mp4"));
        QVERIFY(!w.dialog());
    }

    void cancelledQuestionDeletesNothing()
    {
        SettingsWindow w(QSize(960, 540));
        QTRY_VERIFY(!w.screen->storage().downloadPath().isEmpty());
        const QString folder = w.screen->storage().downloadPath();
        plant(folder + "/Film.mp4", 2048);
        listSaved(folder + "/Film.mp4");
        w.screen->askClearDownloads();
        QVERIFY(w.dialog());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w.dialog());
        QVERIFY(QFile::exists(folder + "/Film.mp4"));
    }

    // Escape and the back button leave the page.
    void leaving()
    {
        SettingsWindow w(QSize(960, 540));
        QCOMPARE(w.navigator->depth(), 2);
        w.screen->setFocus();
        QTest::keyClick(w.screen, Qt::Key_Escape);
        QTRY_COMPARE(w.navigator->depth(), 1);
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "test_settings_screen.moc"
