/*
 * Turns the request model's state into two tabs of widgets and turns clicks into model calls and
 * dialogs. State flows one way: a click changes the model, its changed signal runs sync, and sync
 * rebuilds whichever tab's content differs from what is on show. The request, season and retry
 * flows are coroutines that wait on dialogs and on the model. The screen may be gone when such a
 * wait ends, so these flows test a QPointer to it before using it again. The constructor must
 * build every widget before the first sync, which touches nearly all of them.
 */
#include "app/library/content_requests_screen.h"

#include "app/catalog/segmented_selector.h"
#include "app/catalog/title_routes.h"
#include "app/core/common/detached.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"
#include "app/library/library_button.h"
#include "app/library/library_style.h"
#include "app/library/request_rows.h"
#include "app/library/request_rules.h"
#include "app/social/page_header_bar.h"
#include "app/ui/focus_ring_frame.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/notification_type.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"
#include "app/ui/toolbar_icon_button.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace navro::library {

namespace {

// Shared by the search bar and the list column, which also have the same 24 px side margins, so
// that their edges line up.
constexpr int listMaxWidth = 960;

// The content is resized to the viewport's width, so a horizontal bar is switched off. Area and
// viewport both stay unfilled to let the page background through.
QScrollArea *scrollArea(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// A centred column, at most listMaxWidth wide, holding the widgets 12 px apart.
QWidget *column(const QList<QWidget *> &widgets)
{
    // The margins belong to the outer widget and the width cap to the inner one. In a 1200 px
    // viewport, 1152 px remain inside the margins, so the inner column stops at 960 px. The
    // stretch after the last widget keeps a short list at the top instead of spreading it over the
    // height.
    auto *outer = new QWidget;
    outer->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(outer);
    row->setContentsMargins(24, 16, 24, 32);
    auto *inner = new QWidget(outer);
    inner->setMaximumWidth(listMaxWidth);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget *w : widgets) {
        w->setParent(inner);
        layout->addWidget(w);
    }
    layout->addStretch();
    row->addWidget(inner, 1);
    return outer;
}

// Text that is equal for equal rows in equal order, used to tell whether a list has to be built
// again. Any changed field in a row changes it, also one that no widget shows. An empty list gives
// an empty text.
QString signature(const QList<QJsonObject> &rows)
{
    QByteArray text;
    for (const QJsonObject &row : rows)
        text += QJsonDocument(row).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text);
}

} // namespace

// With 0 requests there is no number, so the constructor's first label is plain; 3 requests give
// "My Requests (3)".
QString ContentRequestsScreen::requestsTabLabel(qsizetype count)
{
    return count == 0 ? QStringLiteral("My Requests")
                      : QStringLiteral("My Requests (") + QString::number(count) + QLatin1Char(')');
}

