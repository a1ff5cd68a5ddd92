// The service's /auth endpoints: the own profile (read, edit, avatar upload) and the exchanges
// of a provider's token for a service session.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <httplib.h>

namespace navro::devservice {

namespace {

// 2 * 1024 * 1024 is 2097152 bytes. uploadAvatar compares with >, so a file of exactly that size
// passes and one byte more is answered with 413.
constexpr qint64 kMaxAvatarBytes = 2 * 1024 * 1024;

// The user id comes from the request's own credentials and not from a path or parameter, so a
// caller can only read their own profile here. When requireUser gives nothing, the handler returns
// without touching res, because requireUser was handed res to answer with.
void profile(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    // The first id is the user to load and the second is the viewer the result is meant for; here
    // both are the caller.
    const auto user = ctx.user(*userId, *userId);
    if (!user) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("User not found"), QStringLiteral("User not found"));
        return;
    }
    ServiceContext::sendData(res, *user);
}

// Applies the editable fields; answers 400 and returns false on a bad value.
bool applyProfileFields(
    ServiceContext &ctx, qint64 userId, const QJsonObject &fields, httplib::Response &res)
{
    // The stored document is read whole and edited in place, so keys the request does not name
    // survive when it is written back at the end.
    auto row
        = ctx.store().selectOne(QStringLiteral("SELECT doc FROM users WHERE id = ?"), {userId});
    if (!row)
        return false;
    QJsonObject doc = *row;
    // The test is for presence, not for a value: an absent username leaves the old one alone,
    // while an empty or non-string one becomes "" and fails the pattern below.
    if (fields.contains(QLatin1String("username"))) {
        // Trimming comes before the check, so " ann_b " is accepted and stored as "ann_b".
        const QString username = fields.value(QLatin1String("username")).toString().trimmed();
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_.]{3,30}$"));
        if (!valid.match(username).hasMatch()) {
            ServiceContext::sendError(res, 400, QStringLiteral("Invalid username"),
                QStringLiteral("Usernames have 3 to 30 letters, digits, "
                               "dots or underscores"));
            return false;
        }
        // The caller's own row is left out by id <> ?, otherwise sending back an unchanged
        // username would be refused as taken.
        if (ctx.store().scalar(
                QStringLiteral("SELECT COUNT(*) FROM users WHERE username = ? AND id <> ?"),
                {username, userId})
            > 0) {
            ServiceContext::sendError(res, 400, QStringLiteral("Username already taken"),
                QStringLiteral("That username is already taken"));
            return false;
        }
        // The username lives both in the document and in its own column, which the uniqueness
        // query above reads. The two must change together, or a later check would compare against
        // an outdated name.
        doc.insert(QLatin1String("username"), username);
        ctx.store().exec(
            QStringLiteral("UPDATE users SET username = ? WHERE id = ?"), {username, userId});
    }
    if (fields.contains(QLatin1String("gender"))) {
        const QString gender = fields.value(QLatin1String("gender")).toString();
        // The QString() entry lets an empty gender through, which clears it. toString() also gives
        // an empty string for a JSON null or a number, so those clear it too.
        if (!QStringList {QString(), QStringLiteral("male"), QStringLiteral("female"),
                QStringLiteral("other")}
                 .contains(gender)) {
            ServiceContext::sendError(res, 400, QStringLiteral("Invalid gender"),
                QStringLiteral("Gender must be male, female, other or empty"));
            return false;
        }
        doc.insert(QLatin1String("gender"), gender);
    }
    if (fields.contains(QLatin1String("name"))) {
        const QString name = fields.value(QLatin1String("name")).toString().trimmed();
        // Length is counted in UTF-16 units after trimming: 60 pass and 61 are refused. An empty
        // name is accepted.
        if (name.size() > 60) {
            ServiceContext::sendError(res, 400, QStringLiteral("Invalid name"),
                QStringLiteral("Names have at most 60 characters"));
            return false;
        }
        // The request calls this field "name" but the document keeps it as "display_name". In the
        // same way "bio" below is kept as "about", and a bio over 500 characters is cut rather
        // than refused.
        doc.insert(QLatin1String("display_name"), name);
    }
    if (fields.contains(QLatin1String("bio")))
        doc.insert(QLatin1String("about"), fields.value(QLatin1String("bio")).toString().left(500));
    // is_following depends on who is asking and the counts change with other users' actions, so
    // they are not kept in the stored document.
    for (const char *key : {"id", "followers_count", "following_count", "is_following"})
        doc.remove(QLatin1String(key));
    // The id is put back from the signed-in user, whatever the document carried before.
    doc.insert(QLatin1String("id"), userId);
    ctx.store().updateDoc(QStringLiteral("users"), userId, doc);
    return true;
}

void updateProfile(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res);
    // The order of the || matters: *body may only be read once parsing has succeeded.
    if (!body || !applyProfileFields(ctx, *userId, *body, res))
        return;
    // The profile is loaded again after the write, so the answer shows what was stored, such as
    // the trimmed username and the shortened bio.
    ServiceContext::sendData(res, *ctx.user(*userId, *userId));
}

