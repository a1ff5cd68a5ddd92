#include "app/core/common/log.h"

#include <QDebug>
#include <cstdio>

namespace navro {

namespace {

// Every line goes, except the one that says why the process is about to end.
void dropEveryLine(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

void log(const char *prefix, const QString &line)
{
    qInfo().noquote() << (QString::fromUtf8(prefix) + line);
}

void silenceDiagnostics()
{
    qInstallMessageHandler(dropEveryLine);
}

} // namespace navro
