#pragma once

#include "app/core/records/message_error.h"

namespace navro {

// Storing the token failed (protected storage locked, unavailable or refusing). The text is the
// token store's ("Failed to store token after retry: ..."); the type lets screens say what the
// user can do about it.
class TokenStorageError : public MessageError
{
public:
    using MessageError::MessageError;
};

} // namespace navro
