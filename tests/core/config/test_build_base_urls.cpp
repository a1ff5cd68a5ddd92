// The configure step's rule that a production build names https base URLs only
// (app/core/config/base_urls.cmake), run on env files of each kind.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// NAVRO_TEST_SOURCE_DIR has to be defined by the build as a string literal, because QStringLiteral
// cannot take a run-time value.
const QString sourceDir = QStringLiteral(NAVRO_TEST_SOURCE_DIR);

// The defaults describe a run that gave no answer: not ok and without output. A refusal row also
// looks for its message in the output, so such a run cannot pass as a refusal.
struct CheckResult
{
    bool ok = false;
    QString output;
};

// Runs the rule file with CMake in script mode (-P), which configures no project. The -D
// definitions have to come before -P for the script to see them.
CheckResult runCheck(const QString &envName, const QString &envFile)
{
    QProcess cmake;
    // CMake writes errors to standard error, so both channels are merged to have the refusal in
    // the text read below.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(NAVRO_TEST_CMAKE_COMMAND),
        {QStringLiteral("-DNAVRO_ENV_NAME=") + envName,
            QStringLiteral("-DNAVRO_ENV_FILE=") + envFile, QStringLiteral("-P"),
            sourceDir + QStringLiteral("/app/core/config/base_urls.cmake")});
    // False also when CMake could not be started, not only when the 30 seconds have passed.
    if (!cmake.waitForFinished(30'000))
        return {};
    // CMake wraps its messages; one space between words keeps them comparable.
    return {cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0,
        QString::fromUtf8(cmake.readAll()).simplified()};
}

// Env file text written with ' for " to keep the table readable.
QByteArray json(const char *text)
{
    // Each apostrophe is replaced, so a value in these texts cannot contain one itself.
    return QByteArray(text).replace('\'', '"');
}

} // namespace

class BuildBaseUrlsTest : public QObject
{
    Q_OBJECT

private slots:
    void productionNamesHttpsOnly_data()
    {
        QTest::addColumn<QString>("envName");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expectedError"); // part of the refusal; empty = accepted

        QTest::newRow("prod, all https")
            << "prod"
            << json("{'BASE_URL': 'https://api.a.example/api', 'OAUTH_BASE_URL': "
                    "'https://auth.a.example/', 'OAUTH_BASE_URL_DEV': '', 'defaults': "
                    "{'DEVELOPMENT_API_BASE_URL': 'https://dev.a.example/api'}}")
            << "";
        QTest::newRow("prod, http base URL")
            << "prod" << json("{'BASE_URL': 'http://api.a.example/api'}")
            << "env/prod.json: BASE_URL is \"http://api.a.example/api\"; a production build "
               "names https base URLs only";
        QTest::newRow("prod, http OAuth base")
            << "prod" << json("{'OAUTH_BASE_URL': 'http://auth.a.example/'}")
            << "OAUTH_BASE_URL is \"http://auth.a.example/\"";
        // An ftp address is refused as well: the rule asks for https rather than just excluding
        // http.
        QTest::newRow("prod, http update base")
            << "prod" << json("{'OTA_UPDATE_BASE_URL': 'ftp://ota.a.example'}")
            << "OTA_UPDATE_BASE_URL is \"ftp://ota.a.example\"";
        QTest::newRow("prod, http default")
            << "prod" << json("{'defaults': {'STAGING_OAUTH_BASE_URL': 'http://s.a.example/'}}")
            << "defaults.STAGING_OAUTH_BASE_URL is \"http://s.a.example/\"";
        QTest::newRow("prod, no host") << "prod" << json("{'STREAMING_API_BASE_URL': 'https://'}")
                                       << "STREAMING_API_BASE_URL is \"https://\"";
        // The ENVIRONMENT value makes this a production build although the env name is "staging".
        // The message still names the file after the env name.
        QTest::newRow("production environment under another name")
            << "staging"
            << json("{'ENVIRONMENT': 'production', 'BASE_URL': 'http://api.a.example/api'}")
            << "env/staging.json: BASE_URL";
        // Both http addresses point to the user's own machine, and these two keys are exempt from
        // the rule even in production.
        QTest::newRow("prod, local streaming address and loopback redirect")
            << "prod"
            << json("{'DISCORD_REDIRECT_URI_WINDOWS': 'http://localhost:8080', 'defaults': "
                    "{'LOCAL_STREAMING_API_BASE_URL': 'http://localhost:8090'}}")
            << "";
        QTest::newRow("dev may use http")
            << "dev" << json("{'BASE_URL': 'http://127.0.0.1:3000/api'}") << "";
    }
    void productionNamesHttpsOnly()
    {
        QFETCH(QString, envName);
        QFETCH(QByteArray, json);
        QFETCH(QString, expectedError);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("env.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        // Closing writes out the buffered text before CMake, a separate process, opens the file.
        // The directory is removed when the test function returns, by which time runCheck() has
        // finished.
        file.close();
        const CheckResult result = runCheck(envName, file.fileName());
        if (expectedError.isEmpty()) {
            QVERIFY2(result.ok, qPrintable(result.output));
        } else {
            QVERIFY(!result.ok);
            QVERIFY2(result.output.contains(expectedError), qPrintable(result.output));
        }
    }

    // The project's own files pass.
    void shippedEnvFilesPass_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"prod", "prod.example", "dev", "dev.example", "demo", "test"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void shippedEnvFilesPass()
    {
        QFETCH(QString, name);
        // Keeps the part before the first dot, so "prod.example" is checked under the name "prod"
        // and has to meet the production rule too.
        const QString envName = name.section(QLatin1Char('.'), 0, 0);
        const CheckResult result = runCheck(
            envName, sourceDir + QStringLiteral("/env/") + name + QStringLiteral(".json"));
        QVERIFY2(result.ok, qPrintable(result.output));
    }
};

QTEST_GUILESS_MAIN(BuildBaseUrlsTest)
#include "test_build_base_urls.moc"
