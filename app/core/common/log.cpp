#include "app/core/common/log.h"

#include <QDebug>

namespace navro {

namespace {

void dropEveryLine(QtMsgType, const QMessageLogContext &, const QString &) { }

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
