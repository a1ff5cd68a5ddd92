#pragma once

#include "app/platform/secure_storage.h"

namespace navro::platform {

// Protected storage in the system's keyring through QtKeychain (Secret Service on Linux,
// Credential Manager on Windows), under the service name "Navro Zuzad".
class KeychainSecureStorage : public SecureStorage
{
public:
    explicit KeychainSecureStorage(QString serviceName = QStringLiteral("Navro Zuzad"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_serviceName;
};

} // namespace navro::platform
