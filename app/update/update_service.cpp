/*
 * Holds one release and one update state, and takes the release from a server answer to a launched
 * installer. check or acceptRelease fills in the release and makes the state available;
 * downloadAndInstall then fetches the package, compares its SHA-256 digest, tests the publisher if
 * one is set, launches the installer and ends the application. While m_attempt is set, check and
 * acceptRelease leave the stored release alone and a second downloadAndInstall returns false.
 * State changes are followed by notifyListeners, and coroutines test a QPointer before touching
 * members after a co_await.
 */
#include "app/update/update_service.h"

#include "app/core/common/detached.h"
#include "app/core/common/log.h"
#include "app/core/common/signal_wait.h"
#include "app/core/common/worker_thread.h"
#include "app/core/net/http_client.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"
#include "app/platform/package_info.h"
#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/window_manager.h"
#include "app/update/app_release.h"
#include "app/update/file_digest.h"
#include "app/update/package_download.h"
#include "app/update/release_rules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>
#include <chrono>

namespace navro {

namespace {

constexpr const char *logPrefix = "[UpdateService] ";
const QString deviceIdKey = QStringLiteral("windows_device_id");

// The failure's text as the updater words it: a network failure by its kind, the others by
// their own text form.
QString failureText(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const net::HttpError *>(&error))
        return http->kindName() + QStringLiteral(": ") + http->message();
    return errorText(error);
}

// Recognises by its wording a failure caused by a file that another process holds. The match is
// case-sensitive, and a text that mentions CreateProcess counts too.
bool isLockedFileText(const QString &text)
{
    return text.contains(QLatin1String("being used by another process"))
        || text.contains(QLatin1String("SHARING_VIOLATION"))
        || text.contains(QLatin1String("CreateProcess"));
}

// Missing and null both give none. Other kinds go through jsonTextForm, so a number is accepted
// where the server might have sent text.
std::optional<QString> textFormOrNone(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return jsonTextForm(value);
}

// True, the number 1 and the text "1" count as critical; other values, a missing member among
// them, do not.
bool isCriticalValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() == 1.0;
    return value.isString() && value.toString() == QLatin1String("1");
}

QString defaultInstallFolder()
{
    // The folder of the running executable, so the installer is pointed at the copy in use.
    return QCoreApplication::applicationDirPath();
}