// Any initialTab other than 0 opens "My Requests". A null ticker is replaced here, because passing
// it on explicitly would bypass the model's own default argument. The routes pointer is kept
// without taking ownership, so what it points to must outlive the screen.
ContentRequestsScreen::ContentRequestsScreen(int initialTab,
    ContentRequestsModel::ServiceLookup services, const TitleRoutes *routes,
    std::unique_ptr<PollTicker> ticker, QWidget *parent)
    : LibraryPage(QStringLiteral("Request Content"),
        QStringLiteral("Request movies & TV series to be added to the Navro library"), parent)
    , m_model(new ContentRequestsModel(std::move(services),
          ticker ? std::move(ticker) : std::make_unique<TimerPollTicker>(), this))
    , m_routes(routes)
    , m_searchTab(new QWidget)
    , m_requestsTab(new QWidget)
{
    setObjectName(QStringLiteral("contentRequestsScreen"));
    QPointer<ContentRequestsScreen> self(this);
    // The callback only tells the model. The visible switch comes back through changed and sync,
    // so the model's tab stays the single source for what is shown.
    m_tabs = new SegmentedSelector(
        {{0, QStringLiteral("Search Catalog"), std::nullopt},
            {1, requestsTabLabel(0), std::nullopt}},
        initialTab == 0 ? 0 : 1, // the tab it opens on, lit from the start
        [self](const QVariant &value) {
            if (self)
                self->m_model->setTab(value.toInt());
        },
        36);
    m_tabs->setObjectName(QStringLiteral("requestTabs"));
    // By keyboard: Tab reaches the tabs (with the kit's ring), Left and Right switch them.
    auto *tabFrame = new ui::FocusRingFrame(m_tabs, ui::style::radiusControl, 3);
    auto *refresh
        = new ui::ToolbarIconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), [self] {
              if (self)
                  self->refreshTab();
          });
    refresh->setObjectName(QStringLiteral("refreshButton"));
    header()->setActions({tabFrame, refresh});

    // The search tab: the field and "Search" over the results.
    auto *searchColumn = new QVBoxLayout(m_searchTab);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(0);
    auto *barHost = new QWidget(m_searchTab);
    auto *barHostRow = new QHBoxLayout(barHost);
    barHostRow->setContentsMargins(24, 16, 24, 4);
    auto *bar = new QWidget(barHost);
    bar->setMaximumWidth(listMaxWidth);
    barHostRow->addWidget(bar, 1);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(10);
    m_field = new QLineEdit(bar);
    m_field->setObjectName(QStringLiteral("requestSearchField"));
    m_field->setPlaceholderText(QStringLiteral("Search anime movies or TV series to request..."));
    m_field->setMinimumHeight(42);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: white; border: 1px solid %2;"
                       " border-radius: 10px; padding: 0 10px; font-size: 14px; }"
                       "QLineEdit:focus { border-color: %3; }")
            .arg(style::fieldFill.name(), style::hairline.name(QColor::HexArgb),
                style::accentLight.name()));
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::PlaceholderText, style::white(115));
    m_field->setPalette(pal);
    m_field->addAction(ui::IconSet::icon(QStringLiteral("search"), 18, style::white(150)),
        QLineEdit::LeadingPosition);
    m_clearAction
        = m_field->addAction(ui::IconSet::icon(QStringLiteral("close"), 16, style::white(170)),
            QLineEdit::TrailingPosition);
    m_clearAction->setToolTip(QStringLiteral("Clear"));
    m_clearAction->setVisible(false);
    connect(m_clearAction, &QAction::triggered, this, [self] {
        if (!self)
            return;
        // The order saves work: while results are on show the field's text is not part of what
        // rebuildResults compares, so emptying the field builds nothing. The model then drops the
        // results, and the empty view is made with the field already blank.
        self->m_field->clear();
        self->m_model->clearSearch();
    });
    // The rebuild is needed while there are no results, because the placeholder quotes the field's
    // text. With results on show it compares equal and returns early, so typing does not disturb
    // the list.
    connect(m_field, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self) {
            self->m_clearAction->setVisible(!text.isEmpty());
            self->rebuildResults();
        }
    });
    connect(m_field, &QLineEdit::returnPressed, this, [self] {
        if (self)
            detached(self->search());
    });
    barRow->addWidget(m_field, 1);
    m_searchButton = new LibraryButton(
        QStringLiteral("Search"), LibraryButton::accent(42), QStringLiteral("search"), bar);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    connect(m_searchButton, &QPushButton::clicked, this, [self] {
        if (self)
            detached(self->search());
    });
    barRow->addWidget(m_searchButton);
    searchColumn->addWidget(barHost);
    m_resultsArea = scrollArea(m_searchTab);
    searchColumn->addWidget(m_resultsArea, 1);

    auto *requestsColumn = new QVBoxLayout(m_requestsTab);
    requestsColumn->setContentsMargins(0, 0, 0, 0);
    m_requestsArea = scrollArea(m_requestsTab);
    requestsColumn->addWidget(m_requestsArea, 1);

    // Both tabs sit in one column with the same stretch, and sync keeps just one of them visible,
    // so that one takes the whole height. The two tab widgets were created without a parent and
    // get the body as theirs when they are added here.
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_searchTab, 1);
    bodyLayout->addWidget(m_requestsTab, 1);
    setBody(body);

    // Connected before setTab, so that a change it announces is not missed. The direct sync that
    // follows fills the screen even if nothing was announced.
    connect(m_model, &ContentRequestsModel::changed, this, &ContentRequestsScreen::sync);
    m_model->setTab(initialTab == 0 ? 0 : 1);
    sync();
    // The list is loaded whichever tab shows, so that its count is known from the start (showing
    // "My Requests" has started one load already).
    if (m_model->tab() == 0)
        detached(m_model->reload());
}

ContentRequestsScreen::~ContentRequestsScreen()
{
    // The model is a child object and would otherwise be deleted in the QObject destructor, after
    // this class's own members are gone. It is disposed of here while they still exist.
    m_model->dispose();
}

// On the search tab this runs a search for the field's present text, which may differ from the
// text last searched for. With a blank field nothing happens.
void ContentRequestsScreen::refreshTab()
{
    if (m_model->tab() == 0)
        detached(search());
    else
        detached(m_model->reload());
}

