// The demo's browser (devservice/tools/demo_browser.sh) reached the way the demo reaches it: the
// product's URL launcher opens the sign-in page through Qt, which runs $BROWSER on a machine
// without xdg-open; the script approves at the stand-in and sends the code back to the listener.
#include "app/core/auth/discord_sign_in_service.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/qt/qt_url_launcher.h"
#include "tests/support/loopback_browser.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using namespace navro::auth;
using namespace navro::test;
using namespace std::chrono_literals;

class DemoBrowserTest : public QObject
{
    Q_OBJECT

    platform::PluginRegistry m_registry;
    QTemporaryDir m_dir;

    QString browserLog() const
    {
        QFile file(m_dir.filePath(QStringLiteral("browser.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            QSKIP("xdg-open is installed here; the demo's $BROWSER is then its choice, not Qt's");
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            QSKIP("the demo browser needs curl");
        m_registry.registerPlugin(
            platform::PluginKind::SecureStorage, std::make_unique<platform::MemorySecureStorage>());
        platform::setRegistry(&m_registry);
        standIn();
        qunsetenv("DEFAULT_BROWSER");
        qputenv("BROWSER",
            (qEnvironmentVariable("NAVRO_SOURCE_DIR")
                + QStringLiteral("/devservice/tools/demo_browser.sh"))
                .toLocal8Bit());
        qputenv("NAVRO_DEMO_CA_FILE", standIn().caFile().toLocal8Bit());
        qputenv(
            "NAVRO_DEMO_BROWSER_LOG", m_dir.filePath(QStringLiteral("browser.log")).toLocal8Bit());
    }

    void signsInWithDiscordThroughTheDemoBrowser()
    {
        standIn().reset();
        platform::QtUrlLauncher launcher;
        DiscordAuthService service(TokenStore(), &launcher);
        service.setRedirectUri(QStringLiteral("http://localhost:%1").arg(freeLoopbackPort()));

        auto outcome = runTask(service.signIn(), 30s);
        QVERIFY2(outcome.ok(), qPrintable(browserLog()));
        QCOMPARE(outcome.get().user.id, qint64(StandInService::Dario));

        // The listener answers the browser once the sign-in has ended: the browser's report
        // follows shortly after.
        QTRY_VERIFY_WITH_TIMEOUT(browserLog().contains(QStringLiteral("You are signed in")), 5000);
        const QString log = browserLog();
        QVERIFY2(
            log.contains(QStringLiteral("demo browser: opening ") + standIn().origin().toString()
                + QStringLiteral("/discord/api/oauth2/authorize?")),
            qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("the listener answered 200")), qPrintable(log));
    }
};

QTEST_MAIN(DemoBrowserTest)
#include "test_demo_browser.moc"
