/*
 * Shows the user's collections as a paged grid of cards and lets the user open, create and delete
 * them. The PagedListController holds the list's state: it gets its pages from fetchPage() and
 * signals each change, upon which rebuild() picks the body to show: spinner, error, empty message
 * or grid. A successful creation and every finished deletion attempt refresh the controller, so
 * the cards come from the service's answer and are not edited in place. Dialogs and requests can
 * outlast the screen, so callbacks and coroutines that come back to it hold a QPointer and check
 * it first.
 */
#include "app/library/collections_screen.h"

#include "app/core/common/detached.h"
#include "app/core/records/format_error.h"
#include "app/library/collection_card_delegate.h"
#include "app/library/collections_api.h"
#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/library_style.h"
#include "app/library/poster_image_cache.h"
#include "app/library/tile_grid.h"
#include "app/social/page_header_bar.h"
#include "app/ui/form_text_field.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/paged_list_model.h"
#include "app/ui/paged_list_view.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"
#include "app/ui/toolbar_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::library {

namespace {

constexpr double loadAhead = 600.0;

// Unwraps a list item, which the model stores as a JSON value in a variant. Anything that is not
// an object becomes an empty object, so lookups in it give undefined values instead of failing.
QJsonObject objectOf(const QVariant &item)
{
    return item.toJsonValue().toObject();
}

// A dark card of the screen's small dialogs.
class DialogCard : public QWidget
{
public:
    DialogCard(QColor fill, int radius)
        : m_fill(fill)
        , m_radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(style::hairline, 1));
        p.setBrush(m_fill);
        // The half-pixel inset keeps the 1-pixel outline inside the widget: on a card 240 wide the
        // line is centred on 0.5 and 239.5 and covers the outermost pixels fully.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_fill;
    int m_radius;
};

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Without this QLabel guesses the format and would render text that looks like markup as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::text::sectionTitle.font(l->font()));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, ui::style::primaryText);
    l->setPalette(pal);
    return l;
}

} // namespace

CollectionsScreen::CollectionsScreen(
    QPointer<AuthSession> session, DetailRoute detailRoute, QWidget *parent)
    : LibraryPage(QStringLiteral("Collections"), std::nullopt, parent)
    , m_session(std::move(session))
    , m_detailRoute(std::move(detailRoute))
{
    setObjectName(QStringLiteral("collectionsScreen"));
    QPointer<CollectionsScreen> self(this);
    // The first callback loads a page and the second gives an item's id. The first is an ordinary
    // function that returns fetchPage()'s task, not a coroutine itself. If it awaited anything,
    // its captured pointer would have to outlive the wait along with the lambda object.
    m_controller = new ui::PagedListController(
        [self](int page, int limit) -> QCoro::Task<ui::PageResult> {
            if (!self)
                throw std::runtime_error("The page is closed");
            return self->fetchPage(page, limit);
        },
        [](const QVariant &item) { return objectOf(item).value(QLatin1String("id")).toVariant(); },
        loadAhead, this);
    auto *refresh
        = new ui::ToolbarIconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), [self] {
              if (self)
                  detached(self->reload());
          });
    refresh->setObjectName(QStringLiteral("refreshButton"));
    m_newButton = new LibraryButton(
        QStringLiteral("NEW"), LibraryButton::accent(36), QStringLiteral("add"));
    m_newButton->setObjectName(QStringLiteral("newButton"));
    connect(m_newButton, &QPushButton::clicked, this, &CollectionsScreen::showNewCollectionDialog);
    header()->setActions({refresh, m_newButton});
    // Connected before reload() starts, so that changes during the first load reach rebuild(). The
    // direct call gives the page a body without waiting for a signal.
    connect(m_controller, &ui::PagedListController::changed, this, &CollectionsScreen::rebuild);
    rebuild();
    detached(reload());
}

QCoro::Task<void> CollectionsScreen::reload()
{
    // Nothing of the screen is used after the wait, so this needs no check that it still exists.
    // The body changes through the controller's signal, not here.
    co_await m_controller->refresh();
}

