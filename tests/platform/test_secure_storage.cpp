#include "app/platform/qt/keychain_secure_storage.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"

#include <QTest>
#include <QUuid>

using navro::platform::KeychainSecureStorage;
using navro::platform::MemorySecureStorage;
using navro::platform::SecureStorage;
using navro::platform::SecureStorageError;
using navro::test::runTask;

class SecureStorageTest : public QObject
{
    Q_OBJECT

private:
    // The real keyring answers inside scripts/test-session, which sets NAVRO_REQUIRE_KEYRING so
    // that a keyring that does not answer there fails the test instead of skipping it.
    static bool keyringExpected() { return qEnvironmentVariableIsSet("NAVRO_REQUIRE_KEYRING"); }

    // Takes the interface so both implementations must behave alike: a missing key reads as
    // nullopt, a second write replaces the first, and a removed key reads as missing again.
    static void roundTrip(SecureStorage &storage)
    {
        // The keyring is shared and outlasts the run, so a random key keeps leftovers or a
        // parallel run from upsetting the first read, which expects nothing.
        const QString key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
        QCOMPARE(runTask(storage.read(key)).get(), std::nullopt);
        // Quotes, braces and a non-ASCII sign check that the text comes back unchanged.
        runTask(storage.write(key, QStringLiteral("first {\"json\": true} ✓"))).get();
        QCOMPARE(runTask(storage.read(key)).get(),
            std::optional<QString>(QStringLiteral("first {\"json\": true} ✓")));
        runTask(storage.write(key, QStringLiteral("second"))).get();
        QCOMPARE(
            runTask(storage.read(key)).get(), std::optional<QString>(QStringLiteral("second")));
        runTask(storage.remove(key)).get();
        QCOMPARE(runTask(storage.read(key)).get(), std::nullopt);
        // Removing what is not there is not an error.
        runTask(storage.remove(key)).get();
    }

private slots:
    void keyringRoundTrip()
    {
        KeychainSecureStorage storage(QStringLiteral("Navro Zuzad test"));
        // The result is kept without calling get(), so a failure can lead to a skip instead of an
        // exception. The key need not exist, since a missing one is still a successful read.
        auto probe = runTask(storage.read(QStringLiteral("probe")), std::chrono::seconds(20));
        if (!probe.ok() && !keyringExpected())
            QSKIP("no unlocked keyring in this session (run inside scripts/test-session)");
        QVERIFY2(probe.ok(), "the keyring of the test session did not answer");
        roundTrip(storage);
    }

    // A second storage object of the same service sees what the first wrote: values live in
    // the keyring, not in the object.
    void keyringValuesOutliveTheObject()
    {
        const QString key = QStringLiteral("shared-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            KeychainSecureStorage writer(QStringLiteral("Navro Zuzad test"));
            auto written
                = runTask(writer.write(key, QStringLiteral("v")), std::chrono::seconds(20));
            if (!written.ok() && !keyringExpected())
                QSKIP("no unlocked keyring in this session");
            // Past the skip, a failed write can only mean a keyring was expected, and get() then
            // throws and fails the test.
            written.get();
        }
        KeychainSecureStorage reader(QStringLiteral("Navro Zuzad test"));
        QCOMPARE(runTask(reader.read(key)).get(), std::optional<QString>(QStringLiteral("v")));
        // The service name is part of a value's identity: the same key under another service finds
        // nothing.
        KeychainSecureStorage otherService(QStringLiteral("Navro Zuzad other test"));
        QCOMPARE(runTask(otherService.read(key)).get(), std::nullopt);
        // The value would otherwise stay in the keyring after the run.
        runTask(reader.remove(key)).get();
    }

    void memoryRoundTrip()
    {
        MemorySecureStorage storage;
        roundTrip(storage);
    }

    void memoryFailureThrowsOnEveryCall()
    {
        MemorySecureStorage storage;
        storage.setEntry(QStringLiteral("k"), QStringLiteral("v"));
        storage.setFailure(QStringLiteral("keyring locked"));
        QVERIFY_THROWS_EXCEPTION(
            SecureStorageError, runTask(storage.read(QStringLiteral("k"))).get());
        QVERIFY_THROWS_EXCEPTION(SecureStorageError,
            runTask(storage.write(QStringLiteral("k"), QStringLiteral("w"))).get());
        QVERIFY_THROWS_EXCEPTION(
            SecureStorageError, runTask(storage.remove(QStringLiteral("k"))).get());
        // Clearing the failure brings back the original "v", which shows that the failed write of
        // "w" and the failed remove changed nothing.
        storage.setFailure(std::nullopt);
        QCOMPARE(runTask(storage.read(QStringLiteral("k"))).get(),
            std::optional<QString>(QStringLiteral("v")));
    }
};

QTEST_GUILESS_MAIN(SecureStorageTest)
#include "test_secure_storage.moc"
