/*
 * Turns one JSON entry into a playable source and names stream types as text. Values of a wrong
 * kind raise FormatError through the shared field readers, whereas an unknown type word is
 * accepted and treated as an embedded page.
 */
#include "app/core/records/stream_source.h"

#include "app/core/records/record_fields.h"

namespace navro {

using namespace records;

QString toString(StreamType type)
{
    switch (type) {
    case StreamType::mp4:
        return QStringLiteral("StreamType.mp4");
    case StreamType::download:
        return QStringLiteral("StreamType.download");
    case StreamType::embed:
        break;
    }
    return QStringLiteral("StreamType.embed");
}

StreamSource StreamSource::fromJson(const QJsonObject &json)
{
    // Checked for their kind although their values are not kept.
    optInteger(json, QStringLiteral("id"));
    optInteger(json, QStringLiteral("sortable"));
    optText(json, QStringLiteral("service_name"));

    StreamSource s;
    const std::optional<QString> embed = optText(json, QStringLiteral("embed"));
    // Only an absent or null source_url falls back to embed; an empty text is kept as the URL.
    s.url = optText(json, QStringLiteral("source_url")).value_or(embed.value_or(QString()));
    s.embed = embed.value_or(QString());
    s.buttonName = textOr(json, QStringLiteral("button_name"), QStringLiteral("Stream"));
    std::optional<QString> type = optText(json, QStringLiteral("source_type"));
    if (!type)
        type = optText(json, QStringLiteral("source"));
    // Case is ignored: "MP4" gives mp4, while an unlisted word such as "hls", or no type at all,
    // gives embed.
    const QString kind = type.value_or(QStringLiteral("embed")).toLower();
    if (kind == QLatin1String("mp4"))
        s.type = StreamType::mp4;
    else if (kind == QLatin1String("download"))
        s.type = StreamType::download;
    else
        s.type = StreamType::embed;
    return s;
}

} // namespace navro
