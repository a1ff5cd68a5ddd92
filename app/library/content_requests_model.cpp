/*
 * Holds the state behind the request screens and tells listeners when it changes. Loading,
 * searching, filing and retrying look up the current service, await it and store the outcome, and
 * a reload also decides whether polling must run. Ticks then ask for the status of the processing
 * requests and merge the answers into the same list. As the model can be disposed, destroyed or
 * overtaken during an await, a QPointer and generation counters are checked before results are
 * stored.
 */
#include "app/library/content_requests_model.h"

#include "app/core/common/detached.h"
#include "app/library/content_request_service.h"
#include "app/library/request_rules.h"

#include <QPointer>

namespace navro::library {

ContentRequestsModel::ContentRequestsModel(
    ServiceLookup services, std::unique_ptr<PollTicker> ticker, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_services(std::move(services))
    , m_ticker(std::move(ticker))
{ }

ContentRequestsModel::~ContentRequestsModel()
{
    dispose();
}

void ContentRequestsModel::dispose()
{
    // Lets the destructor run this again after an explicit dispose().
    if (isDisposed())
        return;
    // Comes before the base class's dispose() because stopping an active ticker notifies the
    // listeners.
    stopPolling();
    ++m_reloadGeneration;
    ++m_searchGeneration;
    ui::ChangeNotifier::dispose();
}

std::shared_ptr<ContentRequestService> ContentRequestsModel::service() const
{
    return m_services ? m_services() : nullptr;
}

// Choosing tab 1 again reloads again. The reload is detached, so this returns without waiting for
// the list.
void ContentRequestsModel::setTab(int tab)
{
    m_tab = tab;
    notifyListeners();
    if (tab == 1)
        detached(reload());
}

QCoro::Task<void> ContentRequestsModel::reload()
{
    if (isDisposed())
        co_return;
    const quint64 generation = ++m_reloadGeneration;
    m_loading = true;
    notifyListeners();
    QPointer<ContentRequestsModel> self(this);
    QList<QJsonObject> rows;
    // The shared pointer keeps this service alive during the await, even if the lookup gives out a
    // new one meanwhile.
    if (const auto requests = service())
        rows = co_await requests->fetchRequests();
    // The QPointer must be tested first, since the other tests read members. If reload 1 answers
    // after reload 2 has started, 1 != 2 drops its rows and leaves m_loading to reload 2.
    if (!self || isDisposed() || generation != m_reloadGeneration)
        co_return; // a newer reload owns the list
    m_requests = rows;
    m_loading = false;
    notifyListeners();
    updatePolling();
}

QCoro::Task<void> ContentRequestsModel::search(QString text)
{
    const QString query = text.trimmed();
    // A blank text changes nothing: earlier results stay, and a search under way goes on.
    if (query.isEmpty() || isDisposed())
        co_return;
    const quint64 generation = ++m_searchGeneration;
    m_searching = true;
    notifyListeners();
    QPointer<ContentRequestsModel> self(this);
    QList<QJsonObject> results;
    if (const auto requests = service()) {
        auto pending = requests->searchTitles(query);
        results = co_await pending;
    }
    if (!self || isDisposed() || generation != m_searchGeneration)
        co_return; // a newer search owns the results
    // The old results stay until this point, and m_searched changes together with them, so it
    // names the query they belong to.
    m_results = results;
    m_searched = query;
    m_searching = false;
    notifyListeners();
}

void ContentRequestsModel::clearSearch()
{
    // Makes a search still under way drop its answer. That search will then not reset m_searching,
    // so it is done here.
    ++m_searchGeneration;
    m_results.clear();
    m_searching = false;
    m_searched.clear();
    notifyListeners();
}

void ContentRequestsModel::updatePolling()
{
    if (isDisposed() || !m_ticker)
        return;
    // An empty list has nothing processing, so it stops the ticker as well.
    const bool processing
        = std::any_of(m_requests.cbegin(), m_requests.cend(), &RequestRules::isProcessingRequest);
    if (!processing) {
        stopPolling();
        return;
    }
    // A running ticker is left alone; starting it on every reload could keep pushing the next tick
    // back.
    if (m_ticker->isActive())
        return;
    QPointer<ContentRequestsModel> self(this);
    m_ticker->start(pollInterval, [self] {
        if (self)
            detached(self->refreshProcessing());
    });
    notifyListeners();
}

void ContentRequestsModel::stopPolling()
{
    if (m_ticker && m_ticker->isActive()) {
        m_ticker->stop();
        notifyListeners();
    }
}

QCoro::Task<void> ContentRequestsModel::refreshProcessing()
{
    // A pass waits for each answer; the next tick starts none until this one has ended.
    if (m_pollRunning || isDisposed())
        co_return;
    m_pollRunning = true;
    QPointer<ContentRequestsModel> self(this);
    const auto requests = service();
    bool merged = false;
    QList<qint64> processing;
    // The ids are copied first because the list may be replaced during an await, which would
    // invalidate a loop over it.
    for (const QJsonObject &row : std::as_const(m_requests)) {
        const QJsonValue id = row.value(QLatin1String("id"));
        if (RequestRules::isProcessingRequest(row) && id.isDouble())
            processing.append(qint64(id.toDouble()));
    }
    for (const qint64 id : std::as_const(processing)) {
        if (!requests)
            break;
        auto pending2 = requests->fetchRequestStatus(id);
        const std::optional<QJsonObject> status = co_await pending2;
        // m_pollRunning stays set here, which does no harm: the model is gone or disposed and runs
        // no further pass.
        if (!self || isDisposed())
            co_return;
        // Without an answer the row stays as it was and is asked about again on a later tick.
        if (!status)
            continue;
        // Into the row of this request in the list as it is now (a reload may have replaced it).
        for (QJsonObject &row : m_requests) {
            const QJsonValue rowId = row.value(QLatin1String("id"));
            if (rowId.isDouble() && qint64(rowId.toDouble()) == id) {
                row = RequestRules::merged(row, *status);
                merged = true;
                notifyListeners();
                break;
            }
        }
    }
    m_pollRunning = false;
    // A merged status may have ended the last processing request, in which case this stops the
    // ticker.
    if (merged)
        updatePolling();
}

bool ContentRequestsModel::hasOpenRequest(const QJsonValue &tmdbId) const
{
    return RequestRules::hasOpenRequest(m_requests, tmdbId);
}

bool ContentRequestsModel::isFiling(const QJsonValue &tmdbId) const
{
    return m_filing.contains(RequestRules::idText(tmdbId));
}

QCoro::Task<std::optional<QJsonObject>> ContentRequestsModel::checkAvailability(
    QString mediaType, QString title, qint64 tmdbId)
{
    const auto requests = service();
    if (!requests)
        co_return std::nullopt;
    auto pending3 = requests->checkAvailability(mediaType, title, tmdbId);
    co_return co_await pending3;
}

QCoro::Task<std::optional<RequestResult>> ContentRequestsModel::file(
    QJsonObject row, std::optional<qint64> season, std::optional<qint64> episode)
{
    // The key is the title's id alone, so while season 1 is being filed, season 2 of the same
    // title gets none. isFiling() builds its key the same way.
    const QString key = RequestRules::idText(row.value(QLatin1String("id")));
    if (m_filing.contains(key))
        co_return std::nullopt;
    m_filing.insert(key);
    notifyListeners();
    QPointer<ContentRequestsModel> self(this);
    RequestResult result
        = RequestResult::failed(QStringLiteral("The request service is unavailable"));
    if (const auto requests = service()) {
        auto pending4 = requests->createRequest(row, season, episode);
        result = co_await pending4;
    }
    // None here means only that the model is gone; the request may still have reached the service.
    if (!self)
        co_return std::nullopt;
    m_filing.remove(key);
    notifyListeners();
    co_return result;
}

QCoro::Task<std::optional<RequestResult>> ContentRequestsModel::retry(qint64 requestId)
{
    // None tells the caller that this id is already being retried, as opposed to a result that
    // failed.
    if (m_retrying.contains(requestId))
        co_return std::nullopt;
    m_retrying.insert(requestId);
    notifyListeners();
    QPointer<ContentRequestsModel> self(this);
    RequestResult result
        = RequestResult::failed(QStringLiteral("The request service is unavailable"));
    if (const auto requests = service()) {
        auto pending5 = requests->retryRequest(requestId);
        result = co_await pending5;
    }
    if (!self)
        co_return std::nullopt;
    // Only the mark is cleared; the row in m_requests keeps its old status until a reload or a
    // poll updates it.
    m_retrying.remove(requestId);
    notifyListeners();
    co_return result;
}

} // namespace navro::library
