/*
 * Runs a local HTTPS service as a child process and steers it from the tests. standIn() hands out
 * a shared instance, whose construction forks the executable, reads its address from its first
 * output line, adds the CA to the default TLS configuration and maps the application's hosts onto
 * it. The setters for faults, answers and sessions build JSON that passes through admin() to
 * send(), which blocks in a nested event loop and therefore needs an application object. A failed
 * start-up or admin call aborts the test process.
 */
#include "tests/support/stand_in_service.h"

#include "app/core/net/host_map.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace navro::test {

namespace {

// abort() skips the destructor that stops the child; the parent-death signal set in start() ends
// it instead.
[[noreturn]] void fatal(const QString &message)
{
    std::fprintf(stderr, "stand-in service: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::abort();
}

} // namespace

// The child starts at the first call and stops at static destruction, so later calls meet whatever
// state earlier ones left until reset() is called.
StandInService &standIn()
{
    static StandInService service;
    return service;
}

StandInService::StandInService()
{
    start();
}

StandInService::~StandInService()
{
    // Asks politely first and polls 300 times at 10 ms, about 3 s, before SIGKILL. Both ways end
    // in a successful waitpid, so no zombie stays behind; -1 marks a child already reaped.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            ::usleep(10000);
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
    }
    if (m_stdout >= 0)
        ::close(m_stdout);
}

QString StandInService::caFile() const
{
    return QStringLiteral(NAVRO_DEVSERVICE_TLS_DIR "/ca.pem");
}

QString StandInService::mediaDir() const
{
    return QStringLiteral(NAVRO_DEVSERVICE_MEDIA_DIR);
}

// The argument is set as a path only: a '?' in it is encoded and does not start a query.
QUrl StandInService::url(const QString &path) const
{
    QUrl u = m_origin;
    u.setPath(path, QUrl::TolerantMode);
    return u;
}

