/*
 * Downloads a web video into a partial file in the download folder and renames it once the answer
 * has ended well. start checks preferences, folder and address and returns a token, or 0 when
 * nothing was started. The reply's signals carry only that token, and each handler looks the
 * download up again because an earlier step may have ended it. A download leaves the map through
 * onFinished or abandon, and finished is emitted after that. Free space is checked against a
 * reserve, first for the announced length and then as bytes arrive.
 */
#include "app/playback/stream_download_service.h"

#include "app/core/common/log.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/saved_video_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStorageInfo>

namespace navro {

namespace {

// Becomes null when the application object deletes the service, its child, so instance() never
// returns a dangling reference.
QPointer<StreamDownloadService> g_service;

// What the reply holds at most before the transfer waits for the file to take it.
constexpr qint64 readBufferBytes = 2 * 1024 * 1024;

// Parameters and letter case are ignored: "Audio/MpegURL; charset=utf-8" matches. A playlist only
// refers to media, so saving it would give no video.
bool isPlaylistType(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/vnd.apple.mpegurl" || type == "application/x-mpegurl"
        || type == "audio/mpegurl" || type == "audio/x-mpegurl";
}

bool isReservedDeviceName(const QString &name)
{
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[0-9¹²³]|LPT[0-9¹²³])$"),
        QRegularExpression::CaseInsensitiveOption);
    // Windows reserves these names with an extension too, so only the part before the first dot
    // counts: "nul.part 2" is reserved, "Console" is not.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return reserved.match(stem).hasMatch();
}

} // namespace

StreamDownloadService::StreamDownloadService()
    : QObject(QCoreApplication::instance())
{ }

StreamDownloadService &StreamDownloadService::instance()
{
    if (!g_service)
        g_service = new StreamDownloadService;
    return *g_service;
}

void StreamDownloadService::setDependencies(
    platform::Preferences *store, QNetworkAccessManager *client, FreeSpaceProbe probe)
{
    m_store = store;
    m_client = client;
    m_freeSpace = std::move(probe);
}

qint64 StreamDownloadService::freeSpace(const QString &folder) const
{
    if (m_freeSpace)
        return m_freeSpace(folder);
    const QStorageInfo disk(folder);
    // A volume that cannot be queried counts as full.
    return disk.isValid() && disk.isReady() ? disk.bytesAvailable() : 0;
}

// Avoids asking the disk for every chunk: one query grants an allowance that later chunks use up.
// If freeSpaceCheckBytes were 1000 and the room 5000, a first chunk of 300 would leave 700 for the
// next ones.
bool StreamDownloadService::fits(Download &download, qint64 more) const
{
    if (more <= download.allowance) {
        download.allowance -= more;
        return true;
    }
    const qint64 room = freeSpace(QFileInfo(download.path).absolutePath()) - diskReserve;
    if (room < more)
        return false;
    download.allowance = std::min(room, std::max(more, freeSpaceCheckBytes)) - more;
    return true;
}

// Accepts only an existing regular .mp4 file directly inside the download folder and returns its
// resolved path. Links are followed first, so a link in the folder to a file elsewhere is refused,
// as is a file in a subfolder.
std::optional<QString> StreamDownloadService::savedVideoPath(const QString &path) const
{
    try {
        if (!QDir::isAbsolutePath(path) || !path.endsWith(QLatin1String(".mp4")))
            return std::nullopt;
        platform::Preferences &store = m_store ? *m_store : platform::registry().preferences();
        const std::optional<QString> folder = store.getString(QStringLiteral("download_path"));
        if (!folder || folder->isEmpty())
            return std::nullopt;
        const QString canonicalFolder = QDir(*folder).canonicalPath();
        const QFileInfo file(QFileInfo(path).canonicalFilePath());
        // isFile() is false for named pipes, sockets and devices.
        if (canonicalFolder.isEmpty() || !file.exists() || !file.isFile()
            || file.absolutePath() != canonicalFolder
            || !file.fileName().endsWith(QLatin1String(".mp4")))
            return std::nullopt;
        return file.absoluteFilePath();
    } catch (...) {
        return std::nullopt;
    }
}

