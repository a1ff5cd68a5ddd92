// Files: uploaded and generated images under /public/upload/<kind>/<name>, the test videos with
// range requests (/media/video/<name>), the same files as downloads (/media/download/<name>), the
// 1080p clip as HLS (/media/hls/<playlist or segment>), an embed page with a video element
// (/media/embed/<id>), and a stream of any size made as it is sent (/media/sized/<bytes>;
// "?chunked=1" sends it without a Content-Length).
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Serves media from files under mediaDir, from uploads kept in the store, and from bytes computed
// while sending. A name taken from the URL passes this check before it is joined to a path: the
// pattern admits no slash and no leading dot, and ".." is refused anywhere. sendFile then loads
// the file and reports whether it could be opened, and its callers turn a false into the 404 of
// notFound. Only the sized streams are produced piece by piece; the other answers are held in
// memory whole.
bool safeName(const QString &name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,120}$"));
    return valid.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

// Goes by the ending alone and is case-sensitive, so "a.PNG" is sent as application/octet-stream.
const char *contentTypeFor(const QString &name)
{
    if (name.endsWith(QLatin1String(".png")))
        return "image/png";
    if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")))
        return "image/jpeg";
    if (name.endsWith(QLatin1String(".webp")))
        return "image/webp";
    if (name.endsWith(QLatin1String(".mp4")))
        return "video/mp4";
    if (name.endsWith(QLatin1String(".srt")))
        return "text/plain; charset=utf-8";
    if (name.endsWith(QLatin1String(".m3u8")))
        return "application/vnd.apple.mpegurl";
    if (name.endsWith(QLatin1String(".ts")))
        return "video/mp2t";
    return "application/octet-stream";
}

// On false the response has not been touched, so the caller is free to write its own error.
bool sendFile(httplib::Response &res, const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The status stays unset so the server answers 206 to a range request.
    res.set_header("Cache-Control", "public, max-age=3600");
    // set_content copies the bytes into the response, which therefore does not depend on the local
    // buffer.
    res.set_content(bytes.constData(), size_t(bytes.size()), contentTypeFor(name));
    return true;
}

void notFound(httplib::Response &res)
{
    ServiceContext::sendError(
        res, 404, QStringLiteral("Not found"), QStringLiteral("No such file"));
}

void upload(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    static const QSet<QString> kinds {QStringLiteral("poster"), QStringLiteral("backdrop"),
        QStringLiteral("manga"), QStringLiteral("people"), QStringLiteral("avatar"),
        QStringLiteral("still"), QStringLiteral("post")};
    const QString kind = QString::fromStdString(req.matches[1].str());
    const QString name = QString::fromStdString(req.matches[2].str());
    // The kind becomes a directory name, so only the listed ones are let through, before the store
    // or the disk is asked.
    if (!kinds.contains(kind) || !safeName(name))
        return notFound(res);
    // Files uploaded through the API first, then the generated media.
    const auto stored = [&] {
        // The lock covers just this query and ends with the lambda; decoding and reading files
        // happen without it.
        std::lock_guard lock(ctx.store().mutex());
        return ctx.store().selectOne(
            QStringLiteral("SELECT content_type, data FROM uploads WHERE path = ?"),
            {QString(kind + QLatin1Char('/') + name)});
    }();
    if (stored) {
        // Uploads are kept as base64 text and are sent with the content type stored beside them,
        // not one derived from the name.
        const QByteArray bytes
            = QByteArray::fromBase64(stored->value(QLatin1String("data")).toString().toLatin1());
        res.set_content(bytes.constData(), size_t(bytes.size()),
            stored->value(QLatin1String("content_type")).toString().toStdString());
        return;
    }
    if (!sendFile(
            res, ctx.settings().mediaDir + QLatin1Char('/') + kind + QLatin1Char('/') + name, name))
        notFound(res);
}

void video(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString name = QString::fromStdString(req.matches[1].str());
    if (!safeName(name)
        || !sendFile(res, ctx.settings().mediaDir + QStringLiteral("/video/") + name, name))
        notFound(res);
    // Tells a player that it may seek by asking for parts of the file.
    res.set_header("Accept-Ranges", "bytes");
}

void hls(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString name = QString::fromStdString(req.matches[1].str());
    if (!safeName(name)
        || !sendFile(res, ctx.settings().mediaDir + QStringLiteral("/hls/") + name, name))
        notFound(res);
}

