/*
 * Asks the update server for a release newer than the running package and brings it to the user.
 * start arms a single timer; checkAtStartup then awaits fetchLatest and passes its release to
 * offerRelease, which waits for a visible navigator and calls showReleaseDialog. There the update
 * service has to accept the release before the dialog opens. The preferences carry a found release
 * over to later runs, and pendingUpdate reads it back when a request fails. Code after a co_await
 * tests a QPointer first, because the manager may be gone by then.
 */
#include "app/update/update_manager.h"

#include "app/core/common/detached.h"
#include "app/core/common/log.h"
#include "app/core/net/http_client.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/records/json_readers.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/navigator.h"
#include "app/ui/navigator_key.h"
#include "app/ui/toast_service.h"
#include "app/update/release_rules.h"
#include "app/update/update_dialog.h"
#include "app/update/update_service.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <chrono>

namespace navro {

namespace {

constexpr const char *logPrefix = "UpdateManager: ";
const QString deviceIdKey = QStringLiteral("device_id");
const QString lastCheckKey = QStringLiteral("last_update_check");
const QString pendingKey = QStringLiteral("pending_update");
const QString pendingForceKey = QStringLiteral("pending_update_force");
const QString pendingVersionKey = QStringLiteral("pending_update_version");

// Reads a flag that may arrive as true, as the number 1 or as the text "1". Other values, such as
// 2, "true", null or a missing member, give false.
bool forcedValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() == 1.0;
    return value.isString() && value.toString() == QLatin1String("1");
}

} // namespace

QString UpdateManager::downloadPage()
{
    return QStringLiteral("navrozuzad.app/download");
}

UpdateManager &UpdateManager::instance()
{
    // Created on first use and never deleted, so its destructor does not run during static
    // teardown, when objects it uses may already be gone.
    static UpdateManager *manager = new UpdateManager;
    return *manager;
}

UpdateManager::UpdateManager(QObject *parent)
    : QObject(parent)
{ }

platform::Preferences &UpdateManager::preferences() const
{
    return m_environment.preferences ? *m_environment.preferences
                                     : platform::registry().preferences();
}

std::pair<QString, QString> UpdateManager::packageVersion() const
{
    if (m_environment.packageVersion)
        return m_environment.packageVersion();
    const platform::PackageInfo &info = platform::registry().packageInfo();
    return {info.version(), info.buildNumber()};
}

void UpdateManager::start(
    std::shared_ptr<ui::NavigatorKey> rootNavigator, std::function<UpdateService *()> service)
{
    m_rootNavigator = std::move(rootNavigator);
    m_service = std::move(service);
    // A further call still replaces the navigator and the service finder above, but schedules no
    // second check.
    if (m_started)
        return;
    m_started = true;
    QPointer<UpdateManager> self(this);
    QTimer::singleShot(m_environment.startDelay, this, [self] {
        if (self)
            detached(self->checkAtStartup());
    });
}

QCoro::Task<void> UpdateManager::checkAtStartup()
{
    QPointer<UpdateManager> self(this);
    try {
        const UpdateCheckResult result = co_await fetchLatest();
        if (!self || !result.available || !result.release)
            co_return;
        // A pending release comes back with both flags false, so the dialog is forced only by a
        // fresh answer.
        offerRelease(*result.release, result.force || result.release->isCritical, 0);
    } catch (const std::exception &error) {
        navro::log(
            logPrefix, QStringLiteral("start-up check failed: ") + QString::fromUtf8(error.what()));
    }
}

void UpdateManager::offerRelease(const AppRelease &release, bool force, int attempt)
{
    if (QWidget *context = navigatorContext()) {
        showReleaseDialog(context, release, force);
        return;
    }
    // No screen yet: asked again a little later by a timer of this manager (nothing waits on a
    // suspended task that would outlive it).
    if (attempt + 1 >= m_environment.contextAttempts) {
        // With 10 attempts the numbers run from 0 to 9: attempt 9 finds 9 + 1 >= 10 and gives up.
        // At 500 ms between tries that is 4.5 s after the first one.
        navro::log(logPrefix, QStringLiteral("no screen to offer the release on"));
        return;
    }
    // The release is captured by value, since the retry runs after the caller has returned. With
    // this object as the timer's context, destroying the manager also drops the retry.
    QTimer::singleShot(m_environment.contextRetry, this,
        [this, release, force, attempt] { offerRelease(release, force, attempt + 1); });
}

