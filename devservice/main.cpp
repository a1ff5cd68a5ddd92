// navro_devservice: the local HTTPS stand-in of the online service, for tests and the demo.
//
//   navro_devservice [--port N] [--port-file FILE] [--tls-dir DIR] [--db FILE] [--seed FILE]
//                    [--media DIR] [--env FILE]
//
// Serves HTTPS on 127.0.0.1 and [::1] (when available) at the given port, or a free one when the
// port is 0 or absent. Prints one line "navro_devservice ready at https://127.0.0.1:PORT" once it
// accepts connections; on SIGTERM or SIGINT it stops within moments, whatever connections are
// open, and prints "navro_devservice stopped" before it exits.
#include "devservice/fault_plan.h"
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"
#include "devservice/store.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <memory>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace navro::devservice;

namespace {

struct Options
{
    int port = 0;
    QString portFile;
    QString tlsDir = QStringLiteral(NAVRO_DEVSERVICE_TLS_DIR);
    QString database = QStringLiteral(":memory:");
    QString seed = QStringLiteral(NAVRO_DEVSERVICE_SEED);
    QString media = QStringLiteral(NAVRO_DEVSERVICE_MEDIA_DIR);
    QString env = QStringLiteral(NAVRO_DEVSERVICE_ENV);
};

bool parseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return false;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "navro_devservice: %s needs a value\n", argv[i]);
            return false;
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (arg == QLatin1String("--port"))
            options.port = value.toInt(&ok);
        else if (arg == QLatin1String("--port-file"))
            options.portFile = value;
        else if (arg == QLatin1String("--tls-dir"))
            options.tlsDir = value;
        else if (arg == QLatin1String("--db"))
            options.database = value;
        else if (arg == QLatin1String("--seed"))
            options.seed = value;
        else if (arg == QLatin1String("--media"))
            options.media = value;
        else if (arg == QLatin1String("--env"))
            options.env = value;
        else
            ok = false;
        if (!ok || options.port < 0 || options.port > 65535) {
            std::fprintf(stderr, "navro_devservice: bad option %s %s\n", argv[i - 1], argv[i]);
            return false;
        }
    }
    return true;
}

// The client ids and secrets the stand-in's token endpoints accept come from the same build
// configuration file the client is built with.
ServiceContext::Settings settingsFrom(const Options &options)
{
    ServiceContext::Settings settings;
    settings.mediaDir = options.media;
    QFile file(options.env);
    QJsonObject env;
    if (file.open(QIODevice::ReadOnly))
        env = QJsonDocument::fromJson(file.readAll()).object();
    else
        std::fprintf(stderr, "navro_devservice: cannot read %s\n", qPrintable(options.env));
    const auto value = [&env](const char *key) { return env.value(QLatin1String(key)).toString(); };
    settings.oauthClientId = value("OAUTH_CLIENT_ID");
    settings.discordClientId = value("DISCORD_CLIENT_ID");
    settings.discordClientSecret = value("DISCORD_CLIENT_SECRET");
    settings.googleClientId = value("GOOGLE_SERVER_CLIENT_ID");
    settings.googleClientSecret = value("GOOGLE_CLIENT_SECRET");
    return settings;
}

std::unique_ptr<httplib::SSLServer> makeServer(const Options &options, const RouteTable &routes)
{
    const std::string cert = QString(options.tlsDir + QStringLiteral("/server.pem")).toStdString();
    const std::string key = QString(options.tlsDir + QStringLiteral("/server.key")).toStdString();
    auto server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    if (!server->is_valid())
        return nullptr;
    // Every kept-alive connection holds a worker while it is open, and clients keep several
    // (the application's client, the fixture's, libmpv), so the pool is generous and idle
    // connections are let go after a few seconds.
    server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    // Address reuse for quick restarts, but no port sharing: a second instance on a taken port
    // must fail instead of splitting the traffic.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Answers go out as they are written: with Nagle's algorithm on, the body written after the
    // headers waits for the client's delayed acknowledgement (40 ms on Linux) on every request.
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(1000);
    server->set_keep_alive_timeout(5);
    server->set_read_timeout(30);
    server->set_write_timeout(30);
    server->set_payload_max_length(64 * 1024 * 1024);
    server->set_error_handler([](const httplib::Request &req, httplib::Response &res) {
        if (!res.body.empty() || res.content_length_ > 0)
            return; // a route's own answer (or one being streamed)
        const std::string message = res.status == 404
            ? "No route for " + req.method + " " + req.path
            : std::string("Request failed");
        ServiceContext::sendError(res, res.status,
            res.status == 404 ? QStringLiteral("Not found") : QStringLiteral("Error"),
            QString::fromStdString(message));
    });
    routes.installOn(*server);
    return server;
}