QCoro::Task<ui::PageResult> CollectionsScreen::fetchPage(int page, int limit)
{
    auto pending = CollectionsApi::fetchCollectionsPage(m_session, page, limit);
    const QJsonObject data = co_await pending;
    ui::PageResult result
        = ui::readPageInfo(limit, {QStringLiteral("collections"), QStringLiteral("items")}, data);
    for (const QVariant &item : std::as_const(result.items)) {
        const QJsonValue value = item.toJsonValue();
        // One bad entry fails the whole page. Opening and deleting read the id with toInteger(),
        // which turns a missing one into 0, so such an entry must not get as far as a card.
        if (!value.isObject())
            throw FormatError(QStringLiteral("a collection of the list is not an object"));
        const QJsonValue id = value.toObject().value(QLatin1String("id"));
        if (id.isUndefined() || id.isNull())
            throw FormatError(QStringLiteral("a collection of the list has no id"));
    }
    co_return result;
}

// Keeps the grid animating while cards are entering or a further page is loading, and stops it
// otherwise. While cards are entering it calls itself again every 500 ms, because no controller
// signal marks the end of the entrance. It does nothing when another body is shown, as m_grid is
// null then.
void CollectionsScreen::syncAnimation()
{
    if (!m_grid)
        return;
    const bool entering = m_delegate && m_delegate->isEntering(m_controller->itemCount());
    m_grid->setAnimating(entering || m_controller->loadingMore());
    if (entering) {
        // Looked at again once the entrance is over.
        QPointer<CollectionsScreen> self(this);
        QTimer::singleShot(500, this, [self] {
            if (self)
                self->syncAnimation();
        });
    }
}

// Builds the list body anew. The paged wrapper is returned for the page to show, while m_grid
// keeps the inner view, the one syncAnimation() controls.
QWidget *CollectionsScreen::makeGrid()
{
    auto *view = new LibraryListView;
    view->setObjectName(QStringLiteral("collectionsGrid"));
    auto *paged = new ui::PagedListView(m_controller, nullptr, false, view);
    auto *grid = new TileGrid(view,
        {style::collectionTileWidth, style::collectionTileHeight, style::collectionGap,
            style::collectionGap, style::spacingLarge, 8});
    auto *delegate = new CollectionCardDelegate(grid, view);
    view->setItemDelegate(delegate);
    m_grid = view;
    m_delegate = delegate;
    QPointer<CollectionsScreen> self(this);
    const auto open = [self](const QModelIndex &index) {
        // The tile that stands for a page still loading has no collection behind it, so a click or
        // key on it is ignored. The options handler below makes the same check.
        if (self && index.isValid() && !index.data(ui::PagedListModel::LoadingTileRole).toBool())
            self->openCollection(objectOf(index.data(ui::PagedListModel::ItemRole)));
    };
    // The view reports a click anywhere on a card, its button included. The delegate is asked
    // first whether the click was for the button; without that, asking for the options would also
    // open the collection.
    connect(view, &QListView::clicked, this, [open, delegate](const QModelIndex &index) {
        if (!delegate->takeButtonClick(index))
            open(index);
    });
    connect(view, &QListView::activated, this, open);
    const auto options = [self](const QModelIndex &index) {
        if (self && index.isValid() && !index.data(ui::PagedListModel::LoadingTileRole).toBool())
            self->showCollectionOptions(objectOf(index.data(ui::PagedListModel::ItemRole)));
    };
    connect(delegate, &CollectionCardDelegate::optionsRequested, this, options);
    // The view's remove request leads to the same options dialog as the card's button, so nothing
    // is deleted without passing through the dialogs.
    connect(view, &LibraryListView::removeRequested, this, options);
    return paged;
}

