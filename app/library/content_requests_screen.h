#pragma once

#include "app/library/content_requests_model.h"
#include "app/library/library_page.h"
#include "app/library/request_dialogs.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace navro {

class SegmentedSelector;
struct TitleRoutes;

namespace library {

class LibraryButton;
class RequestCard;
class SearchResultRow;

// The one screen of content requests: "Search Catalog", where the user searches the outside
// movie database and files requests for titles the catalog lacks (or a season or episode of a
// series it has), and "My Requests", the user's requests with their live status, where a failed
// request can be queued again and a declined one reviewed a second time. It opens on `initialTab`
// (0 the search, 1 the user's requests) and loads the requests at once either way.
class ContentRequestsScreen : public LibraryPage
{
    Q_OBJECT
public:
    ContentRequestsScreen(int initialTab, ContentRequestsModel::ServiceLookup services,
        const TitleRoutes *routes, std::unique_ptr<PollTicker> ticker = {},
        QWidget *parent = nullptr);
    ~ContentRequestsScreen() override;

    ContentRequestsModel *model() const { return m_model; }

    QCoro::Task<void> search();
    QCoro::Task<void> requestTitle(QJsonObject row);
    QCoro::Task<void> showSeasonRequestForm(QJsonObject row);
    QCoro::Task<void> offerAvailableTitle(bool series, QJsonObject row, QString synopsis,
        qint64 entryId, QString posterPath, QString title);
    void openCatalogEntry(bool series, const QString &synopsis, qint64 entryId,
        const QString &posterPath, const QString &title);
    QCoro::Task<void> retryRequest(QJsonObject row);

    // The pieces (tests and the demo).
    SegmentedSelector *tabs() const { return m_tabs; }
    QLineEdit *searchField() const { return m_field; }
    LibraryButton *searchButton() const { return m_searchButton; }
    QList<SearchResultRow *> resultRows() const;
    QList<RequestCard *> requestCards() const;
    // The text of the view shown in place of results or requests (empty while a list shows).
    QString placeholderText() const;
    // "My Requests" or "My Requests (n)".
    static QString requestsTabLabel(qsizetype count);

private:
    void sync();
    void rebuildResults();
    void rebuildRequests();
    void refreshTab();
    void toast(const QString &message, int kind);

    ContentRequestsModel *m_model;
    const TitleRoutes *m_routes;
    SegmentedSelector *m_tabs = nullptr;
    QWidget *m_searchTab;
    QWidget *m_requestsTab;
    QLineEdit *m_field = nullptr;
    LibraryButton *m_searchButton = nullptr;
    QAction *m_clearAction = nullptr;
    QScrollArea *m_resultsArea = nullptr;
    QScrollArea *m_requestsArea = nullptr;
    QString m_resultsShown;
    QString m_requestsShown;
    QString m_placeholder[2];
};

} // namespace library
} // namespace navro
