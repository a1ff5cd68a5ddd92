#pragma once

#include <stdexcept>
#include <string>

namespace navro::platform {

// A passing failure of protected storage (keyring locked, unavailable or refusing). Absent
// entries are not errors: read() gives nullopt for them.
class SecureStorageError : public std::runtime_error
{
public:
    explicit SecureStorageError(const std::string &message)
        : std::runtime_error(message)
    { }
};

} // namespace navro::platform
