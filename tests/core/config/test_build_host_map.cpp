/*
 * Follows the table that redirects provider hosts to other addresses, from the env file to the URL
 * a request is sent to. The first test runs the CMake rules on small env files and compares the
 * lines they write or the refusal they print. The next compares the table compiled into this
 * program with the "host_map" of the env file it was built from. The remaining tests install a
 * table into a HostMap and look at the URLs that come out, so they depend neither on CMake nor on
 * the env file.
 */
#include "app/core/config/app_env.h"
#include "app/core/net/host_map.h"
#include "app/startup.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using HostTable = QMap<QString, QUrl>;
// The macro takes a single argument, so the comma in QMap<QString, QUrl> has to be hidden behind
// the alias.
Q_DECLARE_METATYPE(HostTable)

namespace {

// Used for both the CMake script and the env files, so the tests need the source tree at the path
// given when they were built.
const QString sourceDir = QStringLiteral(NAVRO_TEST_SOURCE_DIR);

// Holds what one CMake run left behind: "lines" is the content of the generated file and "output"
// what CMake printed. A run that could not start or finish keeps ok false and both texts empty,
// which a refusal row does not accept because it also looks for a message.
struct GeneratorResult
{
    bool ok = false;
    QString lines;
    QString output;
};

// Runs the configure step's host map rules (app/core/config/host_map.cmake) on one env file.
GeneratorResult runGenerator(const QString &envName, const QByteArray &json)
{
    // Each run has its own directory, so no output of an earlier row can be read by mistake. It is
    // deleted when the function returns, which is why the generated file is read into the result
    // first.
    QTemporaryDir dir;
    const QString envFile = dir.filePath(QStringLiteral("env.json"));
    const QString outFile = dir.filePath(QStringLiteral("out.txt"));
    QFile file(envFile);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(json);
    // The text has to be on disk before CMake, a separate process, reads it.
    file.close();

    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // The three definitions stand before -P because CMake passes on to a script only those that
    // precede it.
    cmake.start(QStringLiteral(NAVRO_TEST_CMAKE_COMMAND),
        {QStringLiteral("-DNAVRO_ENV_NAME=") + envName,
            QStringLiteral("-DNAVRO_ENV_FILE=") + envFile,
            QStringLiteral("-DNAVRO_HOST_MAP_OUT=") + outFile, QStringLiteral("-P"),
            sourceDir + QStringLiteral("/app/core/config/host_map.cmake")});
    if (!cmake.waitForFinished(30'000))
        return {};
    GeneratorResult result;
    // CMake wraps its messages; one space between words keeps them comparable.
    result.output = QString::fromUtf8(cmake.readAll()).simplified();
    result.ok = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    QFile out(outFile);
    // The generated file is read only after a successful run. If it does not exist, "lines" stays
    // empty, so the rows without a map accept an empty file and no file alike.
    if (result.ok && out.open(QIODevice::ReadOnly))
        result.lines = QString::fromUtf8(out.readAll());
    return result;
}

// Env file text written with ' for " to keep the table readable.
QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

} // namespace

class BuildHostMapTest : public QObject
{
    Q_OBJECT

private slots:
    // The rules the configure step applies to the "host_map" of an env file.
    void generatorRules_data()
    {
        QTest::addColumn<QString>("envName");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expectedLines"); // when accepted
        QTest::addColumn<QString>("expectedError"); // part of the refusal; empty = accepted

        QTest::newRow("no map") << "demo" << json("{'BASE_URL': 'https://a.test'}") << ""
                                << "";
        // The input names discord.com first and the expected lines start with accounts.google.com:
        // entries are written sorted by host, one "host target" pair to a line, each ended by a
        // line feed.
        QTest::newRow("demo entries, by host")
            << "demo"
            << json("{'host_map': {'discord.com': 'https://127.0.0.1:18443/discord', "
                    "'accounts.google.com': 'https://127.0.0.1:18443/google'}}")
            << "accounts.google.com https://127.0.0.1:18443/google\n"
               "discord.com https://127.0.0.1:18443/discord\n"
            << "";
        // A path prefix is optional: the bare origin is written as given, with no slash added.
        QTest::newRow("origin without prefix")
            << "test" << json("{'host_map': {'www.googleapis.com': 'https://api.navro.test'}}")
            << "www.googleapis.com https://api.navro.test\n"
            << "";
        QTest::newRow("empty map") << "dev" << json("{'host_map': {}}") << ""
                                   << "";
        QTest::newRow("prod refuses a map")
            << "prod" << json("{'host_map': {'discord.com': 'https://127.0.0.1:18443/discord'}}")
            << ""
            << "a production build carries no \"host_map\"";
        // For production the key itself is refused, whatever it holds. The same empty map is
        // accepted for "dev" above.
        QTest::newRow("prod refuses even an empty map")
            << "prod" << json("{'host_map': {}}") << ""
            << "a production build carries no \"host_map\"";
        QTest::newRow("prod without a map is fine")
            << "prod" << json("{'ENVIRONMENT': 'production'}") << ""
            << "";
        // Either sign of production is enough: here the env name is "staging" and only the
        // ENVIRONMENT value says production.
        QTest::newRow("production environment under another name")
            << "staging"
            << json("{'ENVIRONMENT': 'production', 'host_map': {'discord.com': "
                    "'https://127.0.0.1:18443/discord'}}")
            << ""
            << "a production build carries no \"host_map\"";
        QTest::newRow("not an object") << "demo" << json("{'host_map': ['discord.com']}") << ""
                                       << "must be an object";
        // A JSON number is refused even though 18443 could be turned into text.
        QTest::newRow("target not a text")
            << "demo" << json("{'host_map': {'discord.com': 18443}}") << ""
            << "must map onto a text";
        QTest::newRow("plain http target")
            << "demo" << json("{'host_map': {'discord.com': 'http://127.0.0.1:18443/discord'}}")
            << ""
            << "is not an https origin";
        // A target may carry a path prefix but no query; the query of a mapped URL is that of the
        // request.
        QTest::newRow("target with a query")
            << "demo" << json("{'host_map': {'discord.com': 'https://127.0.0.1/d?x=1'}}") << ""
            << "is not an https origin";
        // Keys are bare host names. This row and the next two refuse a scheme, a port and an
        // upper-case letter, forms that would not equal the lower-case host of a request URL.
        QTest::newRow("host with a scheme")
            << "demo" << json("{'host_map': {'https://discord.com': 'https://127.0.0.1/d'}}") << ""
            << "is not a lower-case host name";
        QTest::newRow("host with a port")
            << "demo" << json("{'host_map': {'discord.com:443': 'https://127.0.0.1/d'}}") << ""
            << "is not a lower-case host name";
        QTest::newRow("upper-case host")
            << "demo" << json("{'host_map': {'Discord.com': 'https://127.0.0.1/d'}}") << ""
            << "is not a lower-case host name";
    }

    void generatorRules()
    {
        QFETCH(QString, envName);
        QFETCH(QByteArray, json);
        QFETCH(QString, expectedLines);
        QFETCH(QString, expectedError);

        const GeneratorResult result = runGenerator(envName, json);
        // An accepted map is compared line for line. For a refusal, part of the message is enough,
        // and it has to be the expected one, so a run that failed for another reason does not
        // pass.
        if (expectedError.isEmpty()) {
            QVERIFY2(result.ok, qPrintable(result.output));
            QCOMPARE(result.lines, expectedLines);
        } else {
            QVERIFY2(!result.ok, "the configure step accepted the map");
            QVERIFY2(result.output.contains(expectedError), qPrintable(result.output));
        }
    }

    // The map compiled into this build is the one of its env file.
    void compiledMapEqualsEnvFile()
    {
        const QString envName = QStringLiteral(NAVRO_TEST_ENV_NAME);
        // An empty name means that the program was built without an env file, so there is nothing
        // to compare with.
        if (envName.isEmpty())
            QSKIP("unconfigured build");
        QFile file(sourceDir + QStringLiteral("/env/") + envName + QStringLiteral(".json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A file without "host_map" gives an empty object here, since the missing value converts
        // to one. The compiled table then has to be empty too.
        const QJsonObject fileMap = QJsonDocument::fromJson(file.readAll())
                                        .object()
                                        .value(QStringLiteral("host_map"))
                                        .toObject();

        HostTable expected;
        for (auto it = fileMap.constBegin(); it != fileMap.constEnd(); ++it)
            expected.insert(it.key(), QUrl(it.value().toString()));
        QCOMPARE(navro::AppEnv::buildHostMap(), expected);
        // The comparison above would also hold if file and table were wrong in the same way. This
        // fixes the content: nothing for prod, and at least discord.com for the other env names.
        if (envName == QLatin1String("prod"))
            QVERIFY(navro::AppEnv::buildHostMap().isEmpty());
        else
            QVERIFY(navro::AppEnv::buildHostMap().contains(QStringLiteral("discord.com")));
    }

    // Installing the map sends the providers' fixed addresses to the stand-in; a host mapped
    // earlier at run time keeps its target.
    void installSendsProvidersToTheStandIn_data()
    {
        QTest::addColumn<HostTable>("alreadyMapped");
        QTest::addColumn<QUrl>("requested");
        QTest::addColumn<QUrl>("sentTo");

        const HostTable none;
        // Port 40000 differs from the 18443 of the table installed later, so the resulting URL
        // shows which of the two targets was used.
        const HostTable fixture {{QStringLiteral("discord.com"),
            QUrl(QStringLiteral("https://127.0.0.1:40000/discord"))}};
        // The target's path goes in front of the requested one: "/discord" and
        // "/api/oauth2/authorize" give "/discord/api/oauth2/authorize". The query stays as
        // written; "%2B" must not be decoded, because a bare "+" is often read as a space.
        QTest::newRow("discord authorize")
            << none
            << QUrl(QStringLiteral(
                   "https://discord.com/api/oauth2/authorize?client_id=1&state=a%2Bb"))
            << QUrl(QStringLiteral(
                   "https://127.0.0.1:18443/discord/api/oauth2/authorize?client_id=1&state=a%2Bb"));
        // The three Google hosts share the "/google" prefix, so the target does not show which of
        // them was asked; only the path tells the requests apart.
        QTest::newRow("google token")
            << none << QUrl(QStringLiteral("https://oauth2.googleapis.com/token"))
            << QUrl(QStringLiteral("https://127.0.0.1:18443/google/token"));
        QTest::newRow("google authorize")
            << none << QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth?x=1"))
            << QUrl(QStringLiteral("https://127.0.0.1:18443/google/o/oauth2/v2/auth?x=1"));
        QTest::newRow("host not in the map")
            << none << QUrl(QStringLiteral("https://example.org/a"))
            << QUrl(QStringLiteral("https://example.org/a"));
        QTest::newRow("mapped earlier keeps its target")
            << fixture << QUrl(QStringLiteral("https://discord.com/api/users/@me"))
            << QUrl(QStringLiteral("https://127.0.0.1:40000/discord/api/users/@me"));
        // Keeping the earlier entry for discord.com must not stop the rest of the table from being
        // installed.
        QTest::newRow("others still installed beside it")
            << fixture << QUrl(QStringLiteral("https://www.googleapis.com/oauth2/v3/userinfo"))
            << QUrl(QStringLiteral("https://127.0.0.1:18443/google/oauth2/v3/userinfo"));
    }

    void installSendsProvidersToTheStandIn()
    {
        QFETCH(HostTable, alreadyMapped);
        QFETCH(QUrl, requested);
        QFETCH(QUrl, sentTo);

        // Written out here rather than taken from AppEnv::buildHostMap(), so the expected
        // addresses hold whichever env file the program was built with.
        const HostTable demoMap {
            {QStringLiteral("discord.com"),
                QUrl(QStringLiteral("https://127.0.0.1:18443/discord"))},
            {QStringLiteral("oauth2.googleapis.com"),
                QUrl(QStringLiteral("https://127.0.0.1:18443/google"))},
            {QStringLiteral("www.googleapis.com"),
                QUrl(QStringLiteral("https://127.0.0.1:18443/google"))},
            {QStringLiteral("accounts.google.com"),
                QUrl(QStringLiteral("https://127.0.0.1:18443/google"))},
        };
        navro::net::HostMap map;
        // These entries have to be in the map before the installation, as the fixture rows check
        // that installing does not replace them.
        for (auto it = alreadyMapped.constBegin(); it != alreadyMapped.constEnd(); ++it)
            map.map(it.key(), it.value());
        navro::installBuildHostMap(demoMap, map);
        QCOMPARE(map.apply(requested), sentTo);
    }

    // An empty table, as a production build has, must leave the map empty, not add entries of its
    // own.
    void installingNothingMapsNothing()
    {
        navro::net::HostMap map;
        navro::installBuildHostMap({}, map);
        QVERIFY(map.isEmpty());
    }
};

QTEST_GUILESS_MAIN(BuildHostMapTest)
#include "test_build_host_map.moc"
