// The feedback calls of ContentRequestService, over the same exchange as the request calls
// (https only, the bearer token when held, 15 s for the whole exchange); none fails to its caller.
#include "app/core/common/log.h"
#include "app/library/content_request_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace navro {

namespace {

constexpr const char *logPrefix = "ContentRequestService: ";

// A 200 (or 201) answer whose success is true or whose code is 200.
bool isFeedbackAccepted(const net::HttpResponse &response)
{
    // 201 passes here as well, while isAccepted() takes 200 alone.
    if (response.statusCode != 200 && response.statusCode != 201)
        return false;
    // A body that is not JSON, or is not an object, becomes an empty object here; it has neither
    // key, so the answer counts as refused.
    const QJsonObject body = QJsonDocument::fromJson(response.body).object();
    // The status alone is not enough: a 201 with {"code": 201} and no success is refused. The
    // comparison wants the boolean, so the text "true" does not count either.
    return body.value(QLatin1String("success")) == QJsonValue(true)
        || (body.value(QLatin1String("code")).isDouble()
            && body.value(QLatin1String("code")).toDouble() == 200.0);
}

} // namespace

// Judges the answer by its status and shape only; unlike readList(), it does not look at success
// or code.
QCoro::Task<QList<QJsonObject>> ContentRequestService::fetchMySubmissions()
{
    try {
        auto pending = exchange(Method::Get, QStringLiteral("/request/my_submissions"));
        const net::HttpResponse response = co_await pending;
        if (response.statusCode != 200)
            co_return {};
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            co_return {};
        const QJsonObject root = document.object();
        QJsonValue list;
        const QJsonValue data = root.value(QLatin1String("data"));
        // data.submissions wins unless it is absent or null; then the top-level key is tried. A
        // value that is present but not an array is not passed over: toArray() makes it an empty
        // list. With neither key, list stays null and gives no entries.
        if (data.isObject() && data.toObject().contains(QLatin1String("submissions"))
            && !data.toObject().value(QLatin1String("submissions")).isNull())
            list = data.toObject().value(QLatin1String("submissions"));
        else if (root.contains(QLatin1String("submissions")))
            list = root.value(QLatin1String("submissions"));
        QList<QJsonObject> submissions;
        for (const QJsonValue &entry : list.toArray()) {
            // One bad element discards the rows gathered so far, so the caller gets the whole list
            // or nothing.
            if (!entry.isObject())
                co_return {};
            submissions.append(entry.toObject());
        }
        co_return submissions;
    } catch (const std::exception &error) {
        // The caller sees the same empty list as for a user without submissions; only the log
        // tells the two apart.
        navro::log(logPrefix, QStringLiteral("my submissions: ") + QString::fromUtf8(error.what()));
        co_return {};
    }
}

QCoro::Task<bool> ContentRequestService::submitFeatureIdea(QString title, QString description)
{
    try {
        auto pending = exchange(Method::Post, QStringLiteral("/request/request_feature"),
            orderedJson({{QStringLiteral("title"), title},
                {QStringLiteral("description"), description}}));
        // A refusal returns false without a log line; only an exception is logged below.
        co_return isFeedbackAccepted(co_await pending);
    } catch (const std::exception &error) {
        navro::log(logPrefix, QStringLiteral("feature idea: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

// The priority is sent as given, with no check against a set of allowed values.
QCoro::Task<bool> ContentRequestService::submitBugReport(
    QString title, QString description, QString priority)
{
    try {
        auto pending = exchange(Method::Post, QStringLiteral("/request/report_bug"),
            orderedJson({{QStringLiteral("title"), title},
                {QStringLiteral("description"), description},
                {QStringLiteral("priority"), priority}}));
        co_return isFeedbackAccepted(co_await pending);
    } catch (const std::exception &error) {
        navro::log(logPrefix, QStringLiteral("bug report: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

} // namespace navro
