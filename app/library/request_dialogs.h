#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace navro::library {

// The dialogs of the content requests screen, each the kit's dark overlay at most 460 wide over
// the window of `context`; each completes when it closes (with "no" when `context` goes).
class RequestDialogs
{
public:
    // "Request Warning & Notice": the request, the anti-abuse notice, "Cancel" / "Confirm
    // Request". Clicks outside do not close it. True only for "Confirm Request".
    static QCoro::Task<bool> confirmRequest(
        QWidget *context, QString title, std::optional<QString> detail);

    // "Already Available in Library": "Cancel", "+ Season" (series only), "Go to Content".
    enum class Available { Cancel, AddSeason, GoToContent };
    static QCoro::Task<Available> offerAvailableTitle(QWidget *context, bool series, QString title);

    // "Request New Season / Episode" for a series: the season (filled in with `nextSeason`) and
    // an optional episode, as typed; none when cancelled.
    struct SeasonAnswer
    {
        QString season;
        QString episode;
    };
    static QCoro::Task<std::optional<SeasonAnswer>> seasonRequestForm(
        QWidget *context, QString seriesTitle, QString existingSeasons, qint64 nextSeason);

    // "Request Again" (re-queue a failed request) or "Request Again (2nd Try)" (a second review).
    // Clicks outside do not close it. True for "Request Again" / "Confirm 2nd Try".
    static QCoro::Task<bool> confirmRetry(QWidget *context, bool requeue, QString name);

    // The texts the dialogs show.
    static QString requestLine(const QString &title, const std::optional<QString> &detail);
    static QString availableLine(const QString &title);
    static QString retryQuestion(bool requeue, const QString &name);
};

} // namespace navro::library
