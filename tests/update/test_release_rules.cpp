// The updater's rules as tables: version names and codes, what may be installed, the release
// record's reading and writing, the dialog's look per state, and the locale's country.
#include "app/core/records/format_error.h"
#include "app/update/app_release.h"
#include "app/update/release_rules.h"
#include "app/update/update_dialog_rules.h"
#include "app/update/update_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace navro;

using Parts = QList<qint64>;

// Calls the updater's rules directly and compares each answer with a fixed expectation; no window
// or network takes part. Most checks come in pairs: the slot ending in _data fills a table, and Qt
// Test then runs the slot of the same name once per row, where QFETCH takes the cells out. The
// class has no fields, so nothing carries over from one row or slot to the next and a check can be
// run alone. Two longer checks cover the release record: one reads odd JSON from raw bytes, the
// other writes a record out and reads it back.
class TestReleaseRules : public QObject
{
    Q_OBJECT

private slots:
    void versionParts_data()
    {
        // The result holds three numbers in every row: missing ones are filled with 0 and a fourth
        // is dropped, so callers can compare place by place.
        QTest::addColumn<QString>("name");
        QTest::addColumn<Parts>("parts");
        QTest::newRow("three numbers") << "1.4.2" << Parts {1, 4, 2};
        QTest::newRow("lower-case v, one number") << "v2" << Parts {2, 0, 0};
        QTest::newRow("pre-release and build cut") << "1.4.2-beta+7" << Parts {1, 4, 2};
        QTest::newRow("four numbers cut to three") << "1.2.3.4" << Parts {1, 2, 3};
        // Digits further on are not searched for: the 9 in "build-9" does not count, because the
        // text has no number at its start.
        QTest::newRow("no digits at the start") << "build-9" << Parts {0, 0, 0};
        QTest::newRow("empty") << "" << Parts {0, 0, 0};
        // Only the lower-case v is skipped. With a capital V the text starts with a letter, so all
        // three numbers fall to 0.
        QTest::newRow("capital V is not a prefix") << "V1.2.3" << Parts {0, 0, 0};
        QTest::newRow("trailing point") << "1.4." << Parts {1, 4, 0};
    }
    void versionParts()
    {
        // QFETCH finds a cell by column name and type while the test runs, so a changed addColumn
        // needs the same change here; the compiler won't notice a mismatch.
        QFETCH(QString, name);
        QFETCH(Parts, parts);
        QCOMPARE(parseVersionParts(name), parts);
    }

    void newerRelease_data()
    {
        QTest::addColumn<qint64>("serverCode");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<qint64>("currentCode");
        QTest::addColumn<QString>("currentName");
        QTest::addColumn<bool>("newer");
        // The names point the other way in this row and the next, so a comparison that looked at
        // names before codes would fail both.
        QTest::newRow("higher code, whatever the names")
            << 12ll << "1.0.0" << 11ll << "9.9.9" << true;
        QTest::newRow("lower code, whatever the names")
            << 11ll << "9.9.9" << 12ll << "1.0.0" << false;
        // As text "1.4.10" sorts before "1.4.9", since 1 comes before 9; as numbers the last part
        // gives 10 > 9, hence newer.
        QTest::newRow("equal codes, name compared numerically")
            << 12ll << "1.4.10" << 12ll << "1.4.9" << true;
        QTest::newRow("equal codes and names") << 12ll << "1.4.9" << 12ll << "1.4.9" << false;
        // Equal codes hand the decision to the names, and a missing server name must not produce
        // an offer.
        QTest::newRow("equal codes, server name empty") << 12ll << "" << 12ll << "1.4.9" << false;
        QTest::newRow("equal codes, 2.0 and 2.0.0 equal")
            << 12ll << "2.0" << 12ll << "2.0.0" << false;
        QTest::newRow("server code 0") << 0ll << "2.0" << 12ll << "1.0" << false;
        // Both 12 > 0 and 2.0 > 1.0 would say "newer" here, yet the answer is false: a code of 0
        // rules the offer out before anything is compared.
        QTest::newRow("running code 0") << 12ll << "2.0" << 0ll << "1.0" << false;
        QTest::newRow("negative code") << -1ll << "2.0" << 12ll << "1.0" << false;
    }
    void newerRelease()
    {
        QFETCH(qint64, serverCode);
        QFETCH(QString, serverName);
        QFETCH(qint64, currentCode);
        QFETCH(QString, currentName);
        QFETCH(bool, newer);
        // The server's pair goes first and the running pair second. Both pairs have the same
        // types, so swapping them would compile and reverse the answer.
        QCOMPARE(isNewerRelease(serverCode, serverName, currentCode, currentName), newer);
    }

