// The streaming-options endpoint, under two prefixes that play the primary and the fallback base:
// /streaming/streaming_api.php/{contentId}[/episode/{episodeId}] and the same under
// /streaming-fallback. Each title offers a built-in-player MP4, an embed page and a download.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Both prefixes share this handler; `fallback` only changes the names in the first entry. A title
// that is unknown, or whose kind does not fit the path, is answered with success and an empty
// list, not with a 404.
void sources(
    ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, bool fallback)
{
    const qint64 contentId = ServiceContext::pathId(req, 1);
    // The episode group is optional in the pattern, so the match list has a slot for it even when
    // the path has no episode part. The `matched` flag tells the two cases apart.
    const bool episode = req.matches.size() > 2 && req.matches[2].matched;
    const qint64 episodeId = episode ? ServiceContext::pathId(req, 2) : 0;
    const auto item = ctx.store().item(contentId);
    const QString kind = item ? item->value(QLatin1String("item_kind")).toString() : QString();
    // /12 needs item 12 to be a movie. /12/episode/34 needs item 12 to be a series and episode 34
    // to belong to it, so a series without an episode, or a movie with one, lists nothing.
    const bool known = episode ? kind == QLatin1String("series")
            && ctx.store().scalar(
                   QStringLiteral("SELECT COUNT(*) FROM episodes WHERE id = ? AND series_id = ?"),
                   {episodeId, contentId})
                > 0
                               : kind == QLatin1String("movie");
    QJsonArray list;
    if (known) {
        const QString prefix = fallback ? QStringLiteral("Fallback") : QStringLiteral("Alpha");
        list.append(QJsonObject {{QStringLiteral("id"), 1},
            {QStringLiteral("source_url"),
                ctx.absoluteUrl(QStringLiteral("/media/video/clip.mp4"))},
            {QStringLiteral("source_type"), QStringLiteral("mp4")},
            {QStringLiteral("button_name"), QString(prefix + QStringLiteral("_1080p"))},
            {QStringLiteral("service_name"), prefix}, {QStringLiteral("sortable"), 1}});
        // The embed entry has its own keys, `embed` and `source`, where the other two use
        // `source_url` and `source_type`. For /12/episode/34 the address ends in 34, for the movie
        // /12 in 12.
        list.append(QJsonObject {{QStringLiteral("id"), 2},
            {QStringLiteral("embed"),
                ctx.absoluteUrl(QStringLiteral("/media/embed/")
                    + QString::number(episode ? episodeId : contentId))},
            {QStringLiteral("source"), QStringLiteral("embed")},
            {QStringLiteral("button_name"), QStringLiteral("Bravo_720p")},
            {QStringLiteral("service_name"), QStringLiteral("Bravo")},
            {QStringLiteral("sortable"), 2}});
        // This entry carries no `service_name`, so a reader of the list must treat that key as
        // optional.
        list.append(QJsonObject {{QStringLiteral("id"), 3},
            {QStringLiteral("source_url"),
                ctx.absoluteUrl(QStringLiteral("/media/download/clip.mp4"))},
            {QStringLiteral("source_type"), QStringLiteral("download")},
            {QStringLiteral("button_name"), QStringLiteral("Download_480p")},
            {QStringLiteral("sortable"), 3}});
    }
    ServiceContext::sendData(res, list);
}

} // namespace

void addStreamingRoutes(RouteTable &routes)
{
    // The group order matters: `sources` reads group 1 as the content id and group 2 as the
    // episode id. The inner (?:...) does not capture and so does not shift these numbers.
    routes.get(R"(/streaming/streaming_api\.php/(\d+)(?:/episode/(\d+))?)",
        [](ServiceContext &ctx, const httplib::Request &req, httplib::Response &res) {
            sources(ctx, req, res, false);
        });
    routes.get(R"(/streaming-fallback/streaming_api\.php/(\d+)(?:/episode/(\d+))?)",
        [](ServiceContext &ctx, const httplib::Request &req, httplib::Response &res) {
            sources(ctx, req, res, true);
        });
}

} // namespace navro::devservice
