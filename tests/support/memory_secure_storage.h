#pragma once

#include "app/platform/secure_storage.h"

#include <QHash>

namespace navro::platform {

// Protected storage held in memory, for tests. It can be told to fail every call, as a locked
// keyring would.
class MemorySecureStorage : public SecureStorage
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // While set, every call throws SecureStorageError with this text.
    void setFailure(std::optional<QString> message) { m_failure = std::move(message); }

    // Direct access for test set-up and checks.
    const QHash<QString, QString> &entries() const { return m_entries; }
    void setEntry(const QString &key, const QString &value) { m_entries.insert(key, value); }

private:
    void throwIfFailing() const;

    QHash<QString, QString> m_entries;
    std::optional<QString> m_failure;
};

} // namespace navro::platform
