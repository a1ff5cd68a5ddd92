/*
 * Keeps the entries in a hash, where each read, write or remove first passes throwIfFailing, so a
 * set failure leaves the hash untouched.
 */
#include "tests/support/memory_secure_storage.h"

namespace navro::platform {

void MemorySecureStorage::throwIfFailing() const
{
    if (m_failure)
        throw SecureStorageError(m_failure->toStdString());
}

QCoro::Task<std::optional<QString>> MemorySecureStorage::read(QString key)
{
    throwIfFailing();
    const auto found = m_entries.constFind(key);
    // A missing key gives nullopt, which differs from a stored empty string.
    if (found == m_entries.constEnd())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<void> MemorySecureStorage::write(QString key, QString value)
{
    throwIfFailing();
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStorage::remove(QString key)
{
    throwIfFailing();
    m_entries.remove(key);
    co_return;
}

} // namespace navro::platform
