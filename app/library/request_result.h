#pragma once

#include <QString>
#include <optional>

namespace navro {

// The outcome of filing or retrying a content request.
struct RequestResult
{
    // The service accepted the call.
    bool success = false;
    // The service's message, its error text, or the text of the local failure.
    std::optional<QString> message;
    // The service reports that the title is already in the catalog.
    bool alreadyAvailable = false;
    // The catalog entry that holds it, its media type ("tv" for a series) and title.
    std::optional<qint64> existingPostId;
    std::optional<QString> mediaType;
    std::optional<QString> title;

    // A refused call with that message.
    static RequestResult failed(const QString &message)
    {
        RequestResult result;
        result.message = message;
        return result;
    }

    bool operator==(const RequestResult &) const = default;
};

} // namespace navro
