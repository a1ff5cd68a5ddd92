// The updater against the stand-in's update server over HTTPS: the manual check with good and
// hostile answers, the verified download (good, short, without a length, wrong digest, stalled,
// cancelled at 40 %) up to the installer launch through a recording launcher, the status reports,
// and the start-up check's pending release.
#include "app/platform/preferences.h"
#include "app/update/release_rules.h"
#include "app/update/update_manager.h"
#include "app/update/update_service.h"
#include "tests/support/recording_installer_launcher.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using namespace std::chrono_literals;
using test::standIn;

namespace {

constexpr qint64 packageSize = 262144;

// One updater over a fresh profile: its preferences, its package folder, a recording launcher
// and a recorded end of the application.
struct Updater
{
    // The member order matters. The preferences open a path inside this folder, so the folder must
    // be built first. Destruction runs in reverse, so the service goes before the preferences it
    // was given as a raw pointer, and the folder is removed last.
    QTemporaryDir dir;
    std::unique_ptr<platform::Preferences> preferences
        = platform::Preferences::open(dir.filePath(QStringLiteral("preferences.json")));
    std::shared_ptr<test::RecordingInstallerLauncher> launcher
        = std::make_shared<test::RecordingInstallerLauncher>();
    UpdateService service;
    // Counts the calls of endApplication, so a test can tell no exit (0) from exactly one (1)
    // without the test process ending.
    int ends = 0;

    // The service is usable only after setEnvironment() at the end. A short stallLimit lets a
    // stalled transfer fail quickly; the default of 30 s keeps it out of the way. With recording
    // false the environment's launcher keeps its default value, which is what the test without an
    // installer routine needs.
    explicit Updater(std::chrono::milliseconds stallLimit = 30s, bool recording = true)
    {
        UpdateService::Environment env;
        env.preferences = preferences.get();
        // The running version as a pair of name and code. The code 5003 is the number the tests
        // measure releases against: a release with code 5003 is not newer, one with 5100 is.
        env.packageVersion
            = [] { return std::pair(QStringLiteral("1.11.0"), QStringLiteral("5003")); };
        const QString folder = dir.filePath(QStringLiteral("updates"));
        QDir().mkpath(folder);
        env.packageFolder = [folder] { return std::optional(folder); };
        if (recording)
            env.launcher = launcher;
        // The lambda captures this, so the Updater has to stay at its address while the service
        // can still call it.
        env.endApplication = [this] { ++ends; };
        env.installFolder = [] { return QStringLiteral("/opt/navro"); };
        env.stallLimit = stallLimit;
        service.setEnvironment(env);
    }

