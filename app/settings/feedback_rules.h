#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace navro::settings {

// The rules of the feedback screen, apart from its widgets.

// A submission's review status as shown: its label and colour.
struct SubmissionStatusStyle
{
    QString label;
    QColor colour;
    bool operator==(const SubmissionStatusStyle &) const = default;
};
// By the lower-cased status: resolved/approved, in_progress, under_review, rejected/declined,
// anything else "Pending Review".
SubmissionStatusStyle submissionStatusStyle(const QString &status);
// By the lower-cased priority: critical red, high orange, medium amber, anything else green.
QColor submissionPriorityColor(const QString &priority);
// An ISO 8601 date and time as year-month-day in the zone the text states; a text that does not
// parse is returned as it is.
QString formatSubmissionDate(const QString &text);

// One submission as the service sends it, read with the screen's defaults.
struct Submission
{
    QString type;
    std::optional<QString> title;
    QString description;
    QString status; // lower-cased, "pending" when missing
    int progress = 0; // whole percent, 0 when missing
    std::optional<QString> priority;
    std::optional<QString> adminNotes;
    QString createdAt;

    static Submission fromJson(const QJsonObject &json);
};

// The submissions the filter keeps ("all", "bug" or "feature").
QList<QJsonObject> filterSubmissions(const QList<QJsonObject> &submissions, const QString &filter);
int countSubmissions(const QList<QJsonObject> &submissions, const QString &filter);

// The forms' rules: an error text, or none when the field is fine.
std::optional<QString> bugTitleError(const QString &text);
std::optional<QString> featureTitleError(const QString &text);
std::optional<QString> descriptionError(const QString &text);

} // namespace navro::settings
