/*
 * Streams one HTTP answer into a ".part" file and gives it its real name once its size matches the
 * announced length. The reply's signals drive it: the headers are judged and the file opened,
 * chunks are appended, and the end of the reply leads to the last checks. Each chunk restarts a
 * stall timer. Failure, cancelling and success all meet in finish(), and handlers do nothing once
 * m_result has left `running`, which keeps ended() to a single emission.
 */
#include "app/update/package_download.h"

#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"

#include <QFileInfo>
#include <QNetworkReply>

namespace navro {

namespace {

QString exceptionText(const QString &message)
{
    return QStringLiteral("Exception: ") + message;
}

} // namespace

PackageDownload::PackageDownload(QNetworkAccessManager *client, QUrl url, QString path,
    std::function<QString()> secondPath, std::chrono::milliseconds stallLimit, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_url(std::move(url))
    , m_path(std::move(path))
    , m_secondPath(std::move(secondPath))
    , m_stallLimit(stallLimit)
{
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &PackageDownload::onStalled);
}

PackageDownload::~PackageDownload()
{
    // A transfer destroyed while running ends silently: stopTransfer() cuts the connections first,
    // and ended() is not emitted.
    if (m_result == Result::running) {
        stopTransfer();
        if (m_file)
            QFile::remove(m_file->fileName());
    }
}

void PackageDownload::start()
{
    net::HttpRequest request = net::HttpRequest::get(m_url);
    // The bytes as sent: the length and the digest are those of the package itself.
    request.setHeader("Accept-Encoding", "identity");
    m_reply = net::startRequest(request, m_client, net::streamedAnswer);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PackageDownload::onHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &PackageDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &PackageDownload::onFinished);
    // Runs from the request on, so a server that never answers is caught by the same limit.
    m_stall.start(m_stallLimit);
}

void PackageDownload::cancel()
{
    if (m_result != Result::running)
        return;
    finish(Result::cancelled);
}

// Runs from metaDataChanged, or from the two handlers below when they come first; m_headersSeen
// lets a single answer through.
void PackageDownload::onHeaders()
{
    if (m_headersSeen || m_result != Result::running || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return; // not yet an answer
    m_headersSeen = true;
    if (status.toInt() != 200) {
        fail(exceptionText(QStringLiteral("Download failed with HTTP ") + status.toString()),
            QStringLiteral("http_status"));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // A length of 0 is refused like a missing one.
    if (!length.isValid() || length.toLongLong() < 1) {
        fail(exceptionText(
                 QStringLiteral("Refusing to install: the server sent no Content-Length, so a "
                                "truncated download cannot be detected")),
            QStringLiteral("no_length"));
        return;
    }
    m_expected = length.toLongLong();
    // m_path can change here, so path() is settled only after this step.
    if (QFileInfo::exists(m_path) && !QFile::remove(m_path) && m_secondPath) {
        // A stale package another process holds stays; this one gets a name of its own.
        m_path = m_secondPath();
    }
    // Written under a name that is no installer until the whole package is in: a run cut short
    // (a crash, a power cut) leaves no truncated installer for the user to open by hand.
    m_file = std::make_unique<QFile>(m_path + QLatin1String(partialSuffix));
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString error = m_file->errorString();
        m_file.reset();
        fail(exceptionText(QStringLiteral("Cannot write the package: ") + error),
            QStringLiteral("storage"));
    }
}

void PackageDownload::onReadyRead()
{
    if (m_result != Result::running || !m_reply)
        return;
    if (!m_headersSeen)
        onHeaders();
    // No file means that no status has arrived yet; the bytes stay in the reply for a later call.
    if (m_result != Result::running || !m_file)
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    // Only real data restarts the timer; headers or an empty read do not.
    m_stall.start(m_stallLimit);
    if (m_file->write(chunk) != chunk.size()) {
        fail(exceptionText(QStringLiteral("Cannot write the package: ") + m_file->errorString()),
            QStringLiteral("storage"));
        return;
    }
    // Counted for progress() only. Whether the package is complete is judged by the size on disk.
    m_received += chunk.size();
    emit progress(m_received, m_expected);
}

void PackageDownload::onFinished()
{
    if (m_result != Result::running || !m_reply)
        return;
    if (!m_headersSeen)
        onHeaders();
    if (m_result != Result::running)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("HttpException: ") + m_reply->errorString(), QStringLiteral("network"));
        return;
    }
    // Takes in what the reply still buffers. This can fail, or a slot of progress() can cancel, so
    // the result is tested again afterwards.
    onReadyRead();
    if (m_result != Result::running)
        return;
    if (!m_file) {
        fail(exceptionText(QStringLiteral("Download failed: no package was received")),
            QStringLiteral("network"));
        return;
    }
    // Flushed separately so that a failed last write is noticed. The size must match exactly: 990
    // bytes on disk for an announced 1000 fail as "got 990 of 1000 bytes", and a longer file fails
    // too.
    const bool flushed = m_file->flush();
    m_file->close();
    const qint64 length = QFileInfo(m_file->fileName()).size();
    if (!flushed || length != m_expected) {
        fail(exceptionText(QStringLiteral("Download incomplete: got %1 of %2 bytes")
                               .arg(length)
                               .arg(m_expected)),
            QStringLiteral("incomplete"));
        return;
    }
    // QFile::rename() does not overwrite. If the old file cannot be removed, the rename below
    // fails and is reported as "storage".
    if (QFileInfo::exists(m_path))
        QFile::remove(m_path);
    if (!m_file->rename(m_path)) {
        fail(exceptionText(QStringLiteral("Cannot write the package: ") + m_file->errorString()),
            QStringLiteral("storage"));
        return;
    }
    m_file.reset();
    finish(Result::done);
}

void PackageDownload::onStalled()
{
    if (m_result != Result::running)
        return;
    fail(exceptionText(
             QStringLiteral("Download stalled: no data for %1 s")
                 .arg(std::chrono::duration_cast<std::chrono::seconds>(m_stallLimit).count())),
        QStringLiteral("stalled"));
}

void PackageDownload::fail(const QString &text, const QString &category)
{
    if (m_result != Result::running)
        return;
    // Set before finish(), since slots of ended() read them.
    m_failureText = text;
    m_failureCategory = category;
    finish(Result::failed);
}

void PackageDownload::stopTransfer()
{
    m_stall.stop();
    if (m_reply) {
        // abort() can emit finished() at once, so the member is cleared and the signals are
        // disconnected first. deleteLater() is needed because this may run inside one of the
        // reply's own signals.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
}

void PackageDownload::finish(Result result)
{
    // Set first, so that anything called back from here on finds the transfer ended.
    m_result = result;
    stopTransfer();
    // Closed before the removal because Windows does not delete a file that is open this way.
    if (result != Result::done && m_file) {
        m_file->close();
        QFile::remove(m_file->fileName());
    }
    m_file.reset();
    emit ended();
}

} // namespace navro
