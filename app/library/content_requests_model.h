#pragma once

#include "app/library/poll_ticker.h"
#include "app/library/request_result.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace navro {

class ContentRequestService;

namespace library {

// What the content requests screen shows and does, without its widgets: the tab, the search and
// its results, the user's requests with their live status, and which titles are being filed and
// which requests are being retried.
// - The newest search and the newest reload win: an older answer changes nothing, and
//   isSearching / isLoading follow the newest.
// - While a loaded request is processing, its status is asked every 4 s; one pass at a time (a
//   tick while a pass still waits does nothing), rows asked one after another, and each answer is
//   written over the row with the same request id in the list current at that moment.
// - A title is filed once at a time, and a request retried once at a time.
// Every call looks the current service up when it is made.
class ContentRequestsModel : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    using ServiceLookup = std::function<std::shared_ptr<ContentRequestService>()>;
    static constexpr std::chrono::milliseconds pollInterval {4000};

    explicit ContentRequestsModel(ServiceLookup services,
        std::unique_ptr<PollTicker> ticker = std::make_unique<TimerPollTicker>(),
        QObject *parent = nullptr);
    ~ContentRequestsModel() override;

    int tab() const { return m_tab; }
    // Shows a tab; showing "My Requests" (1) reloads the list, also when it is shown already.
    void setTab(int tab);

    const QList<QJsonObject> &requests() const { return m_requests; }
    bool isLoading() const { return m_loading; }
    const QList<QJsonObject> &searchResults() const { return m_results; }
    bool isSearching() const { return m_searching; }
    // The text of the last search that ran (trimmed).
    QString searchedText() const { return m_searched; }

    QCoro::Task<void> reload();
    // Searches for the trimmed text; an empty one does nothing.
    QCoro::Task<void> search(QString text);
    void clearSearch();

    void updatePolling();
    void stopPolling();
    bool isPolling() const { return m_ticker && m_ticker->isActive(); }
    // One poll pass (the ticker's tick); does nothing while one runs.
    QCoro::Task<void> refreshProcessing();
    bool isPollPassRunning() const { return m_pollRunning; }
    PollTicker *ticker() const { return m_ticker.get(); }

    bool hasOpenRequest(const QJsonValue &tmdbId) const;
    bool isFiling(const QJsonValue &tmdbId) const;
    bool isRetrying(qint64 requestId) const { return m_retrying.contains(requestId); }

    std::shared_ptr<ContentRequestService> service() const;
    QCoro::Task<std::optional<QJsonObject>> checkAvailability(
        QString mediaType, QString title, qint64 tmdbId);
    // Files the row (marked busy meanwhile); none when it is being filed already.
    QCoro::Task<std::optional<RequestResult>> file(QJsonObject row,
        std::optional<qint64> season = std::nullopt, std::optional<qint64> episode = std::nullopt);
    // Retries the request (marked busy meanwhile); none when it is being retried already.
    QCoro::Task<std::optional<RequestResult>> retry(qint64 requestId);

    void dispose() override;

private:
    ServiceLookup m_services;
    std::unique_ptr<PollTicker> m_ticker;
    int m_tab = 0;
    QList<QJsonObject> m_requests;
    bool m_loading = true;
    QList<QJsonObject> m_results;
    bool m_searching = false;
    QString m_searched;
    QSet<QString> m_filing;
    QSet<qint64> m_retrying;
    quint64 m_reloadGeneration = 0;
    quint64 m_searchGeneration = 0;
    bool m_pollRunning = false;
};

} // namespace library
} // namespace navro
