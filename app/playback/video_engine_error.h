#pragma once

#include <stdexcept>
#include <string>

namespace navro {

// The video engine (libmpv) could not be initialised.
class VideoEngineError : public std::runtime_error
{
public:
    explicit VideoEngineError(const std::string &message)
        : std::runtime_error(message)
    { }
};

} // namespace navro