// Text fields go through the same applyProfileFields as the JSON update; the picture is optional
// and handled after them.
void uploadAvatar(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    if (!req.is_multipart_form_data()) {
        ServiceContext::sendError(res, 400, QStringLiteral("Expected multipart/form-data"),
            QStringLiteral("Send the profile as multipart/form-data"));
        return;
    }
    QJsonObject fields;
    // Every part except the picture becomes a JSON string, which gives applyProfileFields the same
    // input shape as a JSON body. If a part name is repeated, insert replaces the earlier value
    // and the last one counts.
    for (const auto &[name, part] : req.files) {
        if (name != "avatar")
            fields.insert(QString::fromStdString(name), QString::fromStdString(part.content));
    }
    if (!applyProfileFields(ctx, *userId, fields, res))
        return;
    if (req.has_file("avatar")) {
        const auto file = req.get_file_value("avatar");
        if (qint64(file.content.size()) > kMaxAvatarBytes) {
            ServiceContext::sendError(res, 413, QStringLiteral("File too large"),
                QStringLiteral("Avatars are at most 2 MB"));
            return;
        }
        // The image type is decided by the leading bytes alone; the file name and content type
        // sent by the client are not consulted.
        const QByteArray bytes = QByteArray::fromStdString(file.content);
        QString extension;
        // RIFF is a container that other formats use too, so WebP needs a second look: bytes 0 to
        // 3 are "RIFF", 4 to 7 hold a size, and 8 to 11 must be "WEBP".
        if (bytes.startsWith("\x89PNG"))
            extension = QStringLiteral("png");
        else if (bytes.startsWith("\xFF\xD8"))
            extension = QStringLiteral("jpg");
        else if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
            extension = QStringLiteral("webp");
        // An extension that is still empty means no signature matched, which includes an empty
        // file.
        if (extension.isEmpty()) {
            ServiceContext::sendError(res, 400, QStringLiteral("Invalid image"),
                QStringLiteral("Avatars must be JPEG, PNG or WebP images"));
            return;
        }
        // For user 7 and a PNG this gives "u7_", ten characters of the token, then ".png". The
        // document keeps this bare name, while the uploads row is stored under "avatar/" plus the
        // name.
        const QString name = QStringLiteral("u%1_%2.%3")
                                 .arg(*userId)
                                 .arg(ServiceContext::randomToken("").left(10))
                                 .arg(extension);
        // jpg is the one extension that differs from its media subtype; png and webp can be
        // appended as they are.
        const QString type = extension == QLatin1String("jpg")
            ? QStringLiteral("image/jpeg")
            : QString(QStringLiteral("image/") + extension);
        ctx.store().exec(
            QStringLiteral(
                "INSERT OR REPLACE INTO uploads (path, content_type, data) VALUES (?, ?, ?)"),
            {QString(QStringLiteral("avatar/") + name), type, bytes});
        // The document is read anew because applyProfileFields has just rewritten it, and an older
        // copy would undo those edits. Dereferencing relies on that call having returned true,
        // which it does only when the user's row was found.
        auto doc = *ctx.store().selectOne(
            QStringLiteral("SELECT doc FROM users WHERE id = ?"), {*userId});
        doc.insert(QLatin1String("avatar"), name);
        ctx.store().updateDoc(QStringLiteral("users"), *userId, doc);
    }
    ServiceContext::sendData(res, *ctx.user(*userId, *userId));
}

// Both provider exchanges answer {"token", "expires_in", "user"}; the token doubles as the
// refresh token.
void sendProviderSession(ServiceContext &ctx, qint64 userId, httplib::Response &res)
{
    // One value feeds both the session and the "expires_in" field, so the lifetime told to the
    // client matches the one the session was issued with.
    const qint64 lifetime = ctx.settings().providerTokenLifetime;
    const QJsonObject session = ctx.issueSession(userId, lifetime, true);
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("token"), session.value(QLatin1String("access_token"))},
            {QStringLiteral("expires_in"), lifetime},
            {QStringLiteral("user"), *ctx.user(userId, userId)}});
}

void discordSignIn(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("access_token")});
    if (!body)
        return;
    // Only a Discord token of kind 'access' is accepted here, whereas the Google lookup below puts
    // no condition on the kind.
    const qint64 userId = ctx.store().scalar(
        QStringLiteral(
            "SELECT user_id FROM provider_tokens WHERE token = ? AND provider = 'discord' "
            "AND kind = 'access'"),
        {body->value(QLatin1String("access_token")).toString()});
    // A result of 0 is read as no matching token, so 0 cannot serve as a real user id.
    if (userId == 0) {
        ServiceContext::sendError(res, 401, QStringLiteral("invalid_token"),
            QStringLiteral("Invalid Discord access token"));
        return;
    }
    sendProviderSession(ctx, userId, res);
}

// The client sends its token under "id_token" whichever kind it is; the query leaves out the kind
// so that both are found.
void googleSignIn(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("id_token")});
    if (!body)
        return;
    // Either the ID token or, when the sign-in gave none, the access token.
    const qint64 userId = ctx.store().scalar(
        QStringLiteral(
            "SELECT user_id FROM provider_tokens WHERE token = ? AND provider = 'google'"),
        {body->value(QLatin1String("id_token")).toString()});
    if (userId == 0) {
        ServiceContext::sendError(
            res, 401, QStringLiteral("invalid_token"), QStringLiteral("Invalid Google token"));
        return;
    }
    sendProviderSession(ctx, userId, res);
}

} // namespace

// The profile path is shared by three methods: GET reads, PUT takes a JSON body, and POST takes a
// multipart form that may carry a picture. The handlers are local to this source file, so they are
// reachable only through this registration.
void addAuthRoutes(RouteTable &routes)
{
    routes.get("/api/auth/profile", profile);
    routes.put("/api/auth/profile", updateProfile);
    routes.post("/api/auth/profile", uploadAvatar);
    routes.post("/api/auth/discord-signin", discordSignIn);
    routes.post("/api/auth/google-signin", googleSignIn);
}

} // namespace navro::devservice
