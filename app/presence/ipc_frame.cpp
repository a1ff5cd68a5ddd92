/*
 * Converts payload objects to wire bytes and back. Encoding writes header and JSON together, while
 * decoding takes the payload bytes alone, so the caller must have cut off the header and checked
 * the length first.
 */
#include "app/presence/ipc_frame.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <QtEndian>

namespace navro::presence {

QString IpcFrame::toString() const
{
    const QJsonValue evt = payload.value(QLatin1String("evt"));
    const QString evtText = evt.isString() ? evt.toString() : QStringLiteral("null");
    return QStringLiteral("IpcFrame(") + ipcOpcodeName(opcode) + QStringLiteral(", evt: ") + evtText
        + u')';
}

QByteArray encodeIpcFrame(IpcOpcode opcode, const QJsonObject &payload)
{
    const QByteArray json = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    // Left uninitialized because the next two writes fill all 8 bytes.
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(static_cast<quint32>(opcode), bytes.data());
    // The length counts the JSON only: an empty object with opcode 3 gives 03 00 00 00 02 00 00
    // 00, then the two bytes "{}".
    qToLittleEndian<quint32>(static_cast<quint32>(json.size()), bytes.data() + 4);
    bytes.append(json);
    return bytes;
}

std::optional<QJsonObject> decodeIpcPayload(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QJsonObject();
    // Strict UTF-8 first: QJsonDocument would replace bad sequences silently.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decodes (and checks) on conversion
    Q_UNUSED(text);
    if (decoder.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A top-level array is valid JSON but is refused here as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace navro::presence
