#pragma once

#include "app/presence/ipc_frame.h"

#include <QByteArray>
#include <QList>

namespace navro::presence {

// Turns the bytes read from the pipe into frames. Frames split over several reads wait for their
// remaining bytes; frames with an unknown opcode are skipped whole. A length above the limit, or
// a payload that is not the UTF-8 text of a JSON object, loses the framing for good: the buffer
// is emptied and nothing more is decoded.
class IpcFrameDecoder
{
public:
    explicit IpcFrameDecoder(quint32 maxPayloadBytes = maxIpcPayloadBytes);

    void append(const QByteArray &bytes);
    // The frames completed so far, in order (those before a bad one included).
    QList<IpcFrame> takeFrames();
    bool framingLost() const { return m_framingLost; }
    qsizetype buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    quint32 m_maxPayloadBytes;
    bool m_framingLost = false;
};

} // namespace navro::presence