// Shuts down every connection accepted on `port` (both directions), so that the workers blocked
// on them (a TLS handshake that never comes, a kept-alive connection, a half-sent request) see
// the end of the stream at once instead of waiting for their read time-outs. The descriptors
// stay open; their workers close them. Listening sockets have no peer and are left alone.
void shutDownConnections(int port)
{
    const long limit = std::min(sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 0; fd < limit; ++fd) {
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_storage local {};
        sockaddr_storage peer {};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        int localPort = -1;
        if (local.ss_family == AF_INET)
            localPort = ntohs(reinterpret_cast<const sockaddr_in &>(local).sin_port);
        else if (local.ss_family == AF_INET6)
            localPort = ntohs(reinterpret_cast<const sockaddr_in6 &>(local).sin6_port);
        if (localPort == port)
            ::shutdown(fd, SHUT_RDWR);
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: navro_devservice [--port N] [--port-file FILE] [--tls-dir DIR] "
            "[--db FILE] [--seed FILE] [--media DIR] [--env FILE]\n");
        return 2;
    }

    // Termination signals are taken by sigwait below; every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Store store;
    QString error;
    if (!store.open(options.database, options.seed, &error)) {
        std::fprintf(stderr, "navro_devservice: %s\n", qPrintable(error));
        return 1;
    }
    FaultPlan faults;
    ServiceContext context(store, faults, settingsFrom(options));
    RouteTable routes(context);
    addAdminRoutes(routes);
    addOAuthRoutes(routes);
    addAuthRoutes(routes);
    addProviderRoutes(routes);
    addMediaRoutes(routes);
    addContentRoutes(routes);
    addUserRoutes(routes);
    addCommunityRoutes(routes);
    addStreamingRoutes(routes);
    addUpdateRoutes(routes);
    addPresenceRoutes(routes);
    addSocialRoutes(routes);
    addProfileRoutes(routes);
    addFeedbackRoutes(routes);
    addLibraryRoutes(routes);
    addRequestRoutes(routes);

    auto v4 = makeServer(options, routes);
    if (!v4) {
        std::fprintf(stderr, "navro_devservice: cannot load the TLS material from %s\n",
            qPrintable(options.tlsDir));
        return 1;
    }
    int port = options.port;
    if (port == 0) {
        port = v4->bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            std::fprintf(stderr, "navro_devservice: cannot bind 127.0.0.1\n");
            return 1;
        }
    } else if (!v4->bind_to_port("127.0.0.1", port)) {
        std::fprintf(stderr, "navro_devservice: cannot bind 127.0.0.1:%d\n", port);
        return 1;
    }
    auto v6 = makeServer(options, routes);
    if (v6 && !v6->bind_to_port("::1", port)) {
        std::fprintf(stderr, "navro_devservice: [::1]:%d unavailable; serving IPv4 only\n", port);
        v6.reset();
    }
    context.setOrigin(QStringLiteral("https://127.0.0.1:") + QString::number(port));

    std::atomic<int> listening {v6 ? 2 : 1};
    std::thread v4Thread([&v4, &listening] {
        v4->listen_after_bind();
        --listening;
    });
    std::thread v6Thread;
    if (v6)
        v6Thread = std::thread([&v6, &listening] {
            v6->listen_after_bind();
            --listening;
        });
    while (!v4->is_running() || (v6 && !v6->is_running()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    if (!options.portFile.isEmpty()) {
        QSaveFile file(options.portFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(port) + '\n');
            file.commit();
        }
    }
    std::printf("navro_devservice ready at https://127.0.0.1:%d\n", port);
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Stop within moments whatever the clients hold open: end the delays in progress, stop
    // accepting, then keep shutting down the open connections (one accepted just before the stop
    // included) until every worker has finished.
    RouteTable::interruptDelays();
    v4->stop();
    if (v6)
        v6->stop();
    while (listening > 0) {
        shutDownConnections(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    v4Thread.join();
    if (v6Thread.joinable())
        v6Thread.join();
    std::printf("navro_devservice stopped\n");
    std::fflush(stdout);
    return 0;
}
