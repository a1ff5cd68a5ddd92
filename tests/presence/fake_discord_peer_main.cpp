// A fake Discord desktop client for the demo: listens at the IPC socket path and prints every
// handshake and presence it receives.
//   navro_fake_discord_peer [--path <socket>]
// The default path is $XDG_RUNTIME_DIR (else /tmp) + "/discord-ipc-0".

#include "fake_discord_peer.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    QString path = base + QStringLiteral("/discord-ipc-0");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--path"))
            path = args.at(i + 1);
    }
    QTextStream out(stdout);
    navro::test::FakeDiscordPeer peer;
    peer.log = &out;
    if (!peer.listen(path))
        return 1;
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    const int code = app.exec();
    QLocalServer::removeServer(path);
    return code;
}
