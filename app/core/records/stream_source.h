#pragma once

#include "app/core/records/stream_type.h"

#include <QJsonObject>
#include <QString>

namespace navro {

// One playable source of a title or episode, as the streaming-options endpoint lists it.
struct StreamSource
{
    QString url;
    QString embed;
    QString buttonName;
    StreamType type = StreamType::embed;

    static StreamSource fromJson(const QJsonObject &json);

    bool operator==(const StreamSource &) const = default;
};

} // namespace navro
