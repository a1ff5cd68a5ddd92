#pragma once

#include <QString>
#include <stdexcept>

namespace navro::presence {

// Ends a handshake or a command that was still open when its client was closed. The presence
// service never reconnects because of it: whoever closed the client decided what comes next.
class ClientClosedException : public std::runtime_error
{
public:
    ClientClosedException()
        : std::runtime_error("the Discord client was closed")
    { }
};

} // namespace navro::presence
