#pragma once

#include "app/platform/plugin.h"
#include "app/platform/secure_storage_error.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace navro::platform {

// Protected storage for secrets (tokens). Every operation may throw SecureStorageError.
class SecureStorage : public Plugin
{
public:
    // The stored value, or nullopt when the key has no entry.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing an absent key succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace navro::platform