void ContentRequestsScreen::toast(const QString &message, int kind)
{
    ui::ToastService::enqueue(this, message, ui::NotificationType(kind));
}

// Nothing of the screen is used after the wait, so no check that it still exists is needed here.
QCoro::Task<void> ContentRequestsScreen::search()
{
    auto pending = m_model->search(m_field->text());
    co_await pending;
}

// Runs on every change of the model and updates both tabs, including the hidden one, so a tab is
// up to date the moment it is shown. It can be called often because each rebuild returns early
// when its content would be the same.
void ContentRequestsScreen::sync()
{
    const bool searchTab = m_model->tab() == 0;
    m_tabs->setSelected(m_model->tab() == 0 ? 0 : 1);
    // The second segment's label follows the number of loaded requests.
    m_tabs->setOptionLabel(1, requestsTabLabel(m_model->requests().size()));
    m_searchTab->setVisible(searchTab);
    m_requestsTab->setVisible(!searchTab);
    m_searchButton->setBusy(m_model->isSearching());
    rebuildResults();
    rebuildRequests();
}

// Finds just the rows on show: old content is taken out of the area before it is deleted, so rows
// waiting for deletion are not counted. The same holds for requestCards.
QList<SearchResultRow *> ContentRequestsScreen::resultRows() const
{
    return m_resultsArea->findChildren<SearchResultRow *>();
}

QList<RequestCard *> ContentRequestsScreen::requestCards() const
{
    return m_requestsArea->findChildren<RequestCard *>();
}

// Empty while the current tab shows a spinner or rows, since each rebuild clears its text first
// and sets it again only for an empty list.
QString ContentRequestsScreen::placeholderText() const
{
    return m_placeholder[m_model->tab() == 0 ? 0 : 1];
}