// Keeps three outcomes apart. A 200 answer with a newer release is stored and returned; a 200
// answer that is not JSON or offers nothing newer clears what was stored; another status or an
// exception falls through to the pending release at the end.
QCoro::Task<UpdateCheckResult> UpdateManager::fetchLatest()
{
    QPointer<UpdateManager> self(this);
    std::optional<QByteArray> body;
    try {
        const auto [version, build] = packageVersion();
        const QString device = deviceId();
        QUrl url(updateBaseUrl() + QStringLiteral("/api/app-update/check"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("platform"), QStringLiteral("windows"));
        query.addQueryItem(QStringLiteral("current_version"), build);
        query.addQueryItem(QStringLiteral("current_version_name"), version);
        query.addQueryItem(QStringLiteral("device_id"), device);
        query.addQueryItem(QStringLiteral("country"),
            localeCountry(
                m_environment.localeName ? m_environment.localeName() : QLocale::system().name()));
        if (!architecture().isEmpty())
            query.addQueryItem(QStringLiteral("arch"), architecture());
        url.setQuery(query);
        QNetworkAccessManager *client
            = m_environment.client ? m_environment.client : &net::sharedHttpClient();
        const net::HttpResponse response
            = co_await net::send(net::HttpRequest::get(url), checkTimeout, client);
        if (!self)
            co_return UpdateCheckResult::none();
        if (response.statusCode == 200) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
            if (parseError.error != QJsonParseError::NoError) {
                // An answer that is not JSON: whatever was pending is forgotten.
                clearPending();
                co_return UpdateCheckResult::none();
            }
            // Reached only when the answer parsed as JSON, so a failed request leaves the time of
            // the last check as it was.
            recordCheckTime();
            const QJsonObject answer = document.object();
            // Only the JSON value true counts here. A 1, a "1" or an answer that is not an object
            // means no update, while force_update below is read more loosely.
            if (answer.value(QLatin1String("update_available")) != QJsonValue(true)) {
                clearPending();
                co_return UpdateCheckResult::none();
            }
            const AppRelease release = AppRelease::fromJson(answer.value(QLatin1String("version")),
                realNumberMembers(response.body, QStringLiteral("version")));
            const qint64 runningCode = parseWholeNumber(build).value_or(0);
            // The server's word is not enough: the release is compared with the running package
            // too, whose build number counts as 0 when it cannot be parsed.
            if (!isNewerRelease(release.versionCode, release.versionName, runningCode, version)) {
                clearPending();
                co_return UpdateCheckResult::none();
            }
            // One mark out of three is enough to force the release. For example, force_update sent
            // as 1 with is_critical missing gives true.
            const bool force = forcedValue(answer.value(QLatin1String("force_update")))
                || answer.value(QLatin1String("is_critical")) == QJsonValue(true)
                || release.isCritical;
            const UpdateCheckResult result {true, force, release};
            savePending(result);
            co_return result;
        }
    } catch (const std::exception &error) {
        navro::log(logPrefix, QStringLiteral("check failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return UpdateCheckResult::none();
    co_return pendingUpdate().value_or(UpdateCheckResult::none());
}

std::optional<UpdateCheckResult> UpdateManager::pendingUpdate()
{
    try {
        platform::Preferences &store = preferences();
        // A missing flag and a stored false both mean that nothing is pending.
        if (store.getBool(pendingKey) != std::optional(true))
            return std::nullopt;
        std::optional<AppRelease> release;
        if (const auto text = store.getString(pendingVersionKey)) {
            const QByteArray json = text->toUtf8();
            const QJsonDocument document = QJsonDocument::fromJson(json);
            if (document.isObject()) {
                // Stored text that no longer reads as a release is treated like no release, so the
                // entry is cleared below instead of being met again at the next failed check.
                try {
                    release = AppRelease::fromJson(document.object(), realNumberMembers(json));
                } catch (const std::exception &) {
                    release.reset();
                }
            }
        }
        // A stored release is only a hint: it must still be newer than what runs now.
        const auto [version, build] = packageVersion();
        const qint64 runningCode = parseWholeNumber(build).value_or(0);
        if (!release
            || !isNewerRelease(release->versionCode, release->versionName, runningCode, version)) {
            clearPending();
            return std::nullopt;
        }
        // checkAtStartup combines this flag with the result's force, so leaving it set would force
        // the dialog even though force is false.
        release->isCritical = false;
        return UpdateCheckResult {true, false, release};
    } catch (const std::exception &) {
        // A failing store or package lookup counts as nothing pending. fetchLatest calls this
        // outside its own try block, so an exception would otherwise leave fetchLatest as well.
        return std::nullopt;
    }
}

void UpdateManager::savePending(const UpdateCheckResult &result)
{
    platform::Preferences &store = preferences();
    store.setBool(pendingKey, result.available);
    store.setBool(pendingForceKey, result.force);
    if (result.release)
        store.setString(pendingVersionKey, QString::fromUtf8(result.release->toJsonText()));
}

void UpdateManager::clearPending()
{
    platform::Preferences &store = preferences();
    store.remove(pendingKey);
    store.remove(pendingForceKey);
    store.remove(pendingVersionKey);
}

void UpdateManager::recordCheckTime()
{
    preferences().setInt(lastCheckKey, QDateTime::currentMSecsSinceEpoch());
}

// Returns the stored identifier, or makes one and stores it at once so that later checks send the
// same one. It has the form windows-1700000000000000-123456789: microseconds since the epoch, then
// a random 32-bit number that keeps two machines apart even at the same instant.
QString UpdateManager::deviceId()
{
    platform::Preferences &store = preferences();
    const std::optional<QString> stored = store.getString(deviceIdKey);
    if (stored && !stored->isEmpty())
        return *stored;
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const QString id
        = QStringLiteral("windows-%1-%2").arg(micros).arg(QRandomGenerator::system()->generate());
    store.setString(deviceIdKey, id);
    return id;
}

// Takes the country from a locale name. en_US gives US from its second part; in zh_Hans_CN the
// second part has four letters, so the last part gives CN. A name such as C gives an empty text.
QString UpdateManager::localeCountry(const QString &localeName)
{
    static const QRegularExpression separators(QStringLiteral("[_-]"));
    const QStringList parts = localeName.split(separators);
    if (parts.size() >= 2 && parts.at(1).size() == 2)
        return parts.at(1).toUpper();
    if (!parts.isEmpty() && parts.last().size() == 2)
        return parts.last().toUpper();
    return {};
}

QWidget *UpdateManager::navigatorContext() const
{
    if (!m_rootNavigator)
        return nullptr;
    ui::Navigator *navigator = m_rootNavigator->currentNavigator();
    // A navigator that exists but is hidden counts as no screen, which keeps offerRelease trying.
    if (!navigator || !navigator->isVisible())
        return nullptr;
    return navigator;
}

void UpdateManager::showReleaseDialog(QWidget *context, const AppRelease &release, bool force)
{
    // The finder is called at the moment of the offer. With no finder, or a null result, the offer
    // ends without a message.
    UpdateService *service = m_service ? m_service() : nullptr;
    if (!service)
        return;
    // acceptRelease tests the address and the digest and stores the release in the service, so it
    // has to come before the dialog, which is opened on that same service.
    const bool accepted = service->acceptRelease(release.downloadUrl, release.fileHash, force,
        release.changelog, release.versionName, release.id);
    // False means a refused address or digest, or a service busy with a different release. In each
    // case the user is pointed to the download page.
    if (!accepted) {
        ui::showErrorToast(context,
            QStringLiteral("Update ") + release.versionName
                + QStringLiteral(" could not be installed automatically. Download it manually "
                                 "from ")
                + downloadPage() + QLatin1Char('.'),
            QStringLiteral("Update Unavailable"));
        return;
    }
    UpdateDialog::Arguments arguments;
    arguments.versionName = release.versionName;
    arguments.changelog = release.changelog;
    arguments.isCritical = force;
    // A size of 0 or less leaves the size text unset.
    if (release.fileSize > 0)
        arguments.sizeText = releaseSizeText(release.fileSize, 0);
    arguments.downloadUrl = release.downloadUrl;
    arguments.fileHash = release.fileHash;
    arguments.releaseId = release.id;
    UpdateDialog::open(context, *service, arguments, !force);
}

} // namespace navro
