/*
 * Checks how configuration is resolved from two sources: the values given to a build, and the
 * built-in defaults used when a value is absent. Most tests start from a complete set of values,
 * change a key or two, wrap the result with fixed defaults and ask an AppEnvResolver built on it.
 * Whether the build counts as configured decides much of the outcome: with no values at all the
 * base URLs come from the defaults, while a single value is enough to make a missing required key
 * an error. The last test reads the values compiled into the test program through AppEnv instead.
 */
#include "app/core/config/app_env.h"
#include "app/core/config/app_env_resolver.h"

#include <QTest>

using navro::AppEnvResolver;
using navro::AppEnvTable;
using navro::ConfigurationError;

using Values = QHash<QString, QString>;
// The alias keeps the comma of QHash<QString, QString> out of this macro, which would read it as a
// second argument.
Q_DECLARE_METATYPE(Values)

namespace {

// Holds the seven required keys plus two optional ones, STREAMING_GOLANG_FALLBACK_URL and
// OAUTH_BASE_URL_DEV. OAUTH_BASE_URL has no slash at its end and OAUTH_BASE_URL_DEV has one, so
// the OAuth rows cover both forms. Adding or dropping a key here changes what the tests below
// expect.
const Values fullValues {
    {"BASE_URL", "https://api.example.test/api"},
    {"STREAMING_API_BASE_URL", "https://stream.example.test"},
    {"STREAMING_GOLANG_FALLBACK_URL", "https://fallback.example.test"},
    {"OTA_UPDATE_BASE_URL", "https://ota.example.test"},
    {"ENVIRONMENT", "production"},
    {"OAUTH_BASE_URL", "https://auth.example.test"},
    {"OAUTH_BASE_URL_DEV", "https://auth-dev.example.test/"},
    {"OAUTH_CLIENT_ID", "client"},
    {"DISCORD_CLIENT_ID", "42"},
};

// Joins the given values with one fixed set of defaults. The defaults differ from the entries of
// fullValues, so a compared result shows which of the two sources it came from.
AppEnvTable table(Values values)
{
    AppEnvTable result;
    result.values = std::move(values);
    result.defaults.developmentApiBaseUrl = QStringLiteral("https://builtin-dev.test/api");
    result.defaults.localStreamingApiBaseUrl = QStringLiteral("http://localhost:8090");
    result.defaults.streamingFallbackBaseUrl = QStringLiteral("https://builtin-fallback.test");
    result.defaults.developmentOauthBaseUrl = QStringLiteral("https://builtin-auth-dev.test/");
    result.defaults.stagingOauthBaseUrl = QStringLiteral("https://builtin-auth-staging.test");
    result.defaults.oauthClientId = QStringLiteral("builtin-client");
    result.defaults.discordClientSecret = QString();
    result.defaults.discordRedirectUri = QStringLiteral("https://builtin-dev.test/cb");
    result.defaults.googleServerClientId = QStringLiteral("builtin-google");
    result.defaults.googleClientSecret = QString();
    return result;
}

// Works on its own copy, so fullValues stays as it is and calls can be nested. An existing key
// gets the new value; passing "" leaves the key present but empty, which is a different input from
// without().
Values with(Values values, const QString &key, const QString &value)
{
    values.insert(key, value);
    return values;
}

Values without(Values values, const QString &key)
{
    values.remove(key);
    return values;
}

// Turns a ConfigurationError into its text so that a test can compare it. An empty result means
// that the call threw nothing; an exception of another type is not caught here and leaves the
// function.
QString errorText(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ConfigurationError &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

class AppEnvTest : public QObject
{
    Q_OBJECT

private slots:
    void validateListsMissingKeysInOrder_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("missing");
        QTest::newRow("complete") << fullValues << "";
        // USE_LOCAL_API is a known key but not a required one, so the list of missing keys is the
        // same as for no values at all.
        QTest::newRow("only USE_LOCAL_API")
            << Values {{"USE_LOCAL_API", "true"}}
            << "BASE_URL, STREAMING_API_BASE_URL, OTA_UPDATE_BASE_URL, ENVIRONMENT, "
               "OAUTH_BASE_URL, OAUTH_CLIENT_ID, DISCORD_CLIENT_ID";
        QTest::newRow("nothing at all")
            << Values {}
            << "BASE_URL, STREAMING_API_BASE_URL, OTA_UPDATE_BASE_URL, ENVIRONMENT, "
               "OAUTH_BASE_URL, OAUTH_CLIENT_ID, DISCORD_CLIENT_ID";
        // An empty value counts as missing. DISCORD_CLIENT_ID is removed first here yet reported
        // last, since the message follows the fixed order of the required keys.
        QTest::newRow("two missing, one empty") << with(
            without(without(fullValues, "DISCORD_CLIENT_ID"), "STREAMING_API_BASE_URL"),
            "ENVIRONMENT", "") << "STREAMING_API_BASE_URL, ENVIRONMENT, DISCORD_CLIENT_ID";
        QTest::newRow("optional keys are not required")
            << without(without(fullValues, "OAUTH_BASE_URL_DEV"), "STREAMING_GOLANG_FALLBACK_URL")
            << "";
    }

    void validateListsMissingKeysInOrder()
    {
        QFETCH(Values, values);
        QFETCH(QString, missing);
        const AppEnvResolver env(table(values));
        const QString text = errorText([&] { env.validate(); });
        // A complete configuration must not throw, which errorText() reports as an empty string.
        // There is no message to split in that case, so the test ends here.
        if (missing.isEmpty()) {
            QCOMPARE(text, QString());
            return;
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("AppEnv: missing required configuration: ") + missing);
        // The first line is compared in full because it carries the key list. Of the second, only
        // the two env file names and the closing full stop are fixed, so its wording can change.
        QVERIFY(lines[1].contains(QLatin1String("env/dev.json")));
        QVERIFY(lines[1].contains(QLatin1String("env/prod.json")));
        QVERIFY(lines[1].endsWith(QLatin1Char('.')));
    }

    // A build counts as configured once a known key has a non-empty value, whatever that value
    // says: "false" is enough, and so is an optional key. A key that is present but empty does not
    // count.
    void isConfiguredWhenAnyKnownKeyHasAValue()
    {
        QVERIFY(AppEnvResolver(table({{"USE_LOCAL_API", "false"}})).isConfigured());
        QVERIFY(AppEnvResolver(table({{"GOOGLE_CLIENT_SECRET", "x"}})).isConfigured());
        QVERIFY(!AppEnvResolver(table({})).isConfigured());
        QVERIFY(!AppEnvResolver(table({{"BASE_URL", ""}})).isConfigured());
    }

    void unknownKeyIsAConfigurationError()
    {
        const AppEnvResolver env(table(fullValues));
        QCOMPARE(errorText([&] { env.compiled(QStringLiteral("BASE_URI")); }),
            QStringLiteral("AppEnv: \"BASE_URI\" is not a known configuration key. Add it to "
                           "AppEnv.knownKeys, to AppEnv.compiled(), and to "
                           "env/*.example.json, or it will never resolve."));
        // Keys are case-sensitive, so "base_url" is as unknown as a misspelt key, and optional()
        // refuses it just as compiled() does. The first 20 characters reach the "i" of "is not a
        // known", enough to show which message it is.
        QCOMPARE(errorText([&] { env.optional(QStringLiteral("base_url")); }).left(20),
            QStringLiteral("AppEnv: \"base_url\" i"));
    }

    void requireNamesTheMissingKey()
    {
        const AppEnvResolver env(table(without(fullValues, "DISCORD_CLIENT_ID")));
        const QStringList lines
            = errorText([&] { env.discordClientId(); }).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0],
            QStringLiteral("AppEnv: required configuration \"DISCORD_CLIENT_ID\" was not "
                           "supplied at build time."));
        QVERIFY(lines[1].contains(QLatin1String("env/dev.json")));
        QVERIFY(lines[1].contains(QLatin1String("env/prod.json")));
        QVERIFY(lines[1].contains(QLatin1String("DISCORD_CLIENT_ID")));
        QCOMPARE(lines[2],
            QStringLiteral("This is deliberately fatal. Guessing a value here previously "
                           "sent debug builds to the production backend with no error."));
        // The same resolver still answers for keys that have a value, so one missing key does not
        // block the others. For a known key without a value optional() returns an empty string
        // where require() throws.
        QCOMPARE(env.require(QStringLiteral("BASE_URL")), fullValues.value("BASE_URL"));
        QCOMPARE(env.optional(QStringLiteral("DISCORD_CLIENT_SECRET")), QString());
    }

    void serverRootDropsApi_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("root");
        QTest::newRow("ends in /api") << "https://api.example.test/api"
                                      << "https://api.example.test";
        QTest::newRow("no /api") << "https://example.test/v2"
                                 << "https://example.test/v2";
        QTest::newRow("every occurrence") << "https://x.test/api/v1/api"
                                          << "https://x.test/v1";
        // The first segment ends at the slash that opens the second. A match that used up that
        // slash would miss the second segment and leave "/api" in the result. The "?" ends a
        // segment too, and the query is kept.
        QTest::newRow("one after another") << "https://x.test/api/api?q=1"
                                           << "https://x.test?q=1";
        // "/apis" begins with "/api" but is a longer segment, so it stays, while the "/api" before
        // "#top" goes.
        QTest::newRow("longer segments stay") << "https://x.test/apis/v1/api#top"
                                              << "https://x.test/apis/v1#top";
        // "//api.test" contains the text "/api" as well. Plain text replacement would damage the
        // host, so the match has to end at a segment's end.
        QTest::newRow("host named api") << "https://api.test"
                                        << "https://api.test";
    }

    void serverRootDropsApi()
    {
        QFETCH(QString, base);
        QFETCH(QString, root);
        const AppEnvResolver env(table(with(fullValues, "BASE_URL", base)));
        QCOMPARE(env.baseUrl(), base);
        QCOMPARE(env.serverRootUrl(), root);
    }

    void oauthBaseFollowsTheEnvironment_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("oauthBase");
        QTest::newRow("production") << fullValues << "https://auth.example.test/";
        QTest::newRow("Production (other case) is development")
            << with(fullValues, "ENVIRONMENT", "Production") << "https://auth-dev.example.test/";
        QTest::newRow("development")
            << with(fullValues, "ENVIRONMENT", "development") << "https://auth-dev.example.test/";
        QTest::newRow("development without its own base")
            << without(with(fullValues, "ENVIRONMENT", "development"), "OAUTH_BASE_URL_DEV")
            << "https://builtin-auth-dev.test/";
        // OAUTH_BASE_URL_DEV is set in these values too, yet staging does not use it.
        QTest::newRow("staging") << with(fullValues, "ENVIRONMENT", "staging")
                                 << "https://builtin-auth-staging.test/";
        QTest::newRow("anything else")
            << with(fullValues, "ENVIRONMENT", "qa") << "https://auth-dev.example.test/";
        QTest::newRow("unconfigured build") << Values {} << "https://builtin-auth-dev.test/";
    }

    void oauthBaseFollowsTheEnvironment()
    {
        QFETCH(Values, values);
        QFETCH(QString, oauthBase);
        const AppEnvResolver env(table(values));
        QCOMPARE(env.oauthBaseUrl(), oauthBase);
        // The paths are appended without a separator, so the token and revoke URLs are right only
        // while the base ends in a slash.
        QCOMPARE(env.oauthTokenUrl(), oauthBase + QStringLiteral("api/oauth/token"));
        QCOMPARE(env.oauthRevokeUrl(), oauthBase + QStringLiteral("api/oauth/revoke"));
    }

    void optionalValuesFallBackToBuiltIns()
    {
        const AppEnvResolver configured(table(with(
            with(fullValues, "STREAMING_GOLANG_FALLBACK_URL", ""), "DISCORD_CLIENT_SECRET", "s")));
        QCOMPARE(
            configured.streamingFallbackUrl(), QStringLiteral("https://builtin-fallback.test"));
        QCOMPARE(configured.discordClientSecret(), QStringLiteral("s"));
        QCOMPARE(configured.discordRedirectUri(), QStringLiteral("https://builtin-dev.test/cb"));
        // This address is set neither in fullValues nor by table(), so it has to come from the
        // configuration code itself.
        QCOMPARE(configured.discordRedirectUriWindows(), QStringLiteral("http://localhost:8080"));
        QCOMPARE(configured.googleServerClientId(), QStringLiteral("builtin-google"));
        // Secrets without a value stay empty: nothing is sent.
        QCOMPARE(configured.googleClientSecret(), QString());
        QCOMPARE(configured.streamingApiBaseUrl(), QStringLiteral("https://stream.example.test"));
        QCOMPARE(configured.oauthClientId(), QStringLiteral("client"));
        QCOMPARE(configured.environment(), QStringLiteral("production"));
    }

    void unconfiguredBuildUsesBuiltIns()
    {
        // With no values the build is unconfigured, so keys that are otherwise required resolve to
        // defaults: the streaming address to the local one and the environment to "development".
        const AppEnvResolver env(table({}));
        QCOMPARE(env.baseUrl(), QStringLiteral("https://builtin-dev.test/api"));
        QCOMPARE(env.streamingApiBaseUrl(), QStringLiteral("http://localhost:8090"));
        QCOMPARE(env.environment(), QStringLiteral("development"));
        QCOMPARE(env.oauthClientId(), QStringLiteral("builtin-client"));
        // Discord's client identifier has no built-in value in any build.
        QVERIFY(!errorText([&] { env.discordClientId(); }).isEmpty());
    }

    void partlyConfiguredBuildRequiresItsKeys()
    {
        // This one value makes the build configured, which switches off the defaults for required
        // keys: baseUrl() now throws instead of returning the built-in development address.
        const AppEnvResolver env(table({{"USE_LOCAL_API", "true"}}));
        QVERIFY(errorText([&] { env.baseUrl(); }).contains(QLatin1String("\"BASE_URL\"")));
        QVERIFY(errorText([&] { env.environment(); }).contains(QLatin1String("\"ENVIRONMENT\"")));
    }

    void httpsCheck_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("https");
        QTest::newRow("https") << "https://auth.example.test/api/oauth/token" << true;
        QTest::newRow("http") << "http://auth.example.test/api/oauth/token" << false;
        QTest::newRow("upper-case scheme is not https") << "HTTP://x.test" << false;
        QTest::newRow("does not parse") << "https://exa mple.test/%zz" << false;
        QTest::newRow("no scheme") << "auth.example.test/token" << false;
        QTest::newRow("empty") << "" << false;
    }

    void httpsCheck()
    {
        QFETCH(QString, url);
        QFETCH(bool, https);
        QCOMPARE(navro::isHttpsUrl(url), https);
        if (https) {
            // For an accepted URL, returning normally is the whole check, since requireHttps()
            // reports a refusal by throwing.
            navro::requireHttps(url);
            return;
        }
        try {
            navro::requireHttps(url);
            QFAIL("requireHttps accepted a URL that is not https");
        } catch (const std::invalid_argument &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                QStringLiteral("OAuth endpoints must use HTTPS: ") + url);
        }
    }

    // The test build compiles env/test.json in: all required keys are there.
    void compiledTestBuild()
    {
        // Called without errorText(), so a missing key would throw out of the test rather than be
        // compared.
        navro::AppEnv::validate();
        QVERIFY(navro::AppEnv::isConfigured());
        QCOMPARE(navro::AppEnv::baseUrl(), QStringLiteral("https://api.navro.test/api"));
        QCOMPARE(navro::AppEnv::serverRootUrl(), QStringLiteral("https://api.navro.test"));
        QCOMPARE(navro::AppEnv::oauthTokenUrl(),
            QStringLiteral("https://auth.navro.test/api/oauth/token"));
        QCOMPARE(navro::AppEnv::discordClientId(), QStringLiteral("100000000000000001"));
    }
};

QTEST_GUILESS_MAIN(AppEnvTest)
#include "test_app_env.moc"