void ContentRequestsScreen::rebuildResults()
{
    // What the results show; nothing is built again while it stays the same.
    QString shown = m_model->isSearching() ? QStringLiteral("searching") : QString();
    if (shown.isEmpty()) {
        shown = signature(m_model->searchResults());
        for (const QJsonObject &row : m_model->searchResults()) {
            const QJsonValue id = row.value(QLatin1String("id"));
            // Two marks for each row, because filing and open requests change a row's look without
            // changing its JSON. With two rows, the first being filed and the second already
            // requested, "b--r" is added.
            shown += m_model->isFiling(id) ? QLatin1Char('b') : QLatin1Char('-');
            shown += m_model->hasOpenRequest(id) ? QLatin1Char('r') : QLatin1Char('-');
        }
        if (m_model->searchResults().isEmpty())
            shown += QStringLiteral("empty:") + m_field->text();
    }
    if (shown == m_resultsShown)
        return;
    m_resultsShown = shown;
    // Focus and scroll position are read before the old content is taken out, since hiding it
    // loses the focus. Rows are not matched up afterwards: if one of them had the keyboard, the
    // search field gets it.
    const bool hadFocus = m_resultsArea->isAncestorOf(QApplication::focusWidget());
    const int scroll = m_resultsArea->verticalScrollBar()->value();
    m_placeholder[0].clear();
    QPointer<ContentRequestsScreen> self(this);
    QWidget *content = nullptr;
    if (m_model->isSearching()) {
        content = spinnerView();
    } else if (!m_model->searchResults().isEmpty()) {
        QList<QWidget *> rows;
        for (const QJsonObject &row : m_model->searchResults()) {
            const RequestRules::SearchRow info = RequestRules::readSearchRow(row);
            const QString title = info.title.value_or(QStringLiteral("this title"));
            SearchResultRow::Actions actions;
            // The row is captured by value, because the model may replace its result list while
            // this button still exists.
            actions.request = [self, row] {
                if (self)
                    detached(self->requestTitle(row));
            };
            actions.addSeason = [self, row] {
                if (self)
                    detached(self->showSeasonRequestForm(row));
            };
            // Without a catalog id there is nothing to open, so both open actions stay unset.
            if (info.postId) {
                const qint64 entry = *info.postId;
                actions.openMovie = [self, info, entry, title] {
                    if (self)
                        self->openCatalogEntry(false, info.synopsis, entry, info.posterPath, title);
                };
                actions.openSeries = [self, info, entry, title] {
                    if (self)
                        self->openCatalogEntry(true, info.synopsis, entry, info.posterPath, title);
                };
            }
            const QJsonValue id = row.value(QLatin1String("id"));
            rows << new SearchResultRow(
                row, m_model->hasOpenRequest(id), m_model->isFiling(id), actions);
        }
        content = column(rows);
    } else {
        const QString text = m_field->text();
        m_placeholder[0] = text.isEmpty()
            ? QStringLiteral("Type a title above to search from database")
            : QStringLiteral("No results found for \"") + text + QLatin1Char('"');
        auto *icon = new IconBadge(
            [](QPainter &p, const QRectF &r, const QColor &c) {
                ui::IconSet::paint(p, QStringLiteral("movie"), r, c);
            },
            style::white(110), 80);
        content = messageView(icon, QString(), m_placeholder[0], nullptr);
    }
    content->setObjectName(QStringLiteral("resultsContent"));
    // The old rows go later: this may run inside a click on one of their buttons.
    if (QWidget *old = m_resultsArea->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_resultsArea->setWidget(content);
    // This must come after setWidget, which switches the automatic background fill on for the
    // widget it is given.
    content->setAutoFillBackground(false); // the page shows through
    m_resultsArea->verticalScrollBar()->setValue(scroll);
    if (hadFocus)
        m_field->setFocus(Qt::OtherFocusReason);
}

void ContentRequestsScreen::rebuildRequests()
{
    QString shown
        = m_model->isLoading() ? QStringLiteral("loading") : signature(m_model->requests());
    // A retry changes a card's look but not its JSON, so each row adds its own mark: three
    // requests with the second being retried add "-b-". The cards are then rebuilt when a retry
    // starts and again when it ends.
    for (const QJsonObject &row : m_model->requests())
        shown += m_model->isRetrying(jsonToInt(row.value(QLatin1String("id")))) ? QLatin1Char('b')
                                                                                : QLatin1Char('-');
    if (shown == m_requestsShown)
        return;
    m_requestsShown = shown;
    // The keyboard stays on the same request's button when the cards are made again.
    qint64 focusedRequest = -1;
    // Climbs from the focused widget to the area to find the card around it. The request id is
    // kept rather than the card, which is about to be replaced; -1 means that no card had the
    // focus.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_requestsArea->isAncestorOf(focus))
        for (QWidget *w = focus; w && w != m_requestsArea; w = w->parentWidget())
            if (auto *card = qobject_cast<RequestCard *>(w))
                focusedRequest = card->requestId();
    const int scroll = m_requestsArea->verticalScrollBar()->value();
    m_placeholder[1].clear();
    QPointer<ContentRequestsScreen> self(this);
    QWidget *content = nullptr;
    if (m_model->isLoading()) {
        content = spinnerView();
    } else if (m_model->requests().isEmpty()) {
        m_placeholder[1] = QStringLiteral("You have not submitted any content requests yet.");
        auto *icon = new IconBadge(
            [](QPainter &p, const QRectF &r, const QColor &c) {
                ui::IconSet::paint(p, QStringLiteral("inbox"), r, c);
            },
            style::white(110), 80);
        content = messageView(icon, QString(), m_placeholder[1], nullptr);
    } else {
        QList<QWidget *> cards;
        RequestCard *focusCard = nullptr;
        for (const QJsonObject &row : m_model->requests()) {
            const qint64 id = jsonToInt(row.value(QLatin1String("id")));
            auto *card = new RequestCard(row, m_model->isRetrying(id), [self, row] {
                if (self)
                    detached(self->retryRequest(row));
            });
            if (id == focusedRequest)
                focusCard = card;
            cards << card;
        }
        content = column(cards);
        // The new button is not inside the area yet, so setting the focus waits for the event
        // loop, when the content is in place. The QPointer covers another rebuild deleting the
        // button before then. A card without a retry button does not get the focus back.
        if (focusCard && focusCard->retryButton())
            QMetaObject::invokeMethod(
                focusCard->retryButton(),
                [b = QPointer<LibraryButton>(focusCard->retryButton())] {
                    if (b)
                        b->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
    }
    content->setObjectName(QStringLiteral("requestsContent"));
    // setWidget deletes the widget it replaces at once. Taking the old one out first leaves it
    // alive until the event loop runs, so a click handler of one of its cards can finish.
    if (QWidget *old = m_requestsArea->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_requestsArea->setWidget(content);
    content->setAutoFillBackground(false); // the page shows through
    m_requestsArea->verticalScrollBar()->setValue(scroll);
}

// The row is taken by value because this coroutine can outlive the widget that started it: the
// lists are rebuilt while a dialog is open. The path is first step, availability check,
// confirmation, filing, and each stage can end it.
QCoro::Task<void> ContentRequestsScreen::requestTitle(QJsonObject row)
{
    const RequestRules::SearchRow info = RequestRules::readSearchRow(row);
    const QJsonValue id = row.value(QLatin1String("id"));
    const QString title = info.title.value_or(QStringLiteral("this title"));
    QPointer<ContentRequestsScreen> self(this);
    switch (RequestRules::firstStep(row, m_model->isFiling(id), m_model->hasOpenRequest(id))) {
    case RequestRules::FirstStep::Stop:
        co_return;
    case RequestRules::FirstStep::OfferAvailable: {
        // Dereferences the catalog id, so firstStep must choose this case only for a row that has
        // one.
        auto pending2 = offerAvailableTitle(
            info.isSeries, row, info.synopsis, *info.postId, info.posterPath, title);
        co_await pending2;
        co_return;
    }
    case RequestRules::FirstStep::AlreadyAvailableToast:
        toast(QStringLiteral("This title is already available in the library!"),
            int(ui::NotificationType::info));
        co_return;
    case RequestRules::FirstStep::SeasonForm: {
        auto pending3 = showSeasonRequestForm(row);
        co_await pending3;
        co_return;
    }
    case RequestRules::FirstStep::CheckAvailability:
        break;
    }
    auto pending4 = m_model->checkAvailability(info.mediaType, title, info.id.value_or(0));
    const std::optional<QJsonObject> answer = co_await pending4;
    if (!self)
        co_return;
    // Only a JSON true together with a numeric id counts as available. With no answer, or one that
    // lacks either, the flow goes on to the confirmation, so a failed check does not block a
    // request.
    if (answer && answer->value(QLatin1String("already_exists")) == QJsonValue(true)
        && answer->value(QLatin1String("existing_post_id")).isDouble()) {
        // Either source is enough to treat the title as a series: the answer's flag or the row's
        // own media type.
        const bool series = answer->value(QLatin1String("is_series")) == QJsonValue(true)
            || row.value(QLatin1String("media_type")) == QJsonValue(QStringLiteral("tv"));
        const QJsonValue known = answer->value(QLatin1String("title"));
        auto pending5 = offerAvailableTitle(series, row, info.synopsis,
            qint64(answer->value(QLatin1String("existing_post_id")).toDouble()), info.posterPath,
            known.isUndefined() || known.isNull() ? title : jsonTextForm(known));
        co_await pending5;
        co_return;
    }
    auto pending6 = RequestDialogs::confirmRequest(this, title, std::nullopt);
    const bool confirmed = co_await pending6;
    if (!self || !confirmed)
        co_return;
    // The result is none when this title is already being filed, for example if a second run got
    // through its dialogs first. The flow then ends without a toast.
    auto pending7 = m_model->file(row);
    const std::optional<RequestResult> result = co_await pending7;
    if (!self || !result)
        co_return;
    // Tested before success, so a title that turned out to be available while filing leads to the
    // offer and not to a toast, whatever success says.
    if (result->alreadyAvailable && result->existingPostId) {
        const bool series = result->mediaType == QStringLiteral("tv")
            || row.value(QLatin1String("media_type")) == QJsonValue(QStringLiteral("tv"));
        auto pending8 = offerAvailableTitle(series, row, info.synopsis, *result->existingPostId,
            info.posterPath, result->title.value_or(title));
        co_await pending8;
        co_return;
    }
    if (result->success) {
        toast(result->message.value_or(QStringLiteral("Request submitted successfully!")),
            int(ui::NotificationType::success));
        co_await m_model->reload();
    } else {
        toast(
            result->message.value_or(QStringLiteral("Failed to submit request. Please try again.")),
            int(ui::NotificationType::error));
    }
}

// Reached from a row's own button, from requestTitle and from offerAvailableTitle. The filing
// check is made before the form opens; file refuses a duplicate again afterwards, because the
// state can change while the dialogs wait.
QCoro::Task<void> ContentRequestsScreen::showSeasonRequestForm(QJsonObject row)
{
    const QJsonValue id = row.value(QLatin1String("id"));
    // Nothing while this title is being filed.
    if (m_model->isFiling(id))
        co_return;
    const RequestRules::SearchRow info = RequestRules::readSearchRow(row);
    const QString seriesTitle = info.title.value_or(QStringLiteral("Series"));
    QPointer<ContentRequestsScreen> self(this);
    auto pending9 = RequestDialogs::seasonRequestForm(
        this, seriesTitle, RequestRules::existingSeasonsText(row), RequestRules::nextSeason(row));
    const std::optional<RequestDialogs::SeasonAnswer> answer = co_await pending9;
    if (!self || !answer)
        co_return;
    const std::optional<qint64> season = RequestRules::parseSeason(answer->season);
    if (!season) {
        toast(QStringLiteral("Please enter a valid season number."),
            int(ui::NotificationType::error));
        co_return;
    }
    // Unlike the season, an episode that yields no value is not an error: none is passed on to the
    // detail text and to file.
    const std::optional<qint64> episode = RequestRules::parseEpisode(answer->episode);
    const QString detail = RequestRules::seasonDetail(*season, episode);
    auto pending10 = RequestDialogs::confirmRequest(this, seriesTitle, detail);
    const bool confirmed = co_await pending10;
    if (!self || !confirmed)
        co_return;
    auto pending11 = m_model->file(row, season, episode);
    const std::optional<RequestResult> result = co_await pending11;
    if (!self || !result)
        co_return;
    if (result->success) {
        toast(result->message.value_or(QStringLiteral("Request for ") + seriesTitle
                  + QLatin1Char(' ') + detail + QStringLiteral(" submitted successfully!")),
            int(ui::NotificationType::success));
        co_await m_model->reload();
    } else {
        toast(result->message.value_or(QStringLiteral("Failed to submit request.")),
            int(ui::NotificationType::error));
    }
}

// The strings are taken by value as well as the row, since they are used after the dialog has
// closed. Any choice other than the two handled ones ends without an action.
QCoro::Task<void> ContentRequestsScreen::offerAvailableTitle(bool series, QJsonObject row,
    QString synopsis, qint64 entryId, QString posterPath, QString title)
{
    QPointer<ContentRequestsScreen> self(this);
    auto pending12 = RequestDialogs::offerAvailableTitle(this, series, title);
    const RequestDialogs::Available choice = co_await pending12;
    if (!self)
        co_return;
    if (choice == RequestDialogs::Available::GoToContent) {
        openCatalogEntry(series, synopsis, entryId, posterPath, title);
    } else if (choice == RequestDialogs::Available::AddSeason) {
        auto pending13 = showSeasonRequestForm(row);
        co_await pending13;
    }
}

// Does nothing without routes, or when the route for this kind of title is not set, so a screen
// can be used without navigation.
void ContentRequestsScreen::openCatalogEntry(bool series, const QString &synopsis, qint64 entryId,
    const QString &posterPath, const QString &title)
{
    if (!m_routes)
        return;
    const ContentItem item
        = RequestRules::catalogEntry(series, synopsis, entryId, posterPath, title);
    const auto &route = series ? m_routes->seriesDetails : m_routes->movieDetails;
    if (route)
        pushTitleRoute(this, route(item));
}

// The request is identified by its numeric id alone, so a row without one cannot be retried.
QCoro::Task<void> ContentRequestsScreen::retryRequest(QJsonObject row)
{
    const QJsonValue idValue = row.value(QLatin1String("id"));
    if (!idValue.isDouble())
        co_return;
    const qint64 id = qint64(idValue.toDouble());
    if (m_model->isRetrying(id))
        co_return;
    const QJsonValue nameValue = row.value(QLatin1String("name"));
    const QString name = nameValue.isUndefined() || nameValue.isNull()
        ? QStringLiteral("this request")
        : jsonTextForm(nameValue);
    // Read once before the dialog, so that the question and the default success message speak of
    // the same kind of retry even if the request's status changes in between.
    const bool requeue = RequestRules::isFailedRequest(row);
    QPointer<ContentRequestsScreen> self(this);
    auto pending14 = RequestDialogs::confirmRetry(this, requeue, name);
    const bool confirmed = co_await pending14;
    if (!self || !confirmed)
        co_return;
    auto pending15 = m_model->retry(id);
    const std::optional<RequestResult> result = co_await pending15;
    if (!self || !result)
        co_return;
    if (result->success) {
        toast(result->message.value_or(requeue
                      ? QStringLiteral("Request re-submitted to download queue!")
                      : QStringLiteral("Request resubmitted successfully for 2nd review!")),
            int(ui::NotificationType::success));
        // Loads the list again after a successful retry so that the card can show the request's
        // new status; after a failure the list is left as it is.
        co_await m_model->reload();
    } else {
        toast(result->message.value_or(QStringLiteral("Failed to retry request")),
            int(ui::NotificationType::error));
    }
}

} // namespace navro::library
