/*
 * Collects raw bytes in a buffer and cuts whole frames off its front. The caller alternates
 * append() and takeFrames(); an incomplete tail stays buffered for the next round. Once the
 * framing is lost, both calls do nothing.
 */
#include "app/presence/ipc_frame_decoder.h"

#include <QtEndian>

namespace navro::presence {

IpcFrameDecoder::IpcFrameDecoder(quint32 maxPayloadBytes)
    : m_maxPayloadBytes(maxPayloadBytes)
{ }

void IpcFrameDecoder::append(const QByteArray &bytes)
{
    if (!m_framingLost)
        m_buffer.append(bytes);
}

QList<IpcFrame> IpcFrameDecoder::takeFrames()
{
    QList<IpcFrame> frames;
    if (m_framingLost || m_buffer.isEmpty())
        return frames;
    qsizetype position = 0;
    const char *data = m_buffer.constData();
    while (m_buffer.size() - position >= 8) {
        const quint32 number = qFromLittleEndian<quint32>(data + position);
        const quint32 length = qFromLittleEndian<quint32>(data + position + 4);
        // Tested before waiting for the payload, so an oversized length ends decoding at once
        // instead of letting the buffer grow towards it.
        if (length > m_maxPayloadBytes) {
            m_framingLost = true;
            break;
        }
        // The position still points at the header, which is read again on the next call.
        if (m_buffer.size() - position - 8 < static_cast<qsizetype>(length))
            break; // wait for the rest
        const std::optional<IpcOpcode> opcode = ipcOpcodeFromNumber(number);
        if (!opcode) {
            // With a 5-byte payload this moves 13 bytes on, to the next header.
            position += 8 + length;
            continue;
        }
        const std::optional<QJsonObject> payload
            = decodeIpcPayload(QByteArray(data + position + 8, length));
        position += 8 + length;
        if (!payload) {
            m_framingLost = true;
            break;
        }
        frames.append(IpcFrame {*opcode, *payload});
    }
    if (m_framingLost)
        m_buffer.clear();
    else
        m_buffer.remove(0, position);
    return frames;
}

} // namespace navro::presence
