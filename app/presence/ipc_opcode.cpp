/*
 * Maps opcodes to and from header numbers and gives them names for text output.
 */
#include "app/presence/ipc_opcode.h"

namespace navro::presence {

std::optional<IpcOpcode> ipcOpcodeFromNumber(quint32 number)
{
    // Comparing against the listed values turns an unlisted number such as 7 into none, instead of
    // an enum value without a name. A new opcode must be added here and in the switch below.
    for (IpcOpcode opcode : {IpcOpcode::handshake, IpcOpcode::frame, IpcOpcode::close,
             IpcOpcode::ping, IpcOpcode::pong}) {
        if (static_cast<quint32>(opcode) == number)
            return opcode;
    }
    return std::nullopt;
}

QString ipcOpcodeName(IpcOpcode opcode)
{
    switch (opcode) {
    case IpcOpcode::handshake:
        return QStringLiteral("handshake");
    case IpcOpcode::frame:
        return QStringLiteral("frame");
    case IpcOpcode::close:
        return QStringLiteral("close");
    case IpcOpcode::ping:
        return QStringLiteral("ping");
    case IpcOpcode::pong:
        return QStringLiteral("pong");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

QString toString(IpcOpcode opcode)
{
    return QStringLiteral("IpcOpcode.") + ipcOpcodeName(opcode);
}

} // namespace navro::presence
