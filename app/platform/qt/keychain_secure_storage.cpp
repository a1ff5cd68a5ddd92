/*
 * Runs each keyring operation as a coroutine around one QtKeychain job. The methods create the
 * job, set its key and any value, wait in runJob(), and then read the outcome from the job. A
 * missing entry is an ordinary result for reading and removing; other errors become a
 * SecureStorageError.
 */
#include "app/platform/qt/keychain_secure_storage.h"

#include <QCoro/QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace navro::platform {

namespace {

// Runs a keychain job to its end. The job is owned here, not auto-deleted, so its result can
// be read after finished().
QCoro::Task<void> runJob(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    job->start();
    // Control returns to the event loop here, so the calling thread needs a running one. The
    // caller's unique_ptr lives in its coroutine frame and keeps the job alive during the wait.
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const char *what, const QKeychain::Job &job)
{
    throw SecureStorageError(std::string(what) + ": " + job.errorString().toStdString());
}

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString serviceName)
    : m_serviceName(std::move(serviceName))
{ }

// The key is taken by value so that the coroutine holds its own copy while suspended; a reference
// could outlive the caller's string.
QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_serviceName);
    job->setKey(key);
    co_await runJob(job.get());
    // Tested before the general error check, which would throw for an entry that simply does not
    // exist.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail("secure storage read failed", *job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_serviceName);
    job->setKey(key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        fail("secure storage write failed", *job);
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_serviceName);
    job->setKey(key);
    co_await runJob(job.get());
    // Removing an absent entry counts as success, so a removal can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail("secure storage delete failed", *job);
}

} // namespace navro::platform
