#pragma once

#include <QString>
#include <optional>

namespace navro::presence {

// The kind of an IPC frame; the number travels in the frame header.
enum class IpcOpcode : quint32 { handshake = 0, frame = 1, close = 2, ping = 3, pong = 4 };

// The opcode with that number, or none.
std::optional<IpcOpcode> ipcOpcodeFromNumber(quint32 number);
// "handshake", "frame", ...
QString ipcOpcodeName(IpcOpcode opcode);
// "IpcOpcode." + name.
QString toString(IpcOpcode opcode);

} // namespace navro::presence
