// Test control for the activity status: what a user last reported through POST /api/user/status.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

// /__admin/status/N → {"reported": false} or {"reported": true, "activity": … or null}.
void lastStatus(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 userId = QString::fromStdString(req.matches[1]).toLongLong();
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT doc FROM statuses WHERE user_id = ?"), {userId});
    if (rows.isEmpty()) {
        ServiceContext::sendData(res, QJsonObject {{QStringLiteral("reported"), false}});
        return;
    }
    // The stored document's members come merged into the row.
    const QJsonObject row = rows.first().toObject();
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("reported"), true},
            {QStringLiteral("activity"), row.value(QLatin1String("activity"))}});
}

} // namespace

void addPresenceRoutes(RouteTable &routes)
{
    routes.get(R"(/__admin/status/(\d+))", lastStatus);
}

} // namespace navro::devservice