void CollectionsScreen::rebuild()
{
    // The order of the tests decides. Refreshing comes first, so a retry replaces the old error
    // with the spinner. The error comes before the item count, so a failed first load is not
    // presented as an empty list.
    Shown next = Shown::List;
    if (m_controller->refreshing())
        next = Shown::Loading;
    else if (m_controller->error())
        next = Shown::Error;
    else if (m_controller->itemCount() == 0)
        next = Shown::Empty;
    // While the kind of body stays the same the widgets are kept. When a further page arrives the
    // grid therefore survives with its scroll position, and just the animation state is brought up
    // to date.
    if (next == m_shown) {
        syncAnimation();
        return;
    }
    m_shown = next;
    // Cleared before the body is replaced, so that m_grid does not go on pointing at the old grid;
    // makeGrid() sets it again for the list.
    m_grid = nullptr;
    QPointer<CollectionsScreen> self(this);
    switch (next) {
    case Shown::Loading:
        setBody(spinnerView());
        break;
    case Shown::Error: {
        setBody(errorView(
            QString(), m_controller->error().value_or(QString()), QStringLiteral("Retry"), [self] {
                if (self)
                    detached(self->reload());
            }));
        break;
    }
    case Shown::Empty: {
        auto *icon = new IconBadge(
            [](QPainter &p, const QRectF &r, const QColor &c) {
                ui::IconSet::paint(p, QStringLiteral("folder_off"), r, c);
            },
            style::white(110), 80);
        auto *create
            = new LibraryButton(QStringLiteral("CREATE COLLECTION"), LibraryButton::accent());
        create->setObjectName(QStringLiteral("createCollectionButton"));
        connect(create, &QPushButton::clicked, this, &CollectionsScreen::showNewCollectionDialog);
        setBody(messageView(icon, QString(), QStringLiteral("Nothing here yet."), create));
        break;
    }
    case Shown::List:
        setBody(makeGrid());
        break;
    case Shown::None:
        break;
    }
    syncAnimation();
}

void CollectionsScreen::openCollection(const QJsonObject &collection)
{
    if (!m_detailRoute)
        return;
    ui::Navigator *navigator = ui::Navigator::of(this);
    ui::Route *route = m_detailRoute(collection.value(QLatin1String("id")).toInteger());
    // The route belongs to this method until push() gets it, so it is deleted when there is no
    // navigator to take it. Deleting a null route is harmless.
    if (!navigator || !route) {
        delete route;
        return;
    }
    detached(navigator->push(route));
}

