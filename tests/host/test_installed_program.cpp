// Installs the built program into a temporary prefix, as a user or a package would, and starts the
// installed program from there to its first frame; builds the Debian package and reads what it
// depends on.
#include "tests/host/x_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using navro::test::XDisplay;

namespace {

QString buildDir()
{
    return QStringLiteral(NAVRO_BUILD_DIR);
}

// Runs a program to its end; its output, or a failure that names what it printed.
struct Run
{
    // Stays -1 unless the program exits normally, so a timeout, a crash and a failed start all
    // fail a check for 0.
    int exitCode = -1;
    QString output;
};

// Blocks until the program ends or timeoutMs passes. It never fails a test itself: callers check
// exitCode and show output as the reason.
Run run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    // Error text goes into the same stream as normal output, so the single readAll below returns
    // both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    // Also false when the program could not be started, so a missing executable takes this branch
    // too.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Reaps the killed process before the QProcess is destroyed at the return.
        process.waitForFinished();
        result.output = QStringLiteral("timed out: ") + program;
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

} // namespace

// Qt Test runs initTestCase first, and if it fails or skips, no other slot runs. It leaves an
// installed tree at usr under m_prefix, which the layout, desktop entry and first-frame tests use
// without installing again. The package test works from the build directory instead and needs
// nothing from that tree.
class InstalledProgramTest : public QObject
{
    Q_OBJECT

private:
    // Holds the installed tree for all tests and is deleted with the test object.
    QTemporaryDir m_prefix;
    // Holds the started program's data, cache and config folders, so the run does not touch the
    // user's own profile.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid() && m_home.isValid());
        // Installed to one prefix and then moved: the program finds its library relative to
        // itself, not at the prefix it was installed for.
        const QString staged = m_prefix.filePath(QStringLiteral("staged"));
        // Only the component named program is installed; files assigned to other components stay
        // out of the tree.
        const Run install = run(QStringLiteral(NAVRO_CMAKE_COMMAND),
            {QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"), staged,
                QStringLiteral("--component"), QStringLiteral("program")},
            120000);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        // After the rename nothing is left at the staged path, so a library path fixed to that
        // prefix would fail when the program starts.
        QVERIFY(QDir().rename(staged, m_prefix.filePath(QStringLiteral("usr"))));
    }

    // What goes where under the prefix.
    void layout_data()
    {
        QTest::addColumn<QString>("path");
        // The library folder comes from the build configuration, because its name differs between
        // distributions.
        const QString lib = QStringLiteral(NAVRO_INSTALL_LIBDIR "/navro-zuzad/");
        QTest::newRow("program") << QStringLiteral("bin/navro_app");
        QTest::newRow("application library") << lib + QStringLiteral("app.so");
        QTest::newRow("video engine") << lib + QStringLiteral("video.so");
        QTest::newRow("video view") << lib + QStringLiteral("video_view.so");
        QTest::newRow("web player") << lib + QStringLiteral("embed_player.so");
        QTest::newRow("desktop entry") << QStringLiteral("share/applications/navro-zuzad.desktop");
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            // arg replaces both %1 marks: size 16 gives icons/hicolor/16x16/apps.
            QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/navro-zuzad.png").arg(size);
        }
        QTest::newRow("scalable icon")
            << QStringLiteral("share/icons/hicolor/scalable/apps/navro-zuzad.svg");
    }
    void layout()
    {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(m_prefix.filePath(QStringLiteral("usr/") + path)), qPrintable(path));
    }

    void desktopEntryStartsTheProgram()
    {
        // A desktop entry has INI syntax, so QSettings can read it. A missing file or key yields
        // an empty string, which fails the comparisons below.
        QSettings entry(
            m_prefix.filePath(QStringLiteral("usr/share/applications/navro-zuzad.desktop")),
            QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("navro_app"));
        QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("navro-zuzad"));
    }

    void installedProgramReachesItsFirstFrame()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (run under xvfb-run)");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("NAVRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.start(m_prefix.filePath(QStringLiteral("usr/bin/navro_app")), {});
        QVERIFY(program.waitForStarted());
        QByteArray output;
        // The wait also ends when the program stops, so an early crash does not cost the full 30
        // seconds. A true result alone therefore does not prove a frame, and the output is checked
        // again afterwards.
        const bool framed = QTest::qWaitFor(
            [&] {
                // Output is accumulated because the marker line may arrive split over several
                // reads.
                output += program.readAllStandardOutput();
                return output.contains("navro_app: first frame")
                    || program.state() != QProcess::Running;
            },
            30000);
        QVERIFY2(framed && output.contains("navro_app: first frame"),
            qPrintable(QString::fromLocal8Bit(output + program.readAllStandardError())));
        XDisplay display;
        const auto window = display.find(QStringLiteral("Navro Zuzad"), program.processId());
        // Must hold before window is dereferenced; on failure QVERIFY leaves the slot.
        QVERIFY(window);
        // Asks the window to close rather than killing the process, so the exit code reflects the
        // program's own shutdown.
        display.requestClose(window->id);
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitCode(), 0);
    }

    // The package depends on the distribution's Qt, video engine and keychain packages, and on
    // those the program loads by name.
    void debianPackage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
            QSKIP("needs dpkg-dev");
        // A fresh folder holds no packages from earlier builds, so exactly one .deb can be
        // expected and debs.first() is that one.
        QTemporaryDir out;
        const Run pack = run(QStringLiteral(NAVRO_CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(),
                QStringLiteral("--config"), buildDir() + QStringLiteral("/CPackConfig.cmake")},
            280000);
        QVERIFY2(pack.exitCode == 0, qPrintable(pack.output));
        const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        // Asked for two fields, dpkg-deb prints each with its name, which is why "Package:
        // navro-zuzad" can be matched below.
        const Run fields = run(QStringLiteral("dpkg-deb"),
            {QStringLiteral("-f"), out.filePath(debs.first()), QStringLiteral("Package"),
                QStringLiteral("Depends")},
            30000);
        QCOMPARE(fields.exitCode, 0);
        // These are substring matches, so version limits after a name do not matter, and a longer
        // name such as libqt6widgets6t64 also satisfies libqt6widgets6.
        for (const char *package : {"Package: navro-zuzad", "libqt6widgets6", "libqt6network6",
                 "libmpv2", "libqt6keychain1", "qt6-qpa-plugins", "libqrencode4"}) {
            QVERIFY2(fields.output.contains(QLatin1String(package)),
                qPrintable(
                    QString::fromLatin1(package) + QStringLiteral(" not in:\n") + fields.output));
        }
        const Run files = run(
            QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), out.filePath(debs.first())}, 30000);
        QVERIFY(files.output.contains(QLatin1String("./usr/bin/navro_app")));
        // Leaves out the leading path, since the library folder varies; the program's path above
        // is fixed and begins with "./" as in the archive listing.
        QVERIFY(files.output.contains(QLatin1String("/navro-zuzad/app.so")));
    }
};

QTEST_MAIN(InstalledProgramTest)
#include "test_installed_program.moc"