    void compareNames()
    {
        // The exact values 1, -1 and 0 are expected, not just a sign. The last case is 0 because
        // "2.0" is filled up to 2.0.0.
        QCOMPARE(compareVersionNames(QStringLiteral("1.4.10"), QStringLiteral("1.4.9")), 1);
        QCOMPARE(compareVersionNames(QStringLiteral("1.4.9"), QStringLiteral("1.4.10")), -1);
        QCOMPARE(compareVersionNames(QStringLiteral("2.0"), QStringLiteral("2.0.0")), 0);
    }

    void digest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // SHA-256 gives 256 bits, and a hex digit holds 4 of them, hence 64 digits.
        const QString hex(64, QLatin1Char('a'));
        QTest::newRow("64 lower-case digits") << hex << true;
        // The text is 67 characters long with its two blanks and line end; it passes because the
        // blanks around it are ignored and case does not matter.
        QTest::newRow("upper case with blanks around") << "  " + hex.toUpper() + "\n" << true;
        QTest::newRow("63 digits") << hex.left(63) << false;
        QTest::newRow("65 digits") << hex + "a" << false;
        // "0x" and 62 digits make 64 characters again, so the length alone would let this through;
        // the x is what refuses it. The next row does the same with a g at the end.
        QTest::newRow("0x prefix") << "0x" + hex.left(62) << false;
        QTest::newRow("a letter that is not hex") << hex.left(63) + "g" << false;
        QTest::newRow("empty") << "" << false;
    }
    void digest()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isSha256Hex(text), valid);
        // A release without any digest counts as invalid too. This does not depend on the row and
        // is simply repeated with each one.
        QVERIFY(!isSha256Hex(std::nullopt));
    }

    void packageAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("type"); // empty: none
        QTest::addColumn<QString>("refusal"); // empty: acceptable
        const QString insecure = QStringLiteral("Refusing to install over an insecure connection.");
        const QString unsupported
            = QStringLiteral("This update is not a supported installer format");
        QTest::newRow("setup program") << "https://cdn.example/NavroApp.exe"
                                       << "exe"
                                       << "";
        // The extension is taken from the path in any case: the query "?token=1" and the fragment
        // "#x" are left out, and MSIX comes back as "msix".
        QTest::newRow("MSIX in capitals with a query")
            << "https://cdn.example/pkg/Navro.MSIX?token=1#x"
            << "msix"
            << "";
        // "a.msix" also contains ".msi", so a plain search for the shorter ending would report the
        // wrong installer type.
        QTest::newRow("msix is not msi") << "https://cdn.example/a.msix"
                                         << "msix"
                                         << "";
        QTest::newRow("Windows Installer") << "https://cdn.example/a.msi"
                                           << "msi"
                                           << "";
        // The last ending decides. The ".msi" in the middle does not make a zip installable.
        QTest::newRow("a zipped msi") << "https://cdn.example/a.msi.zip"
                                      << "" << unsupported;
        QTest::newRow("a zip") << "https://cdn.example/a.zip"
                               << "" << unsupported;
        // The two functions answer separately: the type is still read as exe, while the refusal
        // comes from the scheme.
        QTest::newRow("http") << "http://cdn.example/a.exe"
                              << "exe" << insecure;
        // A blank address also lacks https and an extension, but the missing link is the reason
        // reported, so that check has to win over the other two.
        QTest::newRow("blanks only") << "   "
                                     << ""
                                     << "This update has no download link.";
        // The whole text ends in ".exe", but the path ends in "get" and has no extension, so the
        // file name in the query must not count.
        QTest::newRow("extension only in the query") << "https://cdn.example/get?file=a.exe"
                                                     << "" << unsupported;
    }
    void packageAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, type);
        QFETCH(QString, refusal);
        // Turning a missing answer into an empty string lets one text column hold both outcomes:
        // an empty type means no installer was recognised, an empty refusal means the address is
        // accepted.
        QCOMPARE(installerExtension(address).value_or(QString()), type);
        QCOMPARE(releaseRefusalReason(address).value_or(QString()), refusal);
    }

    // The release record as the update server writes it, odd types included.
    void releaseRecord_data()
    {
        // A member missing from the JSON is expected at its default: code 0, not critical, empty
        // address. In rows that fail, these three cells are only fillers, as the exception skips
        // their comparison.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fails");
        QTest::newRow("whole number")
            << QByteArray("{\"version_code\": 17}") << 17ll << false << "" << false;
        QTest::newRow("code as text")
            << QByteArray("{\"version_code\": \"17\"}") << 17ll << false << "" << false;
        // Text is accepted as a code only when it is a whole number: "17" gives 17, while "17.0"
        // falls back to 0 without failing the record.
        QTest::newRow("code as text 17.0")
            << QByteArray("{\"version_code\": \"17.0\"}") << 0ll << false << "" << false;
        // Once parsed, 17 and 17.0 are the same JSON number, so the difference can only be seen in
        // the raw bytes. That is why the test passes the set from realNumberMembers along with the
        // object.
        QTest::newRow("code as the real number 17.0")
            << QByteArray("{\"version_code\": 17.0}") << 0ll << false << "" << false;
        QTest::newRow("code as 1.7e1")
            << QByteArray("{\"version_code\": 1.7e1}") << 0ll << false << "" << false;
        // Of the text forms, "1" counts as true and the word "true" does not. An offer depends on
        // this, since a critical release cannot be put off.
        QTest::newRow("critical as text true reads false")
            << QByteArray("{\"is_critical\": \"true\"}") << 0ll << false << "" << false;
        QTest::newRow("critical as text 1")
            << QByteArray("{\"is_critical\": \"1\"}") << 0ll << true << "" << false;
        QTest::newRow("critical as 1")
            << QByteArray("{\"is_critical\": 1}") << 0ll << true << "" << false;
        // The cell holds a blank, a backtick, the address, a backtick and a blank; both layers
        // have to be stripped to reach the bare address.
        QTest::newRow("address in backticks")
            << QByteArray("{\"download_url\": \" `https://cdn.example/a.exe` \"}") << 0ll << false
            << "https://cdn.example/a.exe" << false;
        // Neither a size written as text nor a null name may reject the record. The size that
        // results is not compared here.
        QTest::newRow("size as text is fine")
            << QByteArray("{\"file_size\": \"2048\", \"version_name\": null}") << 0ll << false << ""
            << false;
        // A wrong type is fatal for the text members: a number as the name, or a list as the
        // digest below, throws FormatError instead of falling back to a default.
        QTest::newRow("a name that is a number fails")
            << QByteArray("{\"version_name\": 12}") << 0ll << false << "" << true;
        QTest::newRow("a digest that is a list fails")
            << QByteArray("{\"file_hash\": [\"ab\"]}") << 0ll << false << "" << true;
    }
    void releaseRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, code);
        QFETCH(bool, critical);
        QFETCH(QString, url);
        QFETCH(bool, fails);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        try {
            // The object and the set must come from the same bytes, because the set only names
            // members whose number was written with a point or an exponent.
            const AppRelease release = AppRelease::fromJson(object, realNumberMembers(json));
            // A row marked as failing that parses anyway stops here; the check in the catch block
            // covers the opposite case, a good row that throws.
            QVERIFY(!fails);
            QCOMPARE(release.versionCode, code);
            QCOMPARE(release.isCritical, critical);
            QCOMPARE(release.downloadUrl, url);
        } catch (const FormatError &) {
            QVERIFY(fails);
        }
    }

    void releaseRoundTrip()
    {
        AppRelease release;
        release.id = 42;
        release.versionName = QStringLiteral("1.12.0");
        release.versionCode = 5100;
        release.fileSize = 15728640;
        // The line break and the quotes must be escaped when written, otherwise the text would not
        // parse back to an equal record.
        release.changelog = QStringLiteral("Faster start\nFixes \"quotes\"");
        release.isCritical = true;
        release.downloadUrl = QStringLiteral("https://cdn.example/a.exe");
        release.fileHash = QString(64, QLatin1Char('b'));
        const QByteArray text = release.toJsonText();
        // The member order is part of the check. QJsonObject keeps its keys sorted, which would
        // put version_code before version_name, so the writer has to set the order itself.
        QVERIFY(text.startsWith("{\"id\":42,\"version_name\":\"1.12.0\",\"version_code\":5100"));
        QCOMPARE(AppRelease::fromJson(QJsonDocument::fromJson(text).object()), release);
        // A JSON value that is not an object is refused with an exception, not read as an empty
        // record.
        QVERIFY_THROWS_EXCEPTION(
            FormatError, AppRelease::fromJson(QJsonValue(QStringLiteral("x"))));
    }

    void realMembersOfTheVersionObject()
    {
        // The same member name appears at two levels, and real numbers also sit deeper, in
        // "nested" and in the list "x". The name holds an escaped quote and a closing brace, which
        // must be read as text and not as the end of the object.
        const QByteArray json = "{\"version_code\": 1.0, \"version\": {\"id\": 4, "
                                "\"version_code\": 5.0,\n            \"name\": \"a\\\"}\", "
                                "\"nested\": {\"file_size\": 1.5}}, \"x\": [1.5, {\"y\": 2e3}]}";
        // Only direct members of "version" count: its version_code is written 5.0, its id 4 is
        // whole, and file_size belongs to the object below.
        QCOMPARE(realNumberMembers(json, QStringLiteral("version")),
            QSet<QString>({QStringLiteral("version_code")}));
        // Without a member name the outermost object is scanned. This version_code is the one
        // written 1.0; the 1.5 and 2e3 inside the list are not its members.
        QCOMPARE(realNumberMembers(json), QSet<QString>({QStringLiteral("version_code")}));
        // Text that is not JSON gives an empty set, not an exception.
        QVERIFY(realNumberMembers("not json", QStringLiteral("version")).isEmpty());
    }

    void packageNames_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "1.12.0"
                               << "NavroApp_1.12.0.exe";
        // Each character unfit for a file name becomes one underscore: 1/2"3 turns into 1_2_3.
        QTest::newRow("a slash and a quote") << "1/2\"3"
                                             << "NavroApp_1_2_3.exe";
        // Points stay, since versions need them, but with the slashes replaced the dots can no
        // longer lead to another folder.
        QTest::newRow("path climbing") << "../../x"
                                       << "NavroApp_.._.._x.exe";
        QTest::newRow("none") << ""
                              << "NavroApp_update.exe";
    }
    void packageNames()
    {
        QFETCH(QString, version);
        QFETCH(QString, name);
        // The table cannot hold a missing version, so an empty cell stands for one; the name then
        // falls back to "update".
        const std::optional<QString> held
            = version.isEmpty() ? std::nullopt : std::optional(version);
        QCOMPARE(packageFileName(held, QStringLiteral("exe")), name);
        QVERIFY(!packageFileName(held, QStringLiteral("exe")).contains(QLatin1Char('/')));
        // The optional third argument goes between the version and the extension, which gives a
        // second, different name for the same version.
        QCOMPARE(packageFileName(QStringLiteral("1.0"), QStringLiteral("msi"), 1700000000000),
            QStringLiteral("NavroApp_1.0_1700000000000.msi"));
    }

    void sizeTexts()
    {
        // The second argument is the number of decimals, and a megabyte is 1024 × 1024 bytes:
        // 15728640 / 1048576 = 15, and 12884902 / 1048576 is about 12.288, shown as 12.3.
        QCOMPARE(releaseSizeText(15728640, 0), QStringLiteral("15 MB"));
        QCOMPARE(releaseSizeText(15728640, 1), QStringLiteral("15.0 MB"));
        QCOMPARE(releaseSizeText(12884902, 1), QStringLiteral("12.3 MB"));
    }

    void localeCountry_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("country");
        QTest::newRow("en-US") << "en-US"
                               << "US";
        QTest::newRow("en_US") << "en_US"
                               << "US";
        // The script part in the middle is passed over; the two-letter region after it is the
        // country.
        QTest::newRow("script and region") << "zh-Hans-CN"
                                           << "CN";
        // With no region the language itself is returned in capitals, so a result such as "EN"
        // need not be a real country.
        QTest::newRow("bare language") << "en"
                                       << "EN";
        QTest::newRow("lower-case region") << "si_lk"
                                           << "LK";
        QTest::newRow("another form") << "C"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        // Parts that are too long to be a region code give an empty answer; they are not cut down
        // to two letters.
        QTest::newRow("long parts") << "english-united"
                                    << "";
    }
    void localeCountry()
    {
        QFETCH(QString, locale);
        QFETCH(QString, country);
        QCOMPARE(UpdateManager::localeCountry(locale), country);
    }

    void dialogLook_data()
    {
        using B = UpdateDialogButton;
        // The state travels as an int and is cast back to UpdateState in the test, so the column
        // type must stay int in both places.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<UpdateDialogButton>>("buttons");
        QTest::addColumn<bool>("cross");
        // Builds the row's name from the state and the critical flag, for example "error
        // critical", so each pair should appear only once in the table.
        const auto row = [](UpdateState s, bool c, const char *t, QList<B> b, bool x) {
            QTest::addRow("%s%s", qPrintable(toString(s)), c ? " critical" : "")
                << int(s) << c << QString::fromUtf8(t) << b << x;
        };
        // Through all rows the cross is shown exactly when the release is not critical. Idle
        // offers no buttons, which leaves the cross as its way out.
        row(UpdateState::idle, false, "Update Available", {}, true);
        // A critical dialog has no cross, so Quit is the one button that lets the user leave while
        // the check runs. It takes the place of Cancel in the downloading and installing rows too.
        row(UpdateState::checking, true, "Update Available", {B::quit}, false);
        row(UpdateState::available, false, "Update Available", {B::later, B::updateNow}, true);
        row(UpdateState::available, true, "Update Available", {B::updateNow}, false);
        row(UpdateState::downloading, false, "Downloading Update", {B::cancel}, true);
        row(UpdateState::downloading, true, "Downloading Update", {B::quit}, false);
        row(UpdateState::installing, false, "Installing Update", {B::cancel}, true);
        row(UpdateState::installing, true, "Installing Update", {B::quit}, false);
        row(UpdateState::completed, false, "Update Complete", {B::done}, true);
        row(UpdateState::error, true, "Update Failed", {B::close, B::retry}, false);
    }
    void dialogLook()
    {
        QFETCH(int, state);
        QFETCH(bool, critical);
        QFETCH(QString, title);
        QFETCH(QList<UpdateDialogButton>, buttons);
        QFETCH(bool, cross);
        const UpdateDialogLook look = updateDialogLook(UpdateState(state), critical);
        QCOMPARE(look.title, title);
        QCOMPARE(look.buttons, buttons);
        QCOMPARE(look.closeCross, cross);
    }

    void dialogTexts()
    {
        // Each line is trimmed and blank ones are dropped, so "  Second  " becomes "Second" and
        // the line of three blanks vanishes.
        QCOMPARE(changelogLines(QStringLiteral("First\n   \n  Second  ")),
            QStringList({QStringLiteral("First"), QStringLiteral("Second")}));
        QVERIFY(changelogLines(QStringLiteral(" \n\t\n")).isEmpty());
        QVERIFY(changelogLines(std::nullopt).isEmpty());
        // Percentages are rounded to the nearest whole number: 37.5 shows 38, and 99.4 still shows
        // 99, not a finished 100.
        QCOMPARE(progressPercentText(37.5), QStringLiteral("38%"));
        QCOMPARE(progressPercentText(0.0), QStringLiteral("0%"));
        QCOMPARE(progressPercentText(99.4), QStringLiteral("99%"));
    }
};

// Starts only a QCoreApplication, which is enough for plain rules; a check that creates a widget
// belongs in a program with a QApplication.
QTEST_GUILESS_MAIN(TestReleaseRules)
#include "test_release_rules.moc"