void CollectionsScreen::showCollectionOptions(const QJsonObject &collection)
{
    auto *card = new DialogCard(style::elevatedFill, style::radiusPanel);
    card->setObjectName(QStringLiteral("collectionOptions"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    LibraryButton::Look renameLook = LibraryButton::bare(ui::style::primaryText, 44);
    renameLook.fullWidth = true;
    auto *rename
        = new LibraryButton(QStringLiteral("Rename"), renameLook, QStringLiteral("edit"), card);
    rename->setObjectName(QStringLiteral("renameOption"));
    LibraryButton::Look deleteLook = LibraryButton::bare(style::danger, 44);
    deleteLook.fullWidth = true;
    auto *remove
        = new LibraryButton(QStringLiteral("Delete"), deleteLook, QStringLiteral("delete"), card);
    remove->setObjectName(QStringLiteral("deleteOption"));
    column->addWidget(rename);
    column->addWidget(remove);
    ui::OverlayDialog::Options options;
    options.maximum = QSize(240, 140);
    options.accessibleName = QStringLiteral("Collection options");
    ui::OverlayDialog *dialog = ui::OverlayDialog::open(this, card, options);
    if (!dialog)
        return;
    // No rename call exists: "Rename" only closes.
    connect(rename, &QPushButton::clicked, dialog, &ui::OverlayDialog::close);
    QPointer<CollectionsScreen> self(this);
    // The collection is captured by value, so a refresh of the list while the dialog is open does
    // not change what will be deleted. The options dialog closes before the confirmation opens,
    // and the screen is checked again after that.
    connect(remove, &QPushButton::clicked, dialog, [self, dialog, collection] {
        dialog->close();
        if (self)
            self->confirmRemove(collection);
    });
    // Focus starts on the entry that changes nothing, so a key pressed right after opening does
    // not land on "Delete".
    rename->setFocus(Qt::PopupFocusReason);
}

void CollectionsScreen::confirmRemove(const QJsonObject &collection)
{
    QPointer<CollectionsScreen> self(this);
    ui::OverlayDialog::ask(this,
        {QStringLiteral("Delete Collection"),
            QStringLiteral("\"") + CollectionCardDelegate::nameOf(collection)
                + QStringLiteral("\" will be deleted. The titles in it stay in the catalog."),
            QStringLiteral("Delete"), QStringLiteral("Cancel"), true},
        [self, collection] {
            if (self)
                detached(self->removeCollection(collection));
        });
}

// Takes the collection by value because a coroutine keeps its parameters for its whole life, while
// a reference could dangle after the first wait.
QCoro::Task<void> CollectionsScreen::removeCollection(QJsonObject collection)
{
    QPointer<CollectionsScreen> self(this);
    auto pending2 = CollectionsApi::deleteCollection(
        m_session, collection.value(QLatin1String("id")).toInteger());
    const bool deleted = co_await pending2;
    if (!self)
        co_return;
    // A failure shows a toast, and the refresh below follows in both cases, so the grid shows what
    // the service really holds.
    if (!deleted)
        ui::showErrorToast(this, QStringLiteral("Failed to delete collection"));
    co_await m_controller->refresh();
}

void CollectionsScreen::showNewCollectionDialog()
{
    // Both the header button and the empty page's button lead here; a second press while the
    // dialog is open does nothing. A dialog that is already closing does not block a new one.
    if (m_newDialog && !m_newDialog->isClosing())
        return;
    auto *card = new DialogCard(style::newCollectionFill, style::radiusPanel);
    card->setObjectName(QStringLiteral("newCollectionDialog"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(14);
    column->addWidget(titleLabel(QStringLiteral("New Collection"), card));
    auto *field = new ui::FormTextField(QStringLiteral("e.g. Action Classics"), 1, {},
        ui::FormTextField::Capitalization::None, std::nullopt, card);
    field->setObjectName(QStringLiteral("newCollectionName"));
    column->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    auto *cancel = new LibraryButton(
        QStringLiteral("CANCEL"), LibraryButton::bare(style::white(200)), {}, card);
    cancel->setObjectName(QStringLiteral("newCollectionCancel"));
    auto *create = new LibraryButton(QStringLiteral("CREATE"), LibraryButton::accent(36), {}, card);
    create->setObjectName(QStringLiteral("newCollectionCreate"));
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    column->addLayout(buttons);
    ui::OverlayDialog::Options options;
    options.maximum = QSize(420, 240);
    options.accessibleName = QStringLiteral("New Collection");
    ui::OverlayDialog *dialog = ui::OverlayDialog::open(this, card, options);
    if (!dialog)
        return;
    m_newDialog = dialog;
    m_createButton = create;
    dialog->setDefaultButton(create);
    connect(cancel, &QPushButton::clicked, dialog, &ui::OverlayDialog::close);
    QPointer<CollectionsScreen> self(this);
    // The raw field pointer is usable here because the field and the button are children of the
    // same card: while the button can be clicked, the field exists.
    connect(create, &QPushButton::clicked, this, [self, field] {
        if (self)
            detached(self->submitNewCollection(field->text()));
    });
    field->lineEdit()->setFocus(Qt::PopupFocusReason);
}

QCoro::Task<void> CollectionsScreen::submitNewCollection(QString name)
{
    // An empty name does nothing; the name is sent as typed (spaces too). One request at a time.
    if (name.isEmpty() || m_creating)
        co_return;
    // The flag belongs to the screen, not to a dialog. If the user closes the dialog during a
    // request and opens another, CREATE there does nothing until the first request has ended.
    m_creating = true;
    // The dialog this request came from: the one open when it ends may be another.
    const QPointer<ui::OverlayDialog> dialog = m_newDialog;
    // Taken now, like the dialog, because opening another dialog during the wait overwrites
    // m_createButton, and the busy state has to be cleared on the button that received it.
    const auto button = m_createButton;
    if (button)
        button->setBusy(true);
    QPointer<CollectionsScreen> self(this);
    bool created = false;
    try {
        auto pending3 = CollectionsApi::createCollection(m_session, name);
        // The returned object is not needed: coming back without an exception means success, and
        // the refresh at the end brings in the new card.
        co_await pending3;
        created = true;
    } catch (...) {
        created = false; // the dialog stays open with its text
    }
    if (!self)
        co_return;
    // Reset on failure as well as on success, before the early return below; otherwise one failed
    // attempt would block every later one on this screen.
    m_creating = false;
    if (button)
        button->setBusy(false);
    if (!created)
        co_return;
    if (dialog)
        dialog->close();
    co_await m_controller->refresh();
}

} // namespace navro::library