// Turns a title into a file name: "Who?" with episode 3 gives "Who__E3.mp4", and "CON" without an
// episode gives "_CON.mp4".
QString StreamDownloadService::fileNameFor(
    const QString &title, std::optional<qint64> episodeNumber)
{
    QString name;
    for (const QChar c : title) {
        if (QStringLiteral("<>:\"/\\|?*").contains(c))
            name += QLatin1Char('_');
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            continue;
        else
            name += c;
    }
    name = name.trimmed();
    // Counts UTF-16 units. If the 120th is the first half of a surrogate pair, the cut moves to
    // 119 so that no half character remains.
    if (name.size() > 120)
        name.truncate(name.at(119).isHighSurrogate() ? 119 : 120);
    // Runs after the cut, which can expose a space or dot at the end. A title made only of dots
    // becomes empty here and then "video".
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("video");
    if (isReservedDeviceName(name) || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    if (episodeNumber)
        name += QStringLiteral("_E") + QString::number(*episodeNumber);
    return name + QStringLiteral(".mp4");
}

std::optional<QString> StreamDownloadService::targetPath(
    const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    // Empty for a folder that does not exist, which is why start creates the folder before calling
    // this.
    const QString canonicalFolder = dir.canonicalPath();
    if (canonicalFolder.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
        || fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String("..")
        || fileName == QLatin1String("."))
        return std::nullopt;
    const QString path = QDir(canonicalFolder).filePath(fileName);
    if (QFileInfo(path).absolutePath() != canonicalFolder)
        return std::nullopt;
    return path;
}

quint64 StreamDownloadService::start(const QString &url, const QString &fileName)
{
    try {
        platform::Preferences &store = m_store ? *m_store : platform::registry().preferences();
        // An unset preference counts as off.
        if (store.getBool(QStringLiteral("download_while_streaming")) != std::optional(true))
            return 0;
        const std::optional<QString> folder = store.getString(QStringLiteral("download_path"));
        if (!folder || folder->isEmpty())
            return 0;
        if (!QDir().mkpath(*folder))
            return 0;
        const std::optional<QString> path = targetPath(*folder, fileName);
        if (!path || QFileInfo::exists(*path))
            return 0;
        const QUrl address(url, QUrl::StrictMode);
        const QString scheme = address.scheme().toLower();
        if (!address.isValid()
            || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
            return 0;
        // The partial file lies beside its final path, so the later rename stays within one
        // folder.
        auto *file = new QFile(*path + platform::partialVideoSuffix, this);
        // A leftover partial file of an earlier run is replaced.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            delete file;
            return 0;
        }
        // No answer-size limit: the bytes go to the file as they arrive, bounded by the disk.
        QNetworkReply *reply = net::startRequest(
            net::HttpRequest::get(address), m_client.data(), net::streamedAnswer);
        reply->setReadBufferSize(readBufferBytes);
        const quint64 token = m_nextToken++;
        m_downloads.insert(token, Download {reply, file, *path});
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, token] { onHeaders(token); });
        connect(reply, &QNetworkReply::readyRead, this, [this, token] { onReadyRead(token); });
        connect(reply, &QNetworkReply::finished, this, [this, token] { onFinished(token); });
        return token;
    } catch (...) {
        return 0;
    }
}

void StreamDownloadService::onHeaders(quint64 token)
{
    auto it = m_downloads.find(token);
    if (it == m_downloads.end() || !it->reply)
        return;
    bool known = false;
    // Without a usable length, known stays false and the download goes on; fits then guards the
    // disk chunk by chunk.
    const qint64 announced
        = it->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // A length the disk cannot take is refused before a byte is written.
    if (known && announced > freeSpace(QFileInfo(it->path).absolutePath()) - diskReserve)
        abandon(token);
}

