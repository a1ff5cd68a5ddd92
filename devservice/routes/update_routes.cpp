// The update server under /ota: the release check, the status report and the release package
// itself (served with its true length; its SHA-256 is the release's file_hash).
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <chrono>
#include <httplib.h>
#include <thread>

namespace navro::devservice {

namespace {

// Reads the release from the settings table on every call, so a change made through `configure`
// shows in the next check or download. The 'release' row must exist before these routes are used,
// because the result is dereferenced directly.
QJsonObject release(ServiceContext &ctx)
{
    const auto row
        = ctx.store().selectOne(QStringLiteral("SELECT value FROM settings WHERE key = 'release'"));
    return QJsonDocument::fromJson(row->value(QLatin1String("value")).toString().toUtf8()).object();
}

// A stand-in installer: deterministic bytes of the release's size.
const QByteArray &package(qint64 size)
{
    // Built once, by the first call, with the size given then; later calls get the same bytes
    // whatever size they pass. `configure` therefore refuses to change the size. The static also
    // outlives the requests, which the content providers in `download` depend on, as they hold a
    // reference to it.
    static const QByteArray bytes = [size] {
        QByteArray data("MZ");
        QByteArray block("navro-stand-in-package");
        // Each round appends the 32-byte hash of the previous block, so the same size gives the
        // same bytes in every run. For a size of 100 the data grows 2, 34, 66, 98, 130 and is then
        // cut back to 100.
        while (data.size() < size) {
            block = QCryptographicHash::hash(block, QCryptographicHash::Sha256);
            data.append(block);
        }
        data.truncate(size);
        return data;
    }();
    return bytes;
}

// The release notes as the update server sends them: one item a line.
QJsonValue changelogText(const QJsonValue &value)
{
    // A value that is not an array is passed on unchanged, so a test can configure plain text or
    // an odd type. The array ["A", "B"] becomes "A", a line break and "B"; an entry that is not a
    // string becomes an empty line.
    if (!value.isArray())
        return value;
    QStringList lines;
    for (const QJsonValue &line : value.toArray())
        lines.append(line.toString());
    return lines.join(QLatin1Char('\n'));
}

// Appends one entry to a list kept in the settings table (what tests read back).
void logEntry(ServiceContext &ctx, const QString &key, const QJsonObject &entry)
{
    // The whole list is read, extended by one and written back under the same key. With no row yet
    // the list starts empty, and the write below creates the row. Appending at the end is what
    // keeps the oldest entry first for `sent`.
    const auto row
        = ctx.store().selectOne(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
    QJsonArray list = row
        ? QJsonDocument::fromJson(row->value(QLatin1String("value")).toString().toUtf8()).array()
        : QJsonArray();
    list.append(entry);
    ctx.store().exec(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)"),
        {key, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
}

QJsonObject queryOf(const httplib::Request &req)
{
    QJsonObject query;
    // httplib puts the fields of a URL-encoded form in `params` too, so this serves the GET check
    // and the POST report alike. The values stay strings, and when a name is repeated the last one
    // wins.
    for (const auto &[name, value] : req.params)
        query.insert(QString::fromStdString(name), QString::fromStdString(value));
    return query;
}

void check(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // Logged before the parameters are checked, so a refused request can be read back as well.
    logEntry(ctx, QStringLiteral("update_checks"), queryOf(req));
    if (!req.has_param("platform") || !req.has_param("current_version")) {
        ServiceContext::sendError(res, 400,
            QStringLiteral("platform and current_version are required"),
            QStringLiteral("platform and current_version are required"));
        return;
    }
    const QJsonObject r = release(ctx);
    bool numeric = false;
    const qint64 current = ServiceContext::param(req, "current_version").toLongLong(&numeric);
    const qint64 latest = r.value(QLatin1String("version_code")).toInteger();
    // Only "windows" is ever offered an update. With a latest code of 5200, a client at 5199 gets
    // one and a client at 5200 does not. A version that is not a number, such as "abc", counts as
    // outdated.
    const bool available = ServiceContext::param(req, "platform") == QLatin1String("windows")
        && (!numeric || current < latest);
    const QString name = r.value(QLatin1String("package_name")).toString();
    // The hash and size below are taken from the same bytes that `download` sends, so a client can
    // verify the file against this answer unless an override or a download fault mode is set.
    const QByteArray &bytes = package(r.value(QLatin1String("package_size")).toInteger());
    QJsonObject answer {{QStringLiteral("update_available"), available},
        {QStringLiteral("force_update"),
            // As configured (a test may give 1 or "1"), false when not set.
            r.value(QLatin1String("force_update")).isUndefined()
                ? QJsonValue(false)
                : r.value(QLatin1String("force_update"))}};
    QJsonObject version {{QStringLiteral("id"), r.value(QLatin1String("id"))},
        {QStringLiteral("version_code"), QString::number(latest)},
        {QStringLiteral("version_name"), r.value(QLatin1String("version_name"))},
        {QStringLiteral("file_hash"),
            QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())},
        {QStringLiteral("download_url"), ctx.absoluteUrl(QStringLiteral("/ota/downloads/") + name)},
        {QStringLiteral("changelog"), changelogText(r.value(QLatin1String("changelog")))},
        {QStringLiteral("is_critical"), r.value(QLatin1String("is_critical"))},
        {QStringLiteral("file_size"), qint64(bytes.size())}};
    // Values a test set through /__admin/release replace the computed ones as given (wrong
    // digests, odd types, http:// addresses).
    const QJsonObject overrides = r.value(QLatin1String("version_overrides")).toObject();
    // Runs after the computed fields are in place, because the later insert wins. The overrides
    // touch only the `version` object; `update_available` and `force_update` are already fixed by
    // now.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        version.insert(it.key(), it.value());
    // Without an update `version` is sent as null and not left out, so overrides have no visible
    // effect for a client that is up to date.
    answer.insert(
        QStringLiteral("version"), available ? QJsonValue(version) : QJsonValue(QJsonValue::Null));
    ServiceContext::sendJson(res, answer);
}

void report(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString status = ServiceContext::param(req, "status");
    // As in `check`, the entry is written before validation, so a rejected report still appears in
    // the log.
    logEntry(ctx, QStringLiteral("update_reports"), queryOf(req));
    // The status must match one of the three words exactly, including case. `version_id` only has
    // to be present; its value is not compared with the release.
    if (!req.has_param("version_id")
        || !QStringList {QStringLiteral("downloading"), QStringLiteral("installing"),
            QStringLiteral("failed")}
                .contains(status)) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid status report"),
            QStringLiteral("version_id and a known status are required"));
        return;
    }
    ServiceContext::sendJson(res, QJsonObject {{QStringLiteral("success"), true}});
}

void download(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QJsonObject r = release(ctx);
    // The package under its own name, or its stem with another installer type (.msi, .msix).
    const QString requested = QString::fromStdString(req.matches[1].str());
    const QString name = r.value(QLatin1String("package_name")).toString();
    const QString stem = name.left(name.lastIndexOf(QLatin1Char('.')));
    // Only the last suffix is replaced: "app.setup.exe" has the stem "app.setup". A name without a
    // dot is its own stem, because left() with -1 returns the whole string. Every accepted name
    // gets the same bytes; only the name differs.
    const QStringList served {name, stem + QStringLiteral(".exe"), stem + QStringLiteral(".msi"),
        stem + QStringLiteral(".msix")};
    if (!served.contains(requested)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Not found"), QStringLiteral("No such package"));
        return;
    }
    const QByteArray &bytes = package(r.value(QLatin1String("package_size")).toInteger());
    // -1 stands for "not set", so 0 remains usable and means stalling before the first byte.
    const qint64 stallAfter = r.value(QLatin1String("stall_after")).toInteger(-1);
    // Tested before `omit_length`, so when both are configured the cut or stalled body wins and
    // the length is still announced.
    if (r.value(QLatin1String("short_body")).toBool() || stallAfter >= 0) {
        // The full length announced; the body ends early (the connection closes) or stops
        // sending after `stall_after` bytes for up to ten seconds.
        const bool shortBody = stallAfter < 0;
        // `stall_after` takes priority over `short_body`, since `shortBody` is only true when no
        // stall is set. For a package of 1000 bytes a short body stops after 500.
        const size_t cut = shortBody ? size_t(bytes.size()) / 2 : size_t(stallAfter);
        // httplib calls the provider after this handler has returned, so nothing local may be
        // captured by reference. `bytes` is allowed because it refers to the static package.
        res.set_content_provider(size_t(bytes.size()), "application/octet-stream",
            [&bytes, cut, shortBody](size_t offset, size_t, httplib::DataSink &sink) {
                // httplib calls again with the advanced offset until the cut is reached. With a
                // cut of 20000 the first call sends 16384 bytes and the second the remaining 3616.
                if (offset < cut) {
                    sink.write(bytes.constData() + offset, qMin(size_t(16384), cut - offset));
                    return true;
                }
                // 200 waits of 50 ms make the ten seconds. Checking the sink in between ends the
                // wait early once the client has gone, so the server thread is not held for longer
                // than needed.
                if (!shortBody) {
                    for (int i = 0; i < 200 && sink.is_writable(); ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                // Returning false makes httplib give up the response and close the connection, so
                // the client sees fewer bytes than Content-Length promised.
                return false;
            });
        return;
    }
    if (r.value(QLatin1String("omit_length")).toBool()) {
        // Chunked: no Content-Length.
        res.set_chunked_content_provider(
            "application/octet-stream", [&bytes](size_t offset, httplib::DataSink &sink) {
                // Sends up to 64 KiB per call. Once the offset reaches the end, done() must be
                // called to write the closing chunk; without it the provider would simply be
                // called again.
                if (offset < size_t(bytes.size()))
                    sink.write(bytes.constData() + offset,
                        qMin(size_t(65536), size_t(bytes.size()) - offset));
                else
                    sink.done();
                return true;
            });
        return;
    }
    res.set_content(bytes.constData(), size_t(bytes.size()), "application/octet-stream");
}

// Test control: {"version_overrides": {...}, "force_update": true, "omit_length": true,
// "short_body": true, "stall_after": <bytes>, "version_code": 5200, ...} merged over the release.
void configure(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body = ServiceContext::jsonBody(req, res);
    if (!body)
        return;
    // The merge is shallow and lasts: a new `version_overrides` object replaces the former one
    // entirely, and keys not named in the body keep their earlier values. To undo a setting, a
    // test has to send its neutral value, such as false, or -1 for `stall_after`.
    QJsonObject r = release(ctx);
    for (auto it = body->begin(); it != body->end(); ++it) {
        if (it.key() == QLatin1String("package_size") || it.key() == QLatin1String("package_name"))
            continue; // the package itself stays as built
        r.insert(it.key(), it.value());
    }
    ctx.store().exec(
        QStringLiteral("UPDATE settings SET value = ? WHERE key = 'release'"), {Store::docText(r)});
    ServiceContext::sendData(res, r);
}

// Test control: what the update server was sent, oldest first: {"checks": [query], "reports":
// [form fields]}.
void sent(ServiceContext &ctx, const httplib::Request &, httplib::Response &res)
{
    // The keys are those `check` and `report` write through `logEntry`. Before the first entry
    // there is no row, and the list is sent as empty.
    auto list = [&ctx](const QString &key) {
        const auto row = ctx.store().selectOne(
            QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
        return row ? QJsonDocument::fromJson(row->value(QLatin1String("value")).toString().toUtf8())
                         .array()
                   : QJsonArray();
    };
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("checks"), list(QStringLiteral("update_checks"))},
            {QStringLiteral("reports"), list(QStringLiteral("update_reports"))}});
}

} // namespace

void addUpdateRoutes(RouteTable &routes)
{
    routes.get("/ota/api/app-update/check", check);
    routes.post("/ota/api/app-update/status", report);
    // The group takes exactly one path segment, which `download` compares with the served names.
    routes.get(R"(/ota/downloads/([^/]+))", download);
    routes.post("/__admin/release", configure);
    routes.get("/__admin/update-log", sent);
}

} // namespace navro::devservice
