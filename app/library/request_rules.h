#pragma once

#include "app/core/records/content_item.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace navro::library {

// The rules of the content requests screen, pulled out of its widgets.
class RequestRules
{
public:
    // ---- My Requests: a request row's status.
    struct StatusLabel
    {
        QString text;
        QColor colour;
        bool operator==(const StatusLabel &) const = default;
    };
    // The first matching rule: done (green "Completed"), declined (red "Declined", "Declined
    // (Final)" after a retry), processing (blue "Processing..." or "Processing <n>%"), failed
    // (red "Failed"), pending (amber "Pending Review"), else the row's own status text in white.
    static StatusLabel requestStatusLabel(const QJsonObject &row);
    static bool isFailedRequest(const QJsonObject &row);
    static bool isDeclinedRequest(const QJsonObject &row);
    // Failed, or `can_retry` true, or declined with no retry yet.
    static bool canRetry(const QJsonObject &row);
    // Whether the poll asks this row's status: raw "processing", 3 or "3", or `status_text`
    // "processing" (narrower than the label's rule).
    static bool isProcessingRequest(const QJsonObject &row);
    // Whether some loaded request for that title has not failed.
    static bool hasOpenRequest(const QList<QJsonObject> &requests, const QJsonValue &tmdbId);
    // The row with every key of a status answer written over it.
    static QJsonObject merged(QJsonObject row, const QJsonObject &status);
    // The request's poster: its absolute address, or the outside database's w200 picture of a
    // path; empty when it has none.
    static QString requestPosterUrl(const QJsonObject &row);

    // ---- Search results.
    struct SearchRow
    {
        std::optional<qint64> id;
        std::optional<QString> title; // `title`, else `name`
        QString kind; // media_type upper-cased ("MOVIE" by default)
        QString year; // before the first "-" of release_date, else first_air_date
        QString synopsis;
        QString posterPath;
        bool alreadyExists = false;
        bool canRequest = true; // only an explicit false says no
        bool isSeries = false; // is_series, or media_type "tv"
        std::optional<qint64> postId;
        QString mediaType; // media_type as text, "movie" by default
    };
    static SearchRow readSearchRow(const QJsonObject &row);
    // The text of a row's TMDB id, as requests are compared by it.
    static QString idText(const QJsonValue &id);

    // The action area of a result: "Requested"; "Go to Movie"; "Request"; "Watch" (with an entry
    // id) and "+ Season".
    enum class Action { Requested, GoToMovie, Request, WatchAndSeason };
    static Action actionFor(const SearchRow &row, bool requested);

    // What a request of a result does first, before any call: stop (busy or requested); offer the
    // catalog entry; say it is available already; open the season form; or check availability.
    enum class FirstStep {
        Stop,
        OfferAvailable,
        AlreadyAvailableToast,
        SeasonForm,
        CheckAvailability
    };
    static FirstStep firstStep(const QJsonObject &row, bool busy, bool requested);

    // The season form: the existing seasons' text ("Available in catalog" without any) and the
    // season it proposes (one past the largest, 1 without any).
    static QString existingSeasonsText(const QJsonObject &row);
    static qint64 nextSeason(const QJsonObject &row);
    // A season of 1 or more from the field's text; none otherwise.
    static std::optional<qint64> parseSeason(const QString &text);
    // An episode from the field's text; none when it is empty or no whole number.
    static std::optional<qint64> parseEpisode(const QString &text);
    // "Season <s>", then " Ep <e>" when an episode is given.
    static QString seasonDetail(qint64 season, std::optional<qint64> episode);

    // The outside database's picture of a path at a size ("w300"); an absolute address as it is.
    static QString posterUrl(const QString &path, const QString &size);
    // The catalog entry a result stands for, as its details page opens it.
    static ContentItem catalogEntry(bool series, const QString &synopsis, qint64 entryId,
        const QString &posterPath, const QString &title);
};

} // namespace navro::library
