// Feedback under /api/request/: the signed-in user's own bug reports and feature ideas with their
// review status, and the two forms that send new ones (signed in or not).
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

void mySubmissions(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // Without a user the handler stops here, before the table is read.
    const auto user = ctx.requireUser(req, res);
    if (!user)
        return;
    // Newest first. Submissions sent without signing in have a NULL user_id, which equals no user,
    // so they appear in nobody's list.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT id, doc FROM feedback WHERE user_id = ? ORDER BY id DESC"), {*user});
    QJsonArray submissions;
    for (const QJsonValue &row : rows) {
        QJsonObject submission = row.toObject();
        submission.remove(QStringLiteral("user_id"));
        submissions.append(submission);
    }
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("submissions"), submissions}});
}

// Files one submission of `type`; the form's texts must not be empty (400 otherwise).
void submit(
    ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, const QString &type)
{
    // The two field names are handed to jsonBody as the ones this form needs; an empty result ends
    // the request before anything is stored.
    const auto body = ServiceContext::jsonBody(
        req, res, {QStringLiteral("title"), QStringLiteral("description")});
    if (!body)
        return;
    // Lengths are checked after trimming, so a title of only spaces is refused and outer spaces do
    // not count towards the limits of 500 and 20000 characters.
    const QString title = body->value(QLatin1String("title")).toString().trimmed();
    const QString description = body->value(QLatin1String("description")).toString().trimmed();
    if (title.isEmpty() || description.isEmpty() || title.size() > 500
        || description.size() > 20000) {
        ServiceContext::sendError(res, 400, QStringLiteral("invalid_request"),
            QStringLiteral("A title and a description are required"));
        return;
    }
    // Each submission starts as pending with no progress. The notes are stored as an explicit
    // null, so the key is present from the start.
    QJsonObject doc {{QStringLiteral("type"), type}, {QStringLiteral("title"), title},
        {QStringLiteral("description"), description},
        {QStringLiteral("status"), QStringLiteral("pending")}, {QStringLiteral("progress_pct"), 0},
        {QStringLiteral("admin_notes"), QJsonValue()},
        {QStringLiteral("created_at"), ServiceContext::nowIso()}};
    // Only bugs carry a priority. An unknown or missing one is not refused but becomes medium:
    // "urgent" is stored as "medium".
    if (type == QLatin1String("bug")) {
        const QString priority = body->value(QLatin1String("priority")).toString();
        doc.insert(QStringLiteral("priority"),
            QStringList {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")}
                    .contains(priority)
                ? priority
                : QStringLiteral("medium"));
    }
    // Signing in is optional here; without a user the row is stored with a null user_id.
    const auto user = ctx.optionalUser(req);
    const qint64 id
        = ctx.store().exec(QStringLiteral("INSERT INTO feedback (user_id, doc) VALUES (?, ?)"),
            {user ? QVariant(*user) : QVariant(), Store::docText(doc)});
    // The id exists only after the insert, so it is added to the answer's copy alone; the stored
    // document text was written without it.
    doc.insert(QStringLiteral("id"), id);
    ServiceContext::sendData(res, doc,
        {{QStringLiteral("code"), 200},
            {QStringLiteral("message"),
                type == QLatin1String("bug") ? QStringLiteral("Bug report received")
                                             : QStringLiteral("Feature idea received")}});
}

} // namespace

void addFeedbackRoutes(RouteTable &routes)
{
    routes.get("/api/request/my_submissions", mySubmissions);
    // The handler signature has no room for a type, so each lambda fixes it and both forms share
    // submit().
    routes.post("/api/request/report_bug",
        [](ServiceContext &ctx, const httplib::Request &req, httplib::Response &res) {
            submit(ctx, req, res, QStringLiteral("bug"));
        });
    routes.post("/api/request/request_feature",
        [](ServiceContext &ctx, const httplib::Request &req, httplib::Response &res) {
            submit(ctx, req, res, QStringLiteral("feature"));
        });
}

} // namespace navro::devservice