void StreamDownloadService::onReadyRead(quint64 token)
{
    auto it = m_downloads.find(token);
    if (it == m_downloads.end() || !it->reply)
        return;
    QNetworkReply *reply = it->reply;
    if (!it->checkedStart) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299
            || isPlaylistType(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray())) {
            abandon(token);
            return;
        }
        // Waits for enough bytes to recognise a playlist sent under another type. peek leaves them
        // in the reply for readAll. An answer that ends with fewer than 7 bytes never passes this
        // check, and onFinished discards it.
        if (reply->bytesAvailable() < 7)
            return;
        if (reply->peek(7) == "#EXTM3U") {
            abandon(token);
            return;
        }
        it->checkedStart = true;
    }
    const QByteArray bytes = reply->readAll();
    // A short write counts as failure too. abandon erases the entry, so the iterator must not be
    // used after it.
    if (!fits(*it, bytes.size()) || it->file->write(bytes) != bytes.size())
        abandon(token);
}

void StreamDownloadService::onFinished(quint64 token)
{
    auto it = m_downloads.find(token);
    if (it == m_downloads.end())
        return;
    QNetworkReply *reply = it->reply;
    const bool ok = reply && reply->error() == QNetworkReply::NoError;
    // Takes the bytes still waiting in the reply. This can abandon the download, hence the second
    // lookup.
    if (ok)
        onReadyRead(token);
    it = m_downloads.find(token);
    if (it == m_downloads.end())
        return;
    if (!ok || !it->checkedStart) {
        abandon(token);
        return;
    }
    Download download = *it;
    m_downloads.erase(it);
    const QString partPath = download.file->fileName();
    // Written bytes may still sit in QFile's buffer, so a full disk can show up only here; close()
    // returns no result.
    const bool flushed = download.file->flush();
    download.file->close();
    delete download.file;
    if (reply)
        reply->deleteLater();
    // The target may have appeared during the download; it is then kept and the partial file
    // removed.
    const bool saved
        = flushed && !QFileInfo::exists(download.path) && QFile::rename(partPath, download.path);
    if (saved)
        recordSaved(download.path);
    else
        QFile::remove(partPath);
    emit finished(token, saved, download.path);
}

void StreamDownloadService::recordSaved(const QString &path) const
{
    std::optional<QString> listFile;
    if (!m_savedListFile.isEmpty()) {
        listFile = m_savedListFile;
    } else {
        try {
            // Finding the path may throw. The video still counts as saved, and the failure is only
            // logged.
            listFile = platform::SavedVideoList::filePathIn(platform::registry().paths());
        } catch (const std::exception &) { }
    }
    // A video that cannot be listed stays on the disk, out of reach of "Clear Downloads".
    if (!listFile || !platform::SavedVideoList(*listFile).add(path))
        navro::log("[Downloads] ", QStringLiteral("a saved video could not be listed"));
}

void StreamDownloadService::abandon(quint64 token)
{
    auto it = m_downloads.find(token);
    if (it == m_downloads.end())
        return;
    Download download = *it;
    // Erased before the abort and the signal, so a nested call with this token finds nothing.
    m_downloads.erase(it);
    if (download.reply) {
        // abort() can emit finished at once; disconnecting first keeps that from reaching
        // onFinished. deleteLater is needed because this may run inside one of the reply's own
        // signals.
        download.reply->disconnect(this);
        download.reply->abort();
        download.reply->deleteLater();
    }
    const QString partPath = download.file->fileName();
    download.file->close();
    delete download.file;
    QFile::remove(partPath);
    emit finished(token, false, download.path);
}

// The finished signal is emitted before this returns; a token that is unknown or already ended
// does nothing.
void StreamDownloadService::cancel(quint64 token)
{
    abandon(token);
}

} // namespace navro