void download(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString name = QString::fromStdString(req.matches[1].str());
    if (!safeName(name)
        || !sendFile(res, ctx.settings().mediaDir + QStringLiteral("/video/") + name, name)) {
        // Returns here so that an error answer is not labelled as an attachment.
        notFound(res);
        return;
    }
    // The name can stand between the quotes without escaping, because safeName admits neither a
    // quote nor a backslash.
    const QString disposition = QStringLiteral("attachment; filename=\"") + name + QLatin1Char('"');
    res.set_header("Content-Disposition", disposition.toStdString());
}

void embed(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    // The same clip plays for every id; the id only shows in the title. Each arg() fills the
    // lowest-numbered marker left, so the id must come before the URL. The percent signs in the
    // CSS survive because no digit follows them.
    const QString page = QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Embed %1</title>
<style>html,body{margin:0;background:#000;height:100%}video{width:100%;height:100%}
#loading,#overlay{position:absolute;top:8px;left:8px;color:#fff;font:14px sans-serif}</style>
</head><body>
<div id="loading">Loading player…</div>
<div id="overlay" class="ad-overlay">Stand-in overlay</div>
<video id="player" controls autoplay muted playsinline src="%2"></video>
<script>document.getElementById('player').addEventListener('playing',function(){
var l=document.getElementById('loading');if(l)l.style.display='none';});</script>
</body></html>
)")
                             .arg(id)
                             .arg(ctx.absoluteUrl(QStringLiteral("/media/video/clip.mp4")));
    const QByteArray bytes = page.toUtf8();
    res.set_content(bytes.constData(), size_t(bytes.size()), "text/html; charset=utf-8");
}

// Sized streams are made and sent in pieces of this many bytes.
constexpr size_t sizedPiece = 64 * 1024;

// Byte i of a sized stream: the same bytes for every request, so a client can check what it saved.
char sizedByte(size_t i)
{
    // i * 7 alone repeats every 256 bytes, which would make all 64 KiB pieces identical. The
    // second term shifts the pattern by one every 4093 bytes, so a lost or swapped piece shows:
    // byte 4093 is 236 instead of 235.
    return char((i * 7 + i / 4093) & 0xFF);
}

void sized(ServiceContext &, const httplib::Request &req, httplib::Response &res)
{
    constexpr size_t maxBytes = size_t(256) * 1024 * 1024;
    const std::string digits = req.matches[1].str();
    // More than ten digits count as too large without being parsed, since stoull throws on a
    // number that does not fit. Exactly 256 MiB is still allowed.
    const size_t length = digits.size() > 10 ? maxBytes + 1 : std::stoull(digits);
    if (length > maxBytes) {
        notFound(res);
        return;
    }
    // Writes the next piece from `offset` (at most `size` bytes); false when the client went.
    const auto fill = [](size_t offset, size_t size, httplib::DataSink &sink) {
        // A stream of 100,000 bytes goes out as 65,536 and then 34,464.
        std::string bytes(std::min(sizedPiece, size), '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = sizedByte(offset + i);
        return sink.write(bytes.data(), bytes.size());
    };
    if (req.get_param_value("chunked") == "1") {
        res.set_chunked_content_provider(
            "video/mp4", [length, fill](size_t offset, httplib::DataSink &sink) {
                // The inner min keeps the unsigned subtraction from wrapping around if the offset
                // is ever past the end.
                const size_t size = std::min(sizedPiece, length - std::min(offset, length));
                if (size > 0 && !fill(offset, size, sink))
                    return false;
                // Without a Content-Length only done() marks the end. A length of 0 skips the
                // write and arrives here on the first call.
                if (offset + size >= length)
                    sink.done();
                return true;
            });
        return;
    }
    // Here the library knows the length and calls again with a new offset until all of it is sent,
    // so no done() is needed.
    res.set_content_provider(
        length, "video/mp4", [fill](size_t offset, size_t size, httplib::DataSink &sink) {
            return fill(offset, size, sink);
        });
}

} // namespace

// `[^/]+` keeps a name to one path segment, and `\d+` ensures that sized() hands stoull nothing
// but digits.
void addMediaRoutes(RouteTable &routes)
{
    routes.getFile(R"(/public/upload/([a-z]+)/([^/]+))", upload);
    routes.getFile(R"(/media/video/([^/]+))", video);
    routes.getFile(R"(/media/hls/([^/]+))", hls);
    routes.getFile(R"(/media/download/([^/]+))", download);
    routes.getFile(R"(/media/embed/(\d+))", embed);
    routes.getFile(R"(/media/sized/(\d+))", sized);
}

} // namespace navro::devservice
