#pragma once

#include "app/presence/ipc_opcode.h"

#include <QByteArray>
#include <QJsonObject>
#include <optional>

namespace navro::presence {

// The largest payload a frame may carry (exactly this many bytes are accepted).
inline constexpr quint32 maxIpcPayloadBytes = 1'048'576;

// One decoded frame of the Discord IPC protocol: 4 bytes opcode and 4 bytes payload length (both
// unsigned little-endian), then the UTF-8 text of one JSON object.
struct IpcFrame
{
    IpcOpcode opcode = IpcOpcode::frame;
    QJsonObject payload;

    // "IpcFrame(" + opcode name + ", evt: " + the payload's "evt" (or null) + ")".
    QString toString() const;
};

// The bytes of one frame: header and the payload's compact JSON. Keys go out sorted by name, at
// every level (QJsonObject keeps its members sorted, whatever order they were inserted in); the
// peer reads the payload as JSON, where the order of members carries no meaning.
QByteArray encodeIpcFrame(IpcOpcode opcode, const QJsonObject &payload);
// The payload object, or none when the bytes are not the strict UTF-8 text of a JSON object.
// Empty bytes give the empty object.
std::optional<QJsonObject> decodeIpcPayload(const QByteArray &bytes);

} // namespace navro::presence
