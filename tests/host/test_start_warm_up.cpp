// The start-up warm-up: reading the libraries an application library needs from its file, and
// loading them ahead of it.
#include "host/start_warm_up.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

using navro::host::StartWarmUp;

namespace {

QString applicationLibrary()
{
    return QStringLiteral(NAVRO_BUILD_DIR "/bin/data/app.so");
}

// A library only the application library brings in (not this test, not the GUI modules).
const char *const onlyTheApplicationNeeds = "libqrencode.so.4";

} // namespace

class StartWarmUpTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheNeededLibrariesOfTheApplicationLibrary()
    {
#ifndef Q_OS_LINUX
        QSKIP("ELF libraries only");
#endif
        const QStringList needed = StartWarmUp::neededLibraries(applicationLibrary());
        QVERIFY2(
            needed.contains(QStringLiteral("libQt6Network.so.6")), qPrintable(needed.join(' ')));
        QVERIFY(needed.contains(QString::fromLatin1(onlyTheApplicationNeeds)));
        QVERIFY(!needed.contains(QString()));
    }

    // Whatever the file holds, reading it ends with a list (empty when it is no library).
    void readsNothingFromWhatIsNoLibrary_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QFile library(applicationLibrary());
        QVERIFY(library.open(QIODevice::ReadOnly));
        const QByteArray head = library.read(64 * 1024);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a library\n");
        QTest::newRow("header only") << head.left(64);
        QTest::newRow("sections past the end") << head;
        QByteArray wild = head;
        // The section table's offset, far out.
        for (int i = 0x28; i < 0x30; ++i)
            wild[i] = char(0x7f);
        QTest::newRow("section table far out") << wild;
    }

    void readsNothingFromWhatIsNoLibrary()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("lib.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QVERIFY(StartWarmUp::neededLibraries(file.fileName()).isEmpty());
        QVERIFY(
            StartWarmUp::neededLibraries(folder.filePath(QStringLiteral("missing.so"))).isEmpty());
    }

    void loadsThemBeforeTheApplicationLibrary()
    {
#ifndef Q_OS_LINUX
        QSKIP("ELF libraries only");
#else
        QVERIFY(!dlopen(onlyTheApplicationNeeds, RTLD_LAZY | RTLD_NOLOAD));
        {
            StartWarmUp warmUp(applicationLibrary());
        } // waits for its threads
        QVERIFY(dlopen(onlyTheApplicationNeeds, RTLD_LAZY | RTLD_NOLOAD));
        QCOMPARE(StartWarmUp::programDirectory(), QCoreApplication::applicationDirPath());
#endif
    }
};

QTEST_GUILESS_MAIN(StartWarmUpTest)
#include "test_start_warm_up.moc"