// Gives none when the folder cannot be found or made; downloadAndInstall turns that into its
// storage failure.
std::optional<QString> defaultPackageFolder()
{
    try {
        const std::optional<QString> support = platform::registry().paths().applicationSupportDir();
        if (!support)
            return std::nullopt;
        const QString folder = *support + QStringLiteral("/updates");
        // mkpath also succeeds when the folder already exists, so false means that it could not be
        // made.
        if (!QDir().mkpath(folder))
            return std::nullopt;
        // Only this user may write packages there.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return folder;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void defaultEndApplication()
{
    // The normal exit: the window closes (the host then leaves its event loop, after the screens,
    // the progress upload and rich presence have closed down).
    try {
        if (platform::hasRegistry() && platform::registry().hasWindowManager()) {
            platform::registry().windowManager().close();
            return;
        }
    } catch (const std::exception &) { }
    // Reached when there is no window manager or when closing the window threw an exception, so
    // that the application still ends.
    QCoreApplication::quit();
}

// The expected digest is trimmed and put in lower case, which relies on sha256OfFile giving
// lower-case hex. No digest at all counts as no match.
bool sha256Matches(const QString &path, const QString &expected)
{
    const std::optional<QString> digest = sha256OfFile(path);
    return digest && *digest == expected.trimmed().toLower();
}

} // namespace

QString toString(UpdateState state)
{
    switch (state) {
    case UpdateState::idle:
        return QStringLiteral("UpdateState.idle");
    case UpdateState::checking:
        return QStringLiteral("UpdateState.checking");
    case UpdateState::available:
        return QStringLiteral("UpdateState.available");
    case UpdateState::downloading:
        return QStringLiteral("UpdateState.downloading");
    case UpdateState::installing:
        return QStringLiteral("UpdateState.installing");
    case UpdateState::completed:
        return QStringLiteral("UpdateState.completed");
    case UpdateState::error:
        return QStringLiteral("UpdateState.error");
    }
    // Reached only by a value without a case above. Leaving out a default case lets the compiler
    // warn when a state is added without its name here.
    return {};
}

// One run of downloadAndInstall, shared by the coroutine, its callbacks and m_attempt. The
// coroutine's share keeps it alive after resetDownload lets go of it, so the cancelled flag can
// still be read.
struct UpdateService::Attempt
{
    // Becomes null once the download object is deleted, which can happen while the attempt is
    // still verifying or installing, so it is tested before cancelling.
    QPointer<PackageDownload> download;
    bool cancelled = false;
};

UpdateService::UpdateService(QObject *parent)
    : ui::ChangeNotifier(parent)
{ }

UpdateService::~UpdateService()
{
    if (m_attempt) {
        // Set before cancel, so that a coroutine resumed by the cancelling already finds the flag.
        m_attempt->cancelled = true;
        if (m_attempt->download)
            m_attempt->download->cancel();
    }
}

void UpdateService::setEnvironment(Environment environment)
{
    m_environment = std::move(environment);
}

platform::Preferences *UpdateService::preferences() const
{
    if (m_environment.preferences)
        return m_environment.preferences;
    return &platform::registry().preferences();
}

std::pair<QString, QString> UpdateService::packageVersion() const
{
    if (m_environment.packageVersion)
        return m_environment.packageVersion();
    const platform::PackageInfo &info = platform::registry().packageInfo();
    return {info.version(), info.buildNumber()};
}

QNetworkAccessManager *UpdateService::client() const
{
    return m_environment.client ? m_environment.client : &net::sharedHttpClient();
}

// The system launcher is made on first use and then kept as a member, so the returned reference
// stays valid while downloadAndInstall awaits the launch.
InstallerLauncher &UpdateService::launcher()
{
    if (m_environment.launcher)
        return *m_environment.launcher;
    if (!m_defaultLauncher)
        m_defaultLauncher = makeSystemInstallerLauncher();
    return *m_defaultLauncher;
}

// Returns true only when a newer release has passed the digest and address tests and is stored.
// With nothing newer the state goes back to idle; a refused release, another status than 200 or an
// exception ends in the error state with a message. When it returns at once because an update is
// under way, nothing changes.
QCoro::Task<bool> UpdateService::check()
{
    if (!m_windowsPlatform)
        co_return false;
    // A download or installation under way keeps its state and its release.
    if (m_attempt || m_state == UpdateState::downloading || m_state == UpdateState::installing)
        co_return false;
    m_state = UpdateState::checking;
    m_errorMessage.reset();
    notifyListeners();
    QPointer<UpdateService> self(this);
    try {
        const auto [version, build] = packageVersion();
        // A build number that cannot be parsed counts as 1, both in the query and in the
        // comparison below.
        const qint64 runningCode = parseWholeNumber(build).value_or(1);
        const QString deviceId = updateDeviceId();
        QUrl url(updateApiBase() + QStringLiteral("/check"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("platform"), QStringLiteral("windows"));
        query.addQueryItem(QStringLiteral("current_version"), QString::number(runningCode));
        query.addQueryItem(QStringLiteral("current_version_name"), version);
        query.addQueryItem(QStringLiteral("device_id"), deviceId);
        url.setQuery(query);
        net::HttpRequest request = net::HttpRequest::get(url);
        request.setHeader("Accept", "application/json");
        request.setHeader("User-Agent", "Navro-Windows-App/" + version.toUtf8());
        const net::HttpResponse response = co_await net::send(request, checkTimeout, client());
        if (!self)
            co_return false;
        if (response.statusCode != 200) {
            m_errorMessage
                = QStringLiteral("Failed to check for updates (%1)").arg(response.statusCode);
            m_state = UpdateState::error;
            notifyListeners();
            co_return false;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
        // Thrown inside the try block, so a malformed answer reaches the error state by the same
        // path as a network failure.
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            throw FormatError(parseError.error != QJsonParseError::NoError
                    ? parseError.errorString()
                    : QStringLiteral("the answer is not an object"));
        const QJsonObject answer = document.object();
        const QJsonValue versionValue = answer.value(QLatin1String("version"));
        const bool offered = answer.value(QLatin1String("update_available")) == QJsonValue(true);
        // An offer without a version is treated as no update, whereas a version of the wrong kind,
        // such as a text, is an error.
        if (!offered || versionValue.isUndefined() || versionValue.isNull()) {
            m_state = UpdateState::idle;
            notifyListeners();
            co_return false;
        }
        if (!versionValue.isObject())
            throw FormatError(
                QStringLiteral("version is a %1, not an object").arg(jsonKindName(versionValue)));
        const QJsonObject release = versionValue.toObject();
        const QSet<QString> realMembers
            = realNumberMembers(response.body, QStringLiteral("version"));
        // Reads a member through its text form, so a whole number sent as text is accepted too.
        // Missing or null members, those listed in realMembers and text that does not parse give
        // none.
        auto whole = [&](const char *key) -> std::optional<qint64> {
            const QJsonValue value = release.value(QLatin1String(key));
            if (value.isUndefined() || value.isNull() || realMembers.contains(QLatin1String(key)))
                return std::nullopt;
            return parseWholeNumber(jsonTextForm(value));
        };
        const qint64 serverCode = whole("version_code").value_or(0);
        const QString serverName
            = textFormOrNone(release.value(QLatin1String("version_name"))).value_or(QString());
        // This comparison overrules the server's update_available. A missing version_code counts
        // as 0.
        if (!isNewerRelease(serverCode, serverName, runningCode, version)) {
            m_state = UpdateState::idle;
            notifyListeners();
            co_return false;
        }
        const QString digest = textFormOrNone(release.value(QLatin1String("file_hash")))
                                   .value_or(QString())
                                   .trimmed()
                                   .toLower();
        // downloadAndInstall compares the package with this digest, so a release without a usable
        // one is turned down before anything is stored. Spaces and capitals were evened out above.
        if (!isSha256Hex(digest)) {
            m_errorMessage = unverifiableReleaseMessage();
            m_state = UpdateState::error;
            notifyListeners();
            co_return false;
        }
        const QString address
            = textFormOrNone(release.value(QLatin1String("download_url"))).value_or(QString());
        if (const auto refusal = releaseRefusalReason(address)) {
            m_errorMessage = *refusal;
            // Without a stored address the next downloadAndInstall has to check again and cannot
            // go on with one from an earlier check.
            m_downloadUrl.reset();
            m_state = UpdateState::error;
            notifyListeners();
            co_return false;
        }
        // The release fields are filled in only after the tests above have passed, so a rejected
        // answer cannot mix its values with those of the release held before.
        m_latestVersionName = serverName;
        m_releaseId = whole("id");
        m_changelog = textFormOrNone(release.value(QLatin1String("changelog")));
        m_downloadUrl = address;
        // force_update has to be the JSON value true here, while the release's own is_critical may
        // also be 1 or "1".
        m_critical = answer.value(QLatin1String("force_update")) == QJsonValue(true)
            || isCriticalValue(release.value(QLatin1String("is_critical")));
        const QJsonValue size = release.value(QLatin1String("file_size"));
        // A whole number becomes a worded size. Another value that is present, such as ready-made
        // text or a real number, is kept in its own text form.
        if (size.isUndefined() || size.isNull())
            m_sizeText.reset();
        else if (size.isDouble() && isJsonInteger(size)
            && !realMembers.contains(QLatin1String("file_size")))
            m_sizeText = releaseSizeText(size.toInteger(), 1);
        else
            m_sizeText = jsonTextForm(size);
        m_sha256Digest = digest;
        m_state = UpdateState::available;
        notifyListeners();
        co_return true;
    } catch (const std::exception &error) {
        // The exception may come out of the awaited request after the service was destroyed.
        if (!self)
            co_return false;
        m_errorMessage = QStringLiteral("Error checking for updates: ") + failureText(error);
        m_state = UpdateState::error;
        notifyListeners();
        co_return false;
    }
}

// Stores a release found elsewhere without asking the server, after testing its address and
// digest. It returns true when the release is now held, or when the same address is already being
// worked on.
bool UpdateService::acceptRelease(const QString &address, const std::optional<QString> &digest,
    bool critical, const std::optional<QString> &changelog,
    const std::optional<QString> &versionName, std::optional<qint64> releaseId)
{
    if (m_attempt || m_state == UpdateState::downloading || m_state == UpdateState::installing) {
        // The release under way stays; the same release handed in again counts as accepted.
        return m_downloadUrl && *m_downloadUrl == address;
    }
    std::optional<QString> reason = releaseRefusalReason(address);
    // The digest is looked at only if the address passed, so the message names the first reason
    // found.
    if (!reason && !isSha256Hex(digest))
        reason = unverifiableReleaseMessage();
    if (reason) {
        navro::log(logPrefix, QStringLiteral("release refused: ") + *reason);
        // Clearing both keeps downloadAndInstall from starting with an earlier release after this
        // one was refused.
        m_downloadUrl.reset();
        m_sha256Digest.reset();
        m_errorMessage = *reason;
        m_state = UpdateState::error;
        notifyListeners();
        return false;
    }
    m_latestVersionName = versionName;
    m_downloadUrl = address;
    m_changelog = changelog;
    m_critical = critical;
    // Using the value relies on isSha256Hex giving false for none, which has then become a refusal
    // above.
    m_sha256Digest = digest->trimmed().toLower();
    m_releaseId = releaseId;
    m_errorMessage.reset();
    m_state = UpdateState::available;
    notifyListeners();
    return true;
}

// Makes the identifier once and stores it, under a different key from the manager's. If the
// preferences throw, a fixed text stands in, so that a check or a status report can still be sent.
QString UpdateService::updateDeviceId()
{
    try {
        platform::Preferences *store = preferences();
        const std::optional<QString> stored = store->getString(deviceIdKey);
        if (stored && !stored->isEmpty())
            return *stored;
        const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        const QString id = QStringLiteral("windows-") + QString::number(micros);
        store->setString(deviceIdKey, id);
        return id;
    } catch (const std::exception &) {
        return QStringLiteral("windows-unidentified");
    }
}

// Tells the server how an update is going. The texts are taken by value because the coroutine runs
// detached and may outlive the caller's variables. A failure is logged and goes no further, so it
// cannot disturb the update.
QCoro::Task<void> UpdateService::reportStatus(
    qint64 releaseId, QString status, int progress, std::optional<QString> errorCategory)
{
    try {
        net::FormFields fields {{QStringLiteral("version_id"), QString::number(releaseId)},
            {QStringLiteral("device_id"), updateDeviceId()}, {QStringLiteral("status"), status}};
        // This field carries a short category such as digest_mismatch, not the longer text shown
        // to the user.
        if (errorCategory)
            fields.append({QStringLiteral("error_message"), *errorCategory});
        fields.append({QStringLiteral("progress"), QString::number(progress)});
        net::HttpRequest request
            = net::HttpRequest::post(QUrl(updateApiBase() + QStringLiteral("/status")));
        request.setFormBody(fields);
        // No member is used after this await, so there is no test for a destroyed service here.
        co_await net::send(request, reportTimeout, client());
    } catch (const std::exception &error) {
        navro::log(logPrefix, QStringLiteral("status report failed: ") + failureText(error));
    }
}

// Works only in the downloading state, so an installation under way is left alone. Verification
// still counts as downloading: the hashing itself runs on, but downloadAndInstall finds the
// cancelled flag afterwards and deletes the package.
void UpdateService::resetDownload()
{
    if (m_state != UpdateState::downloading)
        return;
    if (m_attempt) {
        m_attempt->cancelled = true;
        if (m_attempt->download)
            m_attempt->download->cancel();
        // Dropping the attempt at once lets a new downloadAndInstall begin before the old
        // coroutine has wound up.
        m_attempt.reset();
    }
    m_state = UpdateState::idle;
    m_progressPercent = 0.0;
    notifyListeners();
}

// Compares a file with an expected digest; a missing or empty file fails without being hashed.
// Hashing runs on a worker thread so that a large package does not freeze the window, and it works
// on copies of both texts without touching a member.
QCoro::Task<bool> UpdateService::verifySha256(QString path, QString expectedDigest)
{
    if (!isSha256Hex(expectedDigest))
        co_return false;
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0)
        co_return false;
    std::function<bool()> hash
        = [path, expectedDigest] { return sha256Matches(path, expectedDigest); };
    co_return co_await onWorkerThread<bool>(std::move(hash));
}

// The common end of a failed update: the user gets the text, while the log and the status report
// get the category. downloadAndInstall releases its attempt before calling this, so that a
// listener that retries from the notification is not turned away because m_attempt is still set.
void UpdateService::fail(const QString &text, const QString &category, std::optional<qint64> id)
{
    // For a locked file the advice replaces the original text, since the user can act on it and
    // retry.
    m_errorMessage = isLockedFileText(text)
        ? QStringLiteral("Installer file is locked by another process. Close other installer "
                         "windows, pause antivirus briefly, then press Retry.")
        : QStringLiteral("Error downloading update: ") + text;
    m_state = UpdateState::error;
    notifyListeners();
    navro::log(logPrefix, QStringLiteral("update failed (") + category + QStringLiteral(")"));
    if (id)
        detached(reportStatus(*id, QStringLiteral("failed"), 0, category));
}

void UpdateService::endApplication()
{
    if (m_environment.endApplication)
        m_environment.endApplication();
    else
        defaultEndApplication();
}

void UpdateService::endApplicationLater(std::chrono::milliseconds delay)
{
    // The function is copied now, so a change of environment during the delay does not alter how
    // the application ends. The timer has this object as context and is dropped if the service is
    // destroyed first.
    auto end = m_environment.endApplication ? m_environment.endApplication
                                            : std::function<void()>(defaultEndApplication);
    QTimer::singleShot(delay, this, [end] { end(); });
}

// Returns true once the launch has returned without an exception, and false after a refusal, a
// failure or a cancellation. After m_attempt is set, an exit has to release it while the service
// lives, or later calls would stop at the test of m_attempt.
QCoro::Task<bool> UpdateService::downloadAndInstall()
{
    if (!m_windowsPlatform) {
        m_errorMessage = QStringLiteral("Auto-update is only available on Windows");
        notifyListeners();
        co_return false;
    }
    if (m_attempt)
        co_return false; // one download at a time
    QPointer<UpdateService> self(this);
    // Both the address and a valid digest are needed. setAvailable stores neither, so a release
    // shown through it may need a check first.
    auto usable = [this] { return m_downloadUrl && isSha256Hex(m_sha256Digest); };
    if (!usable()) {
        const bool found = co_await check();
        if (!self)
            co_return false;
        // Another call may have begun its own attempt while this one awaited the check.
        if (m_attempt)
            co_return false;
        if (!found || !usable()) {
            // A message left by check says more than this general one and is kept.
            if (!m_errorMessage)
                m_errorMessage = QStringLiteral("No download URL available");
            m_state = UpdateState::error;
            notifyListeners();
            co_return false;
        }
    }
    const QString address = *m_downloadUrl;
    // Tested again on the stored address, so that the download does not depend on which method
    // stored it.
    if (!isHttpsDownloadUrl(address)) {
        m_errorMessage = QStringLiteral("Refusing to install over an insecure connection");
        m_state = UpdateState::error;
        notifyListeners();
        co_return false;
    }
    const std::optional<QString> type = installerExtension(address);
    if (!type) {
        m_errorMessage = QStringLiteral("This update is not a supported installer format");
        m_state = UpdateState::error;
        notifyListeners();
        co_return false;
    }

    // Copied into locals because resetDownload may drop the attempt during the awaits below, after
    // which check or acceptRelease can store a different release in the members.
    const std::optional<qint64> releaseId = m_releaseId;
    const QString digest = m_sha256Digest.value_or(QString());
    const std::optional<QString> versionName = m_latestVersionName;
    auto attempt = std::make_shared<Attempt>();
    m_attempt = attempt;
    m_state = UpdateState::downloading;
    m_progressPercent = 0.0;
    m_errorMessage.reset();
    notifyListeners();
    if (releaseId)
        detached(reportStatus(*releaseId, QStringLiteral("downloading"), 0));

    // Ends this attempt: forgets it (unless a newer one replaced it) and says how it went.
    auto release = [this, attempt] {
        if (m_attempt == attempt)
            m_attempt.reset();
    };
    // Reports the cancellation and gives false for the co_return. The state and the message stay
    // untouched: resetDownload has already set the state to idle, and a newer attempt may own it
    // by now.
    auto cancelled = [releaseId, attempt, self]() {
        if (self && releaseId)
            detached(self->reportStatus(
                *releaseId, QStringLiteral("failed"), 0, QStringLiteral("cancelled")));
        return false;
    };

    const std::optional<QString> folder
        = m_environment.packageFolder ? m_environment.packageFolder() : defaultPackageFolder();
    if (!folder) {
        release();
        fail(QStringLiteral("Exception: Could not access Downloads folder"),
            QStringLiteral("storage"), releaseId);
        co_return false;
    }
    // The plain name without a time is the first choice. The function handed to the download
    // builds another with the current milliseconds, so the path actually used is read back from
    // the download later.
    const QString path = QDir(*folder).filePath(packageFileName(versionName, *type, std::nullopt));
    const QString folderPath = *folder;
    const QString typeName = *type;
    // The service is the parent, so a download still running is deleted along with it; after a
    // normal end deleteLater below disposes of it.
    auto *download = new PackageDownload(
        client(), QUrl(address), path,
        [folderPath, versionName, typeName] {
            return QDir(folderPath)
                .filePath(
                    packageFileName(versionName, typeName, QDateTime::currentMSecsSinceEpoch()));
        },
        m_environment.stallLimit, this);
    attempt->download = download;
    connect(download, &PackageDownload::progress, this,
        [this, attempt](qint64 received, qint64 expected) {
            // Progress from an attempt that was let go is ignored, so it cannot move the figure of
            // a newer one. Without a positive total there is nothing to divide by; 5000000 of
            // 20000000 bytes gives 25.0.
            if (m_attempt != attempt || expected <= 0)
                return;
            m_progressPercent = double(received) / double(expected) * 100.0;
            notifyListeners();
        });
    download->start();
    m_lastPackagePath = download->path();
    // The download may have ended within start. Its signal would then be past and waiting for it
    // would hang, so the result is tested first.
    if (download->result() == PackageDownload::Result::running)
        co_await untilSignal(download, &PackageDownload::ended, std::chrono::milliseconds(-1));
    if (!self)
        co_return false;
    // What is needed later is read before deleteLater, because the object may be deleted during
    // the awaits further down.
    const PackageDownload::Result result = download->result();
    const QString packagePath = download->path();
    m_lastPackagePath = packagePath;
    const QString downloadFailure = download->failureText();
    const QString downloadCategory = download->failureCategory();
    download->deleteLater();
    // A cancellation can arrive just as the download finishes, so the flag decides even when the
    // result says done.
    if (attempt->cancelled || result == PackageDownload::Result::cancelled) {
        release();
        co_return cancelled();
    }
    if (result != PackageDownload::Result::done) {
        release();
        fail(downloadFailure, downloadCategory, releaseId);
        co_return false;
    }

    m_progressPercent = 100.0;
    notifyListeners();
    if (!isSha256Hex(digest)) {
        QFile::remove(packagePath);
        release();
        fail(QStringLiteral("Exception: Refusing to install: no valid SHA-256 digest was "
                            "published for this release"),
            QStringLiteral("no_digest"), releaseId);
        co_return false;
    }
    // From here to the installer's start nobody else may change the file.
    std::shared_ptr<PackageHold> hold = PackageHold::acquire(packagePath);
    // A missing hold skips the hashing and ends in the mismatch branch. Otherwise the hold lives
    // on in the coroutine through the await, so the bytes that are hashed are the bytes that get
    // launched.
    const bool matches = hold && co_await verifySha256(packagePath, digest);
    if (!self)
        co_return false;
    // resetDownload may have been called during the hashing, and this is the last point at which a
    // cancellation is noticed.
    if (attempt->cancelled) {
        // Let go before the removal, which the hold could otherwise block.
        hold.reset();
        QFile::remove(packagePath);
        release();
        co_return cancelled();
    }
    if (!matches) {
        hold.reset();
        QFile::remove(packagePath);
        release();
        fail(QStringLiteral("Exception: File integrity check failed (SHA-256 mismatch)"),
            QStringLiteral("digest_mismatch"), releaseId);
        co_return false;
    }
    const QString publisher = expectedUpdatePublisher();
    // With no publisher set the digest alone decides; with one set, a signature by that publisher
    // is required as well.
    if (!publisher.isEmpty() && !isSignedByPublisher(packagePath, publisher)) {
        hold.reset();
        QFile::remove(packagePath);
        release();
        fail(QStringLiteral("Exception: Refusing to install: the package is not signed by ")
                + publisher,
            QStringLiteral("untrusted_publisher"), releaseId);
        co_return false;
    }

    // From here resetDownload does nothing, so the installation cannot be cancelled that way.
    m_state = UpdateState::installing;
    notifyListeners();
    if (releaseId)
        detached(reportStatus(*releaseId, QStringLiteral("installing"), 100));
    const QString installFolder
        = m_environment.installFolder ? m_environment.installFolder() : defaultInstallFolder();
    try {
        const InstallerLauncher::Outcome outcome
            = co_await launcher().launch(packagePath, installFolder);
        // The hold covers the package until launch has returned, and is released even if the
        // service is gone.
        hold.reset();
        // The launch went through although the service no longer exists, so the answer is still
        // true.
        if (!self)
            co_return true;
        release();
        if (outcome == InstallerLauncher::Outcome::succeeded) {
            // Only an installer the application waited on is known to have succeeded.
            m_state = UpdateState::completed;
            notifyListeners();
            endApplicationLater(exitAfterInstall);
        } else {
            // A setup program runs on its own: the dialog stays on "Installing update…" until
            // the application ends.
            endApplicationLater(exitAfterStart);
        }
        co_return true;
    } catch (const InstallerError &error) {
        // Released before fail, so that a retry started from its notification can write to the
        // same file.
        hold.reset();
        if (!self)
            co_return false;
        release();
        fail(QString::fromUtf8(error.what()), error.category(), releaseId);
        co_return false;
    } catch (const std::exception &error) {
        hold.reset();
        if (!self)
            co_return false;
        release();
        // Exceptions other than InstallerError bring no category of their own, so a fixed one is
        // reported.
        fail(failureText(error), QStringLiteral("installer"), releaseId);
        co_return false;
    }
}

// Sets what is shown about a release but neither its address nor its digest, which
// downloadAndInstall takes from check or acceptRelease. Like the setters below, it does nothing
// once the service is disposed.
void UpdateService::setAvailable(const Release &release)
{
    if (isDisposed())
        return;
    m_latestVersionName = release.versionName;
    m_changelog = release.changelog;
    m_critical = release.critical;
    m_sizeText = release.sizeText;
    m_state = UpdateState::available;
    notifyListeners();
}

void UpdateService::setState(UpdateState state)
{
    // Setting the state it already has notifies nobody, whereas setDownloadProgress notifies on
    // each call before disposal.
    if (isDisposed() || state == m_state)
        return;
    m_state = state;
    notifyListeners();
}

void UpdateService::setDownloadProgress(double progress)
{
    if (isDisposed())
        return;
    // A percentage on the same scale as in downloadAndInstall, where 100.0 is complete; it is
    // stored as given, without clamping.
    m_progressPercent = progress;
    notifyListeners();
}

// None clears the message. The state stays as it is, so showing an error also takes a call to
// setState.
void UpdateService::setErrorMessage(std::optional<QString> message)
{
    if (isDisposed())
        return;
    m_errorMessage = std::move(message);
    notifyListeners();
}

} // namespace navro