    // Names of the plain files in the package folder. An empty list proves that neither a finished
    // package nor a partial one was left behind.
    QStringList packages() const
    {
        return QDir(dir.filePath(QStringLiteral("updates"))).entryList(QDir::Files);
    }
};

void configureRelease(const QJsonObject &switches)
{
    QJsonValue body;
    // Anything but 200 fails the running test here, so a rejected configuration is not mistaken
    // for a wrong answer of the updater.
    QCOMPARE(standIn().call("POST", QStringLiteral("/__admin/release"), switches, &body), 200);
}

// Fetches the log anew on each call, which lets callers poll it. If the answer has no "data"
// object the result is an empty object, so a polling caller simply sees no entries yet.
QJsonObject updateLog()
{
    QJsonValue body;
    standIn().call("GET", QStringLiteral("/__admin/update-log"), {}, &body);
    return body.toObject().value(QLatin1String("data")).toObject();
}

QString sha256(const QByteArray &bytes)
{
    // toHex() gives 64 lower-case digits. The service keeps its digest in lower case too, so the
    // two can be compared as plain text.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// "_data", whose rows QFETCH reads by column name. init() runs before every row, so faults and
// release switches set for one row do not carry over to the next.
class TestUpdateFlow : public QObject
{
    Q_OBJECT

private slots:
    void init() { standIn().reset(); }

    // The manual check against answers the update server may give.
    void check_data()
    {
        QTest::addColumn<QJsonObject>("release"); // switches of the stand-in's release
        QTest::addColumn<QString>("fault"); // a fault of the check request
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        // Compared only when the release is offered, so the refused rows leave it empty.
        QTest::addColumn<QString>("sizeText");
        QTest::newRow("a newer release")
            << QJsonObject() << "" << true << int(UpdateState::available) << ""
            << "0.3 MB";
        QTest::newRow("the running release")
            << QJsonObject {{"version_code", 5003}} << "" << false << int(UpdateState::idle) << ""
            << "";
        // A SHA-256 digest has 64 hex digits, so 63 is one short. The release is refused at the
        // check, before anything is downloaded.
        QTest::newRow("a digest of 63 digits")
            << QJsonObject {{"version_overrides", QJsonObject {{"file_hash", QString(63, 'a')}}}}
            << "" << false << int(UpdateState::error)
            << "This update cannot be verified and will not be installed."
            << "";
        QTest::newRow("an http package address")
            << QJsonObject {{"version_overrides",
                   QJsonObject {{"download_url", "http://ota.navro.test/downloads/a.exe"}}}}
            << "" << false << int(UpdateState::error)
            << "Refusing to install over an insecure connection."
            << "";
        QTest::newRow("backticks in a check answer are not removed")
            << QJsonObject {{"version_overrides",
                   QJsonObject {{"download_url", "`https://ota.navro.test/downloads/a.exe`"}}}}
            << "" << false << int(UpdateState::error)
            << "Refusing to install over an insecure connection."
            << "";
        // A code of 0 is not above the running 5003, so this ends as "no update" in the idle state
        // and not as an error.
        QTest::newRow("a code written 17.0 reads 0")
            << QJsonObject {{"version_overrides", QJsonObject {{"version_code", "17.0"}}}} << ""
            << false << int(UpdateState::idle) << ""
            << "";
        QTest::newRow("a size given as text is shown as it is")
            << QJsonObject {{"version_overrides", QJsonObject {{"file_size", "2048"}}}} << ""
            << true << int(UpdateState::available) << ""
            << "2048";
        QTest::newRow("a 503") << QJsonObject() << "status=503" << false << int(UpdateState::error)
                               << "Failed to check for updates (503)"
                               << "";
        // The status 200 gets past the status check, so the failure comes from parsing the body.
        // That is why the message names a format error and not a status number as the 503 row
        // does.
        QTest::newRow("an HTML page")
            << QJsonObject() << "html,status=200" << false << int(UpdateState::error)
            << "Error checking for updates: FormatException"
            << "";
        // Messages are compared as prefixes. The detail after the colon comes from the network
        // failure and is left open here.
        QTest::newRow("no connection") << QJsonObject() << "drop" << false
                                       << int(UpdateState::error) << "Error checking for updates: "
                                       << "";
    }
    // The server's release and fault are set before the check is started, since the request is
    // answered from them. The row then covers the result of the task, the state, the message, the
    // held release and finally what the server received.
    void check()
    {
        QFETCH(QJsonObject, release);
        QFETCH(QString, fault);
        QFETCH(bool, offered);
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(QString, sizeText);
        if (!release.isEmpty())
            configureRelease(release);
        if (!fault.isEmpty())
            standIn().setFault(QStringLiteral("/ota/api/app-update/check"), fault);
        Updater updater;
        QCOMPARE(test::runTask(updater.service.check(), 20s).get(), offered);
        QCOMPARE(int(updater.service.state()), state);
        QVERIFY2(updater.service.errorMessage().value_or(QStringLiteral("")).startsWith(message),
            qPrintable(updater.service.errorMessage().value_or(QStringLiteral("(none)"))));
        // A refused release is not held: no version name, so no badge.
        QCOMPARE(updater.service.latestVersionName().has_value(), offered);
        if (offered) {
            QCOMPARE(*updater.service.latestVersionName(), QStringLiteral("1.12.0"));
            QCOMPARE(updater.service.sizeText().value_or(QString()), sizeText);
            QVERIFY(isSha256Hex(updater.service.sha256Digest()));
            QCOMPARE(updater.service.releaseId(), std::optional<qint64>(42));
            QCOMPARE(updater.service.changelog().value_or(QString()),
                QStringLiteral("Faster start-up\nNew reader modes"));
        }
        // The request carries the version code and the version name in separate fields. The device
        // id must equal the stored preference, which shows that the id made for the first check is
        // saved and not just used once. last() picks the newest check in the log.
        if (fault.isEmpty()) {
            const QJsonObject sent = updateLog().value("checks").toArray().last().toObject();
            QCOMPARE(sent.value("current_version").toString(), QStringLiteral("5003"));
            QCOMPARE(sent.value("current_version_name").toString(), QStringLiteral("1.11.0"));
            QCOMPARE(sent.value("device_id").toString(),
                updater.preferences->getString(QStringLiteral("windows_device_id")).value());
        }
    }

    // Three checks on one service. The first holds 1.12.0; the second fails with 503 and must set
    // the error state without dropping that release; the third must succeed and take over the new
    // force_update value as critical. The test relies on the fault no longer applying by the third
    // check.
    void checkKeepsTheReleaseHeldBefore()
    {
        Updater updater;
        QVERIFY(test::runTask(updater.service.check(), 20s).get());
        standIn().setFault(
            QStringLiteral("/ota/api/app-update/check"), QStringLiteral("status=503"));
        QVERIFY(!test::runTask(updater.service.check(), 20s).get());
        QCOMPARE(toString(updater.service.state()), toString(UpdateState::error));
        QCOMPARE(updater.service.latestVersionName(), std::optional(QStringLiteral("1.12.0")));
        configureRelease({{"force_update", true}});
        QVERIFY(test::runTask(updater.service.check(), 20s).get());
        QVERIFY(updater.service.isCritical());
    }

    // Download, verification and launch, and what each bad package gets.
    void download_data()
    {
        QTest::addColumn<QJsonObject>("release");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("message"); // the start of the error; empty when installed
        QTest::addColumn<QString>("category"); // of the "failed" report
        QTest::newRow("a good package") << QJsonObject() << true << ""
                                        << "";
        // Fewer bytes arrive than the announced length, so the transfer itself fails and the
        // report says "network". The digest is not what catches this case.
        QTest::newRow("a short body")
            << QJsonObject {{"short_body", true}} << false << "Error downloading update: "
            << "network";
        QTest::newRow("no length")
            << QJsonObject {{"omit_length", true}} << false
            << "Error downloading update: Exception: Refusing to install: the server sent no "
               "Content-Length, so a truncated download cannot be detected"
            << "no_length";
        // Unlike the 63-digit digest, this one is well formed and passes the check. It can fail
        // only once the downloaded bytes have been hashed, which is the path this row is for.
        QTest::newRow("a wrong digest")
            << QJsonObject {{"version_overrides", QJsonObject {{"file_hash", QString(64, 'c')}}}}
            << false
            << "Error downloading update: Exception: File integrity check failed (SHA-256 mismatch)"
            << "digest_mismatch";
        // The server goes silent after 100000 of 262144 bytes. The download test uses a stall
        // limit of 1500 ms, so this ends well within the 30 s given to the task.
        QTest::newRow("a stall") << QJsonObject {{"stall_after", 100000}} << false
                                 << "Error downloading update: Exception: Download stalled"
                                 << "stalled";
        QTest::newRow("a missing package")
            << QJsonObject {{"version_overrides",
                   QJsonObject {{"download_url",
                       standIn().url("/ota/downloads/Other-1.12.0.exe").toString()}}}}
            << false << "Error downloading update: Exception: Download failed with HTTP 404"
            << "http_status";
    }
    // No check() comes first: downloadAndInstall() has to obtain the release by itself. After the
    // task ends the test looks at the state, the launcher and the package folder, then waits for
    // the status reports, which may reach the server later than the task's result.
    void download()
    {
        QFETCH(QJsonObject, release);
        QFETCH(bool, installed);
        QFETCH(QString, message);
        QFETCH(QString, category);
        configureRelease(release);
        Updater updater(1500ms);
        QSignalSpy changes(&updater.service, &UpdateService::changed);
        QCOMPARE(test::runTask(updater.service.downloadAndInstall(), 30s).get(), installed);
        if (installed) {
            // A setup program runs on its own: the state stays "installing" until the
            // application ends, which it does through its normal exit a moment later.
            QCOMPARE(toString(updater.service.state()), toString(UpdateState::installing));
            QCOMPARE(updater.launcher->launches().size(), 1);
            const auto &launch = updater.launcher->launches().first();
            QCOMPARE(QFileInfo(launch.path).fileName(), QStringLiteral("NavroApp_1.12.0.exe"));
            QCOMPARE(QFileInfo(launch.path).absolutePath(), updater.dir.filePath("updates"));
            QCOMPARE(launch.installFolder, QStringLiteral("/opt/navro"));
            // The launcher recorded the file's bytes at launch. Comparing their size and digest
            // shows that what is handed to the installer is the complete package that was
            // verified.
            QCOMPARE(launch.bytes.size(), packageSize);
            QCOMPARE(sha256(launch.bytes), *updater.service.sha256Digest());
            QCOMPARE(updater.service.progressPercent(), 100.0);
            QTRY_COMPARE_WITH_TIMEOUT(updater.ends, 1, 5000);
        } else {
            QCOMPARE(toString(updater.service.state()), toString(UpdateState::error));
            QVERIFY2(
                updater.service.errorMessage().value_or(QStringLiteral("")).startsWith(message),
                qPrintable(updater.service.errorMessage().value_or(QString())));
            QVERIFY(updater.launcher->launches().isEmpty());
            // Nothing of a bad package is kept.
            QCOMPARE(updater.packages(), QStringList());
            // That something does not happen can be shown only by waiting. This gives a wrongly
            // scheduled exit time to fire before the count is checked.
            QTest::qWait(900);
            QCOMPARE(updater.ends, 0);
        }
        // The reports: "downloading" first, then "installing" or "failed" with a category and
        // no local path.
        const QString finalStatus
            = installed ? QStringLiteral("installing") : QStringLiteral("failed");
        // Finds the first report with the given status. An empty object means that it has not
        // arrived, so QTRY_VERIFY can call this repeatedly while the event loop runs.
        auto reported = [](const QString &status) {
            const QJsonArray reports = updateLog().value("reports").toArray();
            for (const QJsonValue &report : reports) {
                if (report.toObject().value("status").toString() == status)
                    return report.toObject();
            }
            return QJsonObject();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!reported(finalStatus).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!reported(QStringLiteral("downloading")).isEmpty(), 10000);
        const QJsonObject last = reported(finalStatus);
        QCOMPARE(last.value("version_id").toString(), QStringLiteral("42"));
        if (installed) {
            QCOMPARE(last.value("status").toString(), QStringLiteral("installing"));
            QCOMPARE(last.value("progress").toString(), QStringLiteral("100"));
        } else {
            QCOMPARE(last.value("status").toString(), QStringLiteral("failed"));
            // For failures the report carries the short category from the row, for example
            // "digest_mismatch", while the full message stays in errorMessage().
            QCOMPARE(last.value("error_message").toString(), category);
        }
    }

    // An installer the application waited on is the only one reported as complete.
    void waitedInstallerCompletes()
    {
        Updater updater;
        // With this outcome the launcher says that the installer has already finished. The state
        // therefore becomes completed, where the download test with the launcher's default outcome
        // ends in installing.
        updater.launcher->setOutcome(InstallerLauncher::Outcome::succeeded);
        QVERIFY(test::runTask(updater.service.downloadAndInstall(), 30s).get());
        QCOMPARE(toString(updater.service.state()), toString(UpdateState::completed));
        // Checks both sides of the delay: after 1 s the application must still be running, and the
        // exit due at about 2 s must then come within the next 5 s.
        QTest::qWait(1000);
        QCOMPARE(updater.ends, 0); // two seconds after a waited installation
        QTRY_COMPARE_WITH_TIMEOUT(updater.ends, 1, 5000);
    }

    // Off Windows no installer routine exists: the package is verified, then refused, and the
    // report names a category, not the path.
    void noInstallerRoutineHere()
    {
        Updater updater(30s, false);
        QVERIFY(!test::runTask(updater.service.downloadAndInstall(), 30s).get());
        QCOMPARE(toString(updater.service.state()), toString(UpdateState::error));
        // Only the start of the message is compared, because what follows the colon names the
        // package and depends on the temporary folder.
        QVERIFY(updater.service.errorMessage()->startsWith(QStringLiteral(
            "Error downloading update: Bad state: No installer routine for package: ")));
        auto failed = [] {
            const QJsonArray reports = updateLog().value("reports").toArray();
            for (const QJsonValue &report : reports) {
                if (report.toObject().value("status").toString() == QStringLiteral("failed"))
                    return report.toObject();
            }
            return QJsonObject();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!failed().isEmpty(), 10000);
        QCOMPARE(failed().value("error_message").toString(), QStringLiteral("installer"));
    }

    // "Cancel" at 40 % stops the transfer and deletes the partial file; nothing is installed and
    // the application stays.
    void cancelAt40Percent()
    {
        // The extra byte is needed because the integer division rounds down: 262144 * 40 / 100 is
        // 104857, which is 39.9998 % and would leave the wait for 40.0 unmet. With 104858 bytes
        // the progress is just above 40 %, and the transfer then stays there.
        configureRelease({{"stall_after", packageSize * 40 / 100 + 1}});
        Updater updater;
        // The outcome is shared with the callback, so it remains valid for as long as either side
        // uses it. runTask() would wait for the end, whereas this test has to act while the
        // download is still running, so the task is held by hand.
        auto running = std::make_shared<test::TaskOutcome<bool>>();
        auto *held = new QCoro::Task<bool>(updater.service.downloadAndInstall());
        held->then([running](bool value) { running->value = value; });
        QTRY_VERIFY_WITH_TIMEOUT(updater.service.progressPercent() >= 40.0, 20000);
        QCOMPARE(toString(updater.service.state()), toString(UpdateState::downloading));
        // Until it is complete the package has no installer's name.
        QCOMPARE(updater.packages(), QStringList {QStringLiteral("NavroApp_1.12.0.exe.part")});
        // While it runs, a check and a second download leave it alone.
        QVERIFY(!test::runTask(updater.service.check(), 10s).get());
        QCOMPARE(toString(updater.service.state()), toString(UpdateState::downloading));
        QVERIFY(!test::runTask(updater.service.downloadAndInstall(), 10s).get());
        // The address and digest are acceptable, so the call returns true, yet the held release
        // must stay 1.12.0 and not become 9.9.9. Replacing it now would change the digest and name
        // under the running download.
        QVERIFY(updater.service.acceptRelease(*updater.service.downloadUrl(),
            updater.service.sha256Digest(), false, std::nullopt, QStringLiteral("9.9.9"), 1));
        QCOMPARE(updater.service.latestVersionName(), std::optional(QStringLiteral("1.12.0")));

        // The reset takes effect at once: state, progress and the partial file are checked before
        // the event loop runs again. The download task itself ends later and must then return
        // false.
        updater.service.resetDownload();
        QCOMPARE(toString(updater.service.state()), toString(UpdateState::idle));
        QCOMPARE(updater.service.progressPercent(), 0.0);
        QCOMPARE(updater.packages(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(running->value.has_value(), 10000);
        QCOMPARE(*running->value, false);
        // Leaves time for anything the ending download might still do. The state must remain idle,
        // not turn into error, and no file, launch or exit may appear afterwards.
        QTest::qWait(1200);
        QCOMPARE(toString(updater.service.state()), toString(UpdateState::idle));
        QVERIFY(updater.launcher->launches().isEmpty());
        QCOMPARE(updater.ends, 0);
        QCOMPARE(updater.packages(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(updateLog()
                                     .value("reports")
                                     .toArray()
                                     .last()
                                     .toObject()
                                     .value("error_message")
                                     .toString()
                == QStringLiteral("cancelled"),
            10000);
        // Freed only here, after its result has arrived, so the coroutine is no longer running.
        delete held;
    }

    // A release found elsewhere is taken only with an acceptable address and digest.
    void acceptRelease_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        // Upper-case digits on purpose: the accepted row then shows that the service stores the
        // digest in lower case.
        const QString hex(64, QLatin1Char('A'));
        QTest::newRow("good") << "https://cdn.example/a.exe" << hex << true << "";
        QTest::newRow("no digest")
            << "https://cdn.example/a.exe"
            << "" << false << "This update cannot be verified and will not be installed.";
        QTest::newRow("http") << "http://cdn.example/a.exe" << hex << false
                              << "Refusing to install over an insecure connection.";
        QTest::newRow("zip") << "https://cdn.example/a.zip" << hex << false
                             << "This update is not a supported installer format";
    }
    void acceptRelease()
    {
        QFETCH(QString, address);
        QFETCH(QString, digest);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        Updater updater;
        QCOMPARE(updater.service.acceptRelease(
                     address, digest, true, QStringLiteral("Notes"), QStringLiteral("2.0.0"), 7),
            accepted);
        // Compared in full, not as a prefix as in the check test, so the good row also proves that
        // no error message is set.
        QCOMPARE(updater.service.errorMessage().value_or(QString()), message);
        QCOMPARE(updater.service.latestVersionName().has_value(), accepted);
        QCOMPARE(updater.service.downloadUrl().has_value(), accepted);
        if (accepted)
            QCOMPARE(*updater.service.sha256Digest(), digest.toLower());
    }

    // The first call makes the id and the second must return the same one, since the server is
    // meant to see one device across requests.
    void deviceIdIsKept()
    {
        Updater updater;
        const QString first = updater.service.updateDeviceId();
        QVERIFY(first.startsWith(QStringLiteral("windows-")));
        QCOMPARE(updater.service.updateDeviceId(), first);
    }

    // The start-up check: what it stores, what it offers when the server cannot be reached, and
    // that a stored release is checked again and never forced.
    void startUpCheck_data()
    {
        QTest::addColumn<QString>("stored"); // the pending release's JSON text; empty: none
        QTest::addColumn<bool>("storedForce");
        QTest::addColumn<QString>("fault"); // of the check request
        QTest::addColumn<QJsonObject>("release");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("pendingKept");
        // A pending release as it is stored in the preferences. Its code 5100 is above the running
        // 5003, and is_critical is true so that the test can show this flag is not honoured for a
        // stored release.
        const QString newer = QStringLiteral(
            "{\"id\":42,\"version_name\":\"1.12.0\",\"version_code\":5100,\"file_size\":262144,"
            "\"changelog\":\"x\",\"is_critical\":true,\"download_url\":\"https://cdn.example/"
            "a.exe\","
            "\"file_hash\":\"%1\"}")
                                  .arg(QString(64, 'a'));
        // replace() changes the string in place, so it works on a copy and the first text stays
        // intact. The result has code 5003, equal to the running version and therefore no longer
        // newer.
        const QString older = QString(newer).replace("5100", "5003").replace("1.12.0", "1.11.0");
        QTest::newRow("answered: a newer release is stored")
            << "" << false << "" << QJsonObject() << true << false << true;
        QTest::newRow("answered: forced by force_update 1")
            << "" << false << "" << QJsonObject {{"force_update", 1}} << true << true << true;
        QTest::newRow("answered: nothing newer clears the pending release")
            << newer << true << "" << QJsonObject {{"version_code", 5003}} << false << false
            << false;
        QTest::newRow("unreachable: the pending release, not forced")
            << newer << true << "drop" << QJsonObject() << true << false << true;
        // A 500 is treated like no connection: the stored release is kept and offered. Compare the
        // HTML row below, where a 200 with an unreadable body counts as an answer and clears it.
        QTest::newRow("a 500 keeps the pending release")
            << newer << false << "status=500" << QJsonObject() << true << false << true;
        QTest::newRow("unreachable: a pending release the running one reached is forgotten")
            << older << true << "drop" << QJsonObject() << false << false << false;
        QTest::newRow("unreachable: a pending release edited by hand is forgotten")
            << "{not json" << true << "drop" << QJsonObject() << false << false << false;
        QTest::newRow("a body that is not JSON clears it")
            << newer << true << "html,status=200" << QJsonObject() << false << false << false;
    }
    void startUpCheck()
    {
        QFETCH(QString, stored);
        QFETCH(bool, storedForce);
        QFETCH(QString, fault);
        QFETCH(QJsonObject, release);
        QFETCH(bool, available);
        QFETCH(bool, force);
        QFETCH(bool, pendingKept);
        QTemporaryDir dir;
        auto preferences = platform::Preferences::open(dir.filePath("preferences.json"));
        // The three keys make up one pending release: a flag, whether it was forced, and its JSON
        // text. Rows without a stored release leave all of them unset, like a fresh profile.
        if (!stored.isEmpty()) {
            preferences->setBool("pending_update", true);
            preferences->setBool("pending_update_force", storedForce);
            preferences->setString("pending_update_version", stored);
        }
        if (!release.isEmpty())
            configureRelease(release);
        if (!fault.isEmpty())
            standIn().setFault(QStringLiteral("/ota/api/app-update/check"), fault);
        UpdateManager manager;
        UpdateManager::Environment env;
        env.preferences = preferences.get();
        env.packageVersion
            = [] { return std::pair(QStringLiteral("1.11.0"), QStringLiteral("5003")); };
        env.localeName = [] { return QStringLiteral("si_LK"); };
        manager.setEnvironment(env);
        const UpdateCheckResult result = test::runTask(manager.fetchLatest(), 30s).get();
        QCOMPARE(result.available, available);
        QCOMPARE(result.force, force);
        if (available) {
            QVERIFY(result.release);
            QCOMPARE(result.release->versionCode, 5100);
            // The condition bites only in rows with a fault, where the release comes from the
            // preferences. There the stored is_critical is true, so isCritical must have been
            // cleared. In answered rows the right side is false and the comparison holds whatever
            // the server sent.
            QCOMPARE(result.release->isCritical && !fault.isEmpty(), false);
        }
        QCOMPARE(preferences->getBool("pending_update").value_or(false), pendingKept);
        if (fault.isEmpty()) {
            QVERIFY(preferences->getInt("last_update_check").has_value());
            const QJsonObject sent = updateLog().value("checks").toArray().last().toObject();
            // The country is the part after the underscore of the locale name, so "si_LK" gives
            // "LK".
            QCOMPARE(sent.value("country").toString(), QStringLiteral("LK"));
            QCOMPARE(sent.value("arch").toString(), QStringLiteral("x64"));
            QCOMPARE(sent.value("current_version").toString(), QStringLiteral("5003"));
            QVERIFY(sent.value("device_id").toString().startsWith("windows-"));
        }
    }

    // Two start() calls on one manager must lead to a single check. The start-up test above calls
    // fetchLatest() directly, so this is the only test that goes through start().
    void startsOncePerProcess()
    {
        UpdateManager manager;
        UpdateManager::Environment env;
        env.startDelay = 0ms;
        env.packageVersion
            = [] { return std::pair(QStringLiteral("1.11.0"), QStringLiteral("5003")); };
        QTemporaryDir dir;
        auto preferences = platform::Preferences::open(dir.filePath("preferences.json"));
        env.preferences = preferences.get();
        manager.setEnvironment(env);
        manager.start({}, [] { return nullptr; });
        manager.start({}, [] { return nullptr; });
        // The check goes out after start() has returned and needs the event loop, which the QTRY
        // macro keeps running. The further 500 ms give a second check time to show up before the
        // count is compared again.
        QTRY_COMPARE_WITH_TIMEOUT(updateLog().value("checks").toArray().size(), 1, 10000);
        QTest::qWait(500);
        QCOMPARE(updateLog().value("checks").toArray().size(), 1);
    }
};

QTEST_MAIN(TestUpdateFlow)
#include "test_update_flow.moc"