void StandInService::start()
{
    int fds[2];
    // Close-on-exec drops the child's two pipe descriptors at execv, while the copy dup2 makes on
    // standard output lacks the flag and survives.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fatal(QStringLiteral("pipe failed"));
    const QByteArray exe = NAVRO_DEVSERVICE_EXE;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        fatal(QStringLiteral("fork failed"));
    if (pid == 0) {
        // The stand-in goes away with the test process, even when that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, its death signal will not come; a changed
        // parent id reveals that.
        if (::getppid() != parent)
            ::_exit(1);
        ::dup2(fds[1], STDOUT_FILENO);
        // Signals blocked by the test process would otherwise stay blocked.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const char *argv[] = {exe.constData(), "--port", "0", nullptr};
        ::execv(exe.constData(), const_cast<char *const *>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    m_pid = pid;
    m_stdout = fds[0];

    // Wait for "navro_devservice ready at https://127.0.0.1:PORT".
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    while (!output.contains('\n')) {
        // Recomputed on each turn, so interruptions and partial reads share one limit: after 4 s,
        // poll waits at most 11 s more.
        const qint64 left = 15000 - timer.elapsed();
        if (left <= 0)
            fatal(QStringLiteral("did not report ready within 15 s"));
        pollfd pfd {m_stdout, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout or poll error returns to the deadline check above, which decides when to give
        // up.
        if (ready <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
        // The parent has closed its own write end, so a child that exits early shows up here as
        // end of file and not as a 15 s wait.
        if (n <= 0)
            fatal(QStringLiteral("exited before it was ready (") + QString::fromUtf8(exe)
                + QLatin1Char(')'));
        output.append(buffer, n);
    }
    const QByteArray line = output.left(output.indexOf('\n')).trimmed();
    const qsizetype at = line.indexOf("https://");
    if (at < 0)
        fatal(QStringLiteral("unexpected first line: ") + QString::fromUtf8(line));
    m_origin = QUrl(QString::fromUtf8(line.mid(at)));
    m_port = quint16(m_origin.port());

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!config.addCaCertificates(caFile()))
        fatal(QStringLiteral("cannot read the CA file ") + caFile());
    // Connections that take the default configuration from here on accept certificates signed by
    // this CA.
    QSslConfiguration::setDefaultConfiguration(config);
    mapHosts();
}

void StandInService::mapHosts() const
{
    const auto target = [this](const char *prefix) {
        QUrl u = m_origin;
        u.setPath(QLatin1String(prefix));
        return u;
    };
    auto &map = net::HostMap::instance();
    map.map(QStringLiteral("api.navro.test"), target(""));
    map.map(QStringLiteral("auth.navro.test"), target(""));
    map.map(QStringLiteral("stream.navro.test"), target("/streaming"));
    map.map(QStringLiteral("stream-fallback.navro.test"), target("/streaming-fallback"));
    map.map(QStringLiteral("ota.navro.test"), target("/ota"));
    map.map(QStringLiteral("discord.com"), target("/discord"));
    map.map(QStringLiteral("oauth2.googleapis.com"), target("/google"));
    map.map(QStringLiteral("www.googleapis.com"), target("/google"));
    map.map(QStringLiteral("accounts.google.com"), target("/google"));
    map.map(QStringLiteral("image.tmdb.org"), target("/tmdb"));
}

int StandInService::call(
    const QByteArray &method, const QString &path, const QJsonObject &json, QJsonValue *body) const
{
    // Only a GET with an empty object goes out without a payload; other methods send "{}", as the
    // DELETE in clearFaults does.
    return send(method, path,
        json.isEmpty() && method == "GET" ? QByteArray()
                                          : QJsonDocument(json).toJson(QJsonDocument::Compact),
        body);
}

int StandInService::send(const QByteArray &method, const QString &path, const QByteArray &payload,
    QJsonValue *body) const
{
    // Not the application's client: set-up requests must not depend on the code under test.
    static QPointer<QNetworkAccessManager> manager;
    // The QPointer turns null when the post routine deletes the manager, so a call under a later
    // application object creates a new one.
    if (!manager) {
        manager = new QNetworkAccessManager;
        // Gone with the application object, while the TLS back end is still there.
        qAddPostRoutine([] { delete manager.data(); });
    }
    QNetworkRequest request(url(path));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Added here as well, so these requests still work when a test has replaced the default
    // configuration.
    ssl.addCaCertificates(caFile());
    request.setSslConfiguration(ssl);
    request.setTransferTimeout(15000);
    QNetworkReply *reply = manager->sendCustomRequest(request, method, payload);
    // The application's own timers and events keep running in this loop, so its state may change
    // during a call. The transfer timeout ends a stalled request, and without any HTTP answer the
    // status is 0.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    if (body) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        *body = doc.isObject() ? QJsonValue(doc.object())
                               : (doc.isArray() ? QJsonValue(doc.array()) : QJsonValue());
    }
    return status;
}

QJsonObject StandInService::admin(const QString &path, const QJsonObject &json) const
{
    return admin(path, QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// Any status but 200 aborts with the answer's text, so callers need no error check. An answer
// without a "data" object yields an empty one.
QJsonObject StandInService::admin(const QString &path, const QByteArray &jsonText) const
{
    QJsonValue body;
    const int status = send("POST", path, jsonText, &body);
    if (status != 200)
        fatal(path + QStringLiteral(" answered ") + QString::number(status) + QLatin1Char(' ')
            + QString::fromUtf8(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)));
    return body.toObject().value(QLatin1String("data")).toObject();
}

void StandInService::reset()
{
    admin(QStringLiteral("/__admin/reset"), QJsonObject());
    // The host map lives in this process, beyond the reach of the service's reset, so mappings a
    // test changed are put back here.
    mapHosts();
}

void StandInService::setFault(
    const QString &path, const QString &fault, int count, const QString &method)
{
    admin(QStringLiteral("/__admin/fault"),
        {{QStringLiteral("path"), path}, {QStringLiteral("fault"), fault},
            {QStringLiteral("count"), count}, {QStringLiteral("method"), method}});
}

void StandInService::setAnswer(
    const QString &path, int status, const QJsonValue &body, int count, const QString &method)
{
    // Prepared answers go to the same endpoint as faults; the members sent, status and body in
    // place of fault, tell them apart.
    admin(QStringLiteral("/__admin/fault"),
        {{QStringLiteral("path"), path}, {QStringLiteral("status"), status},
            {QStringLiteral("body"), body}, {QStringLiteral("count"), count},
            {QStringLiteral("method"), method}});
}

void StandInService::setRawAnswer(const QString &path, int status, const QString &body,
    const QString &contentType, int count, const QString &method)
{
    admin(QStringLiteral("/__admin/fault"),
        {{QStringLiteral("path"), path}, {QStringLiteral("status"), status},
            {QStringLiteral("body"), body}, {QStringLiteral("content_type"), contentType},
            {QStringLiteral("count"), count}, {QStringLiteral("method"), method}});
}

// Sends the body without parsing it, because QJsonObject would reorder members and merge
// duplicates. jsonText must be one complete JSON value, or the whole request becomes malformed.
void StandInService::setAnswerText(
    const QString &path, int status, const QByteArray &jsonText, int count, const QString &method)
{
    // The other members, then the body's text spliced in as the last member.
    QByteArray request = QJsonDocument(
        QJsonObject {{QStringLiteral("path"), path}, {QStringLiteral("status"), status},
            {QStringLiteral("count"), count},
            {QStringLiteral("method"),
                method}}).toJson(QJsonDocument::Compact);
    // Drops the closing brace: {"count":1,...} becomes {"count":1,... and, for the text [1], ends
    // as ,"body":[1]}.
    request.chop(1);
    // 9 is the eight characters of ,"body": plus the closing brace.
    request.reserve(request.size() + jsonText.size() + 9);
    request.append(",\"body\":").append(jsonText).append('}');
    admin(QStringLiteral("/__admin/fault"), request);
}

void StandInService::clearFaults()
{
    // Goes through call(), so unlike the setters it ignores the status and does not abort.
    call("DELETE", QStringLiteral("/__admin/fault"));
}

QJsonObject StandInService::issueSession(qint64 userId, qint64 expiresInSeconds, bool provider)
{
    QJsonObject session = admin(QStringLiteral("/__admin/token"),
        {{QStringLiteral("user_id"), userId}, {QStringLiteral("expires_in"), expiresInSeconds},
            {QStringLiteral("provider"), provider}});
    // The caller supplied the user id; what remains of the service's data is handed on as the
    // session.
    session.remove(QStringLiteral("user_id"));
    return session;
}

QString StandInService::issueToken(qint64 userId, qint64 expiresInSeconds)
{
    // A session without an access token gives an empty string here, not an abort.
    return issueSession(userId, expiresInSeconds).value(QLatin1String("access_token")).toString();
}

void StandInService::revokeToken(const QString &token)
{
    admin(QStringLiteral("/__admin/revoke"), {{QStringLiteral("token"), token}});
}

} // namespace navro::test
