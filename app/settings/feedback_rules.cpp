/*
 * Holds the decisions of the feedback screen as plain functions, so that they need no widget.
 * Service objects become submissions with defaults filled in, statuses and priorities become
 * labels and colours, and the form rules return the message to show. Unknown or unreadable values
 * fall back to something that can be displayed instead of failing.
 */
#include "app/settings/feedback_rules.h"

#include "app/core/records/json_readers.h"

#include <QDateTime>
#include <QJsonValue>
#include <QRegularExpression>

namespace navro::settings {

SubmissionStatusStyle submissionStatusStyle(const QString &status)
{
    // Lower-casing here as well lets callers pass a status that did not come through
    // Submission::fromJson.
    const QString s = status.toLower();
    if (s == QLatin1String("resolved") || s == QLatin1String("approved"))
        return {QStringLiteral("Approved / Fixed"), QColor(0x22, 0xC5, 0x5E)};
    if (s == QLatin1String("in_progress"))
        return {QStringLiteral("In Progress"), QColor(0x3B, 0x82, 0xF6)};
    if (s == QLatin1String("under_review"))
        return {QStringLiteral("Under Review"), QColor(0x8B, 0x5C, 0xF6)};
    if (s == QLatin1String("rejected") || s == QLatin1String("declined"))
        return {QStringLiteral("Declined"), QColor(0xEF, 0x44, 0x44)};
    return {QStringLiteral("Pending Review"), QColor(0xF5, 0x9E, 0x0B)};
}

QColor submissionPriorityColor(const QString &priority)
{
    const QString p = priority.toLower();
    if (p == QLatin1String("critical"))
        return {0xEF, 0x44, 0x44};
    if (p == QLatin1String("high"))
        return {0xFF, 0xAB, 0x40};
    if (p == QLatin1String("medium"))
        return {0xF5, 0x9E, 0x0B};
    return {0x22, 0xC5, 0x5E};
}

QString formatSubmissionDate(const QString &text)
{
    // The date as written, whatever zone it names: only the form is checked.
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?"
        "(Z|[+-]\\d{2}:?\\d{2})?)?$"));
    // Only the match is made on trimmed text; a text that fails is handed back with its blanks.
    const QRegularExpressionMatch match = iso.match(text.trimmed());
    if (!match.hasMatch())
        return text;
    const QDate date(
        match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern checks digits only, so 30 February gets this far and is returned as written.
    if (!date.isValid())
        return text;
    if (!match.captured(4).isEmpty()) {
        const int hour = match.captured(4).toInt();
        const int minute = match.captured(5).toInt();
        // Seconds are optional in the pattern and count as 0. An hour of 25 fails the time check
        // and the text is returned unchanged.
        const int second = match.captured(6).isEmpty() ? 0 : match.captured(6).toInt();
        if (!QTime(hour, minute, second).isValid())
            return text;
    }
    // No zone conversion takes place: 23:30 at +02:00 keeps its own day.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

Submission Submission::fromJson(const QJsonObject &json)
{
    // Keeps a missing or null member apart from an empty text, so each caller below can choose its
    // own default.
    auto textOrNone = [&json](const char *key) -> std::optional<QString> {
        const QJsonValue value = json.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return jsonTextForm(value);
    };
    Submission s;
    s.type = textOrNone("type").value_or(QString());
    s.title = textOrNone("title");
    s.description = textOrNone("description").value_or(QString());
    s.status = textOrNone("status").value_or(QStringLiteral("pending")).toLower();
    const QJsonValue progress = json.value(QLatin1String("progress_pct"));
    // The cast cuts the fraction: 99.9 becomes 99, so 100 appears only when it was reached. 140 is
    // held at 100, and a number sent as text gives 0.
    s.progress = progress.isDouble() ? int(std::clamp(progress.toDouble(), 0.0, 100.0)) : 0;
    s.priority = textOrNone("priority");
    s.adminNotes = textOrNone("admin_notes");
    s.createdAt = textOrNone("created_at").value_or(QString());
    return s;
}

QList<QJsonObject> filterSubmissions(const QList<QJsonObject> &submissions, const QString &filter)
{
    if (filter == QLatin1String("all"))
        return submissions;
    QList<QJsonObject> kept;
    for (const QJsonObject &s : submissions) {
        // The comparison is exact and case-sensitive. An entry without a text type shows up under
        // "all" only.
        if (s.value(QLatin1String("type")).toString() == filter)
            kept.append(s);
    }
    return kept;
}

int countSubmissions(const QList<QJsonObject> &submissions, const QString &filter)
{
    return int(filterSubmissions(submissions, filter).size());
}

std::optional<QString> bugTitleError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Please describe the issue");
    return std::nullopt;
}

std::optional<QString> featureTitleError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Please enter a title");
    return std::nullopt;
}

std::optional<QString> descriptionError(const QString &text)
{
    // Blanks at either end do not count, so ten spaces fail just as an empty field does.
    if (text.trimmed().size() < 10)
        return QStringLiteral("Please provide at least 10 characters");
    return std::nullopt;
}

} // namespace navro::settings
