/*
 * Shows a sheet over a window and gives its outcome to the caller as an awaited bool. open()
 * builds the sheet, puts it in an OverlayDialog and suspends until done is emitted, which happens
 * once: from finish() or, failing that, from the destructor. User actions go to the model, whose
 * changes come back through sync(); this sets the widgets from the model's state and picks the
 * page of the stack. The model's finished signal leads to finish(), which closes the dialog.
 */
#include "app/library/add_to_collection_sheet.h"

#include "app/core/common/detached.h"
#include "app/library/add_to_collection_model.h"
#include "app/library/collection_row.h"
#include "app/library/entrance_effect.h"
#include "app/library/library_button.h"
#include "app/library/library_page.h"
#include "app/library/library_style.h"
#include "app/ui/form_text_field.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <coroutine>

namespace navro::library {

namespace {

// These are page indexes of m_stack, so the order must match the addWidget calls in the
// constructor.
enum Body { FormBody = 0, LoadingBody = 1, ListBody = 2, EmptyBody = 3 };

constexpr int padding = 20;

QLabel *label(const QString &text, int size, int weight, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

QLabel *label(const QString &text, const ui::TextStyle &style, QWidget *parent)
{
    return label(text, qRound(style.size), int(style.weight), style.colour, parent);
}

// The completion of one sheet, awaited by open().
struct Completion
{
    bool done = false;
    bool added = false;
    std::coroutine_handle<> waiter;
};

// Bridges the done signal to co_await. If the sheet has finished already, await_ready skips the
// suspension; otherwise the handle is stored for the signal's handler to resume. The state is
// shared because it has to outlast the sheet.
struct CompletionAwaiter
{
    std::shared_ptr<Completion> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    bool await_resume() const { return state->added; }
};

} // namespace

// Resolves to true when the title was added and to false for any other ending. The context widget
// is where the dialog opens and where toasts appear.
QCoro::Task<bool> AddToCollectionSheet::open(
    QWidget *context, QPointer<AuthSession> session, qint64 contentId)
{
    auto state = std::make_shared<Completion>();
    auto *sheet = new AddToCollectionSheet(std::move(session), contentId, context);
    // Connected before the dialog opens, so that a sheet deleted at once still has its ending
    // recorded.
    QObject::connect(sheet, &AddToCollectionSheet::done, [state](bool added) {
        if (state->done)
            return;
        state->done = true;
        state->added = added;
        // The result is stored before this, since resuming runs the waiting code right here. The
        // exchange empties the handle first, so it cannot be resumed twice.
        if (auto w = std::exchange(state->waiter, {}))
            w.resume();
    });
    ui::OverlayDialog::Options options;
    options.maximum = QSize(style::sheetWidth, style::sheetHeight);
    options.accessibleName = QStringLiteral("Add to Collection");
    ui::OverlayDialog *dialog = ui::OverlayDialog::open(context, sheet, options);
    if (!dialog)
        co_return false; // no window: the sheet was deleted, which completed it
    new EntranceEffect(
        sheet, 0.85, style::motionSlideMs, style::motionBaseMs, EntranceEffect::backOut());
    CompletionAwaiter awaiter {state};
    co_return co_await awaiter;
}

// Builds the widgets first, then connects the model, then loads. sync() touches widgets made by
// makeForm, makeList and makeEmpty, so it must not run before all three have.
AddToCollectionSheet::AddToCollectionSheet(
    QPointer<AuthSession> session, qint64 contentId, QWidget *toastContext)
    : m_model(new AddToCollectionModel(std::move(session), contentId, this))
    , m_toastContext(toastContext)
{
    setObjectName(QStringLiteral("addToCollectionSheet"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, 16, padding, padding);
    column->setSpacing(14);

    auto *head = new QHBoxLayout;
    auto *title = label(QStringLiteral("Add to Collection"), ui::text::sectionTitle, this);
    title->setObjectName(QStringLiteral("sheetTitle"));
    head->addWidget(title, 1);
    m_closeButton = new LibraryButton(
        QString(), LibraryButton::bare(style::white(200), 32), QStringLiteral("close"), this);
    m_closeButton->setObjectName(QStringLiteral("sheetClose"));
    m_closeButton->setToolTip(QStringLiteral("Close"));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { finish(false); });
    head->addWidget(m_closeButton);
    column->addLayout(head);

    LibraryButton::Look newLook = LibraryButton::outlined(style::accentLight, 40);
    newLook.fullWidth = true;
    m_newButton
        = new LibraryButton(QStringLiteral("New Collection"), newLook, QStringLiteral("add"), this);
    m_newButton->setObjectName(QStringLiteral("newCollectionButton"));
    connect(m_newButton, &QPushButton::clicked, this, [this] { m_model->setShowCreateForm(true); });
    column->addWidget(m_newButton);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(makeForm());
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(
        new ui::LoadingSpinner(28, style::accent, 3.0, loading), 0, Qt::AlignCenter);
    loading->setMinimumHeight(160);
    m_stack->addWidget(loading);
    m_stack->addWidget(makeList());
    m_stack->addWidget(makeEmpty());
    column->addWidget(m_stack, 1);

    connect(m_model, &AddToCollectionModel::changed, this, &AddToCollectionSheet::sync);
    connect(m_model, &AddToCollectionModel::finished, this, [this](bool added) { finish(added); });
    const auto toast = [this](const QString &message, const QString &title, bool error) {
        // The toast belongs to the widget that opened the sheet; the sheet stands in if there was
        // none or it is gone.
        QWidget *context = m_toastContext ? m_toastContext.data() : this;
        if (error)
            ui::showErrorToast(context, message, title);
        else
            ui::showInfoToast(context, message, title);
    };
    connect(m_model, &AddToCollectionModel::infoMessage, this,
        [toast](const QString &m, const QString &t) { toast(m, t, false); });
    connect(m_model, &AddToCollectionModel::errorMessage, this,
        [toast](const QString &m, const QString &t) { toast(m, t, true); });
    // The model has not notified yet, so the starting state is applied by hand; loading then
    // brings the first change, which shows the spinner.
    sync();
    detached(m_model->loadCollections());
}

AddToCollectionSheet::~AddToCollectionSheet()
{
    // Closed in any other way (the barrier, Escape, the window going): no result.
    if (!m_finished) {
        m_finished = true;
        // The connections still hold at this point, because QObject's own destructor is what drops
        // them, so the waiting open() does hear this.
        emit done(false);
    }
}

// The close button, Cancel and the model's finished signal all end here, and the first one
// decides. m_finished also stops the destructor from sending a second result.
void AddToCollectionSheet::finish(bool added)
{
    if (m_finished)
        return;
    m_finished = true;
    m_added = added;
    m_model->dispose(); // answers still on their way change nothing now
    // Emitting resumes the code waiting in open(), so the sheet's state is settled first and the
    // dialog is closed last.
    emit done(added);
    if (auto *dialog = ui::OverlayDialog::enclosing(this))
        dialog->close();
}

int AddToCollectionSheet::shownBody() const
{
    return m_stack->currentIndex();
}

QWidget *AddToCollectionSheet::makeForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    m_formBack = new LibraryButton(QString(), LibraryButton::bare(ui::style::white(255), 32),
        QStringLiteral("arrow_back"), form);
    m_formBack->setObjectName(QStringLiteral("formBack"));
    m_formBack->setToolTip(QStringLiteral("Back"));
    connect(m_formBack, &QPushButton::clicked, this, &AddToCollectionSheet::leaveForm);
    head->addWidget(m_formBack);
    head->addWidget(label(QStringLiteral("Create New Collection"), ui::text::formTitle, form), 1);
    column->addLayout(head);
    column->addSpacing(4);
    column->addWidget(label(QStringLiteral("Collection Name"), ui::text::fieldLabel, form));
    m_name = new ui::FormTextField(
        QStringLiteral("Enter collection name"), 1,
        [](const QString &text) -> std::optional<QString> {
            // nameError answers with an empty string for a good name, while the field expects no
            // value at all. So three spaces give the message and "Films" gives nullopt.
            const QString error = AddToCollectionModel::nameError(text);
            return error.isEmpty() ? std::nullopt : std::optional<QString>(error);
        },
        ui::FormTextField::Capitalization::None, std::nullopt, form);
    m_name->setObjectName(QStringLiteral("collectionNameField"));
    // Once typed in, the name is checked on every change.
    connect(m_name->lineEdit(), &QLineEdit::textEdited, this, [this] {
        m_nameTouched = true;
        m_name->validate();
    });
    // Return takes the same path as Create, which sync() disables during a request while leaving
    // the field alone, so submitForm checks for a running request itself.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &AddToCollectionSheet::submitForm);
    column->addWidget(m_name);
    column->addSpacing(4);
    column->addWidget(label(QStringLiteral("Description (Optional)"), ui::text::fieldLabel, form));
    m_description = new ui::FormTextField(QStringLiteral("Enter description (optional)"), 3, {},
        ui::FormTextField::Capitalization::None, std::nullopt, form);
    m_description->setObjectName(QStringLiteral("collectionDescriptionField"));
    column->addWidget(m_description);
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    LibraryButton::Look cancelLook = LibraryButton::neutral();
    cancelLook.fullWidth = true;
    m_formCancel = new LibraryButton(QStringLiteral("Cancel"), cancelLook, {}, form);
    m_formCancel->setObjectName(QStringLiteral("formCancel"));
    connect(m_formCancel, &QPushButton::clicked, this, &AddToCollectionSheet::leaveForm);
    LibraryButton::Look createLook = LibraryButton::accent();
    createLook.fullWidth = true;
    m_createButton = new LibraryButton(QStringLiteral("Create"), createLook, {}, form);
    m_createButton->setObjectName(QStringLiteral("formCreate"));
    connect(m_createButton, &QPushButton::clicked, this, &AddToCollectionSheet::submitForm);
    buttons->addWidget(m_formCancel, 1);
    buttons->addWidget(m_createButton, 1);
    column->addLayout(buttons);
    column->addStretch();
    return form;
}

QWidget *AddToCollectionSheet::makeList()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(label(QStringLiteral("Your Collections"),
        ui::text::fieldLabel.withColour(style::white(170)), page));
    m_listScroll = new QScrollArea(page);
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listScroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
    auto *rows = new QWidget;
    rows->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    // The stretch stays last and takes the spare height, so that a few rows sit together at the
    // top.
    m_rowsLayout->addStretch();
    m_listScroll->setWidget(rows);
    // setWidget() turns the background filling of its widget on, so it has to be turned off again
    // afterwards or the sheet's own fill would be covered.
    rows->setAutoFillBackground(false);
    m_listScroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_listScroll, 1);
    // Both buttons share one container, so sync() can hide them together while nothing is
    // selected.
    m_actions = new QWidget(page);
    auto *buttons = new QHBoxLayout(m_actions);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(10);
    LibraryButton::Look cancelLook = LibraryButton::neutral();
    cancelLook.fullWidth = true;
    m_cancelButton = new LibraryButton(QStringLiteral("Cancel"), cancelLook, {}, m_actions);
    m_cancelButton->setObjectName(QStringLiteral("listCancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { finish(false); });
    LibraryButton::Look addLook = LibraryButton::accent();
    addLook.fullWidth = true;
    m_addButton = new LibraryButton(QStringLiteral("Add to Selected"), addLook, {}, m_actions);
    m_addButton->setObjectName(QStringLiteral("addToSelected"));
    // A slot cannot await, so the task runs detached and its outcome comes back through the
    // model's signals.
    connect(m_addButton, &QPushButton::clicked, this,
        [this] { detached(m_model->addToSelectedCollection()); });
    buttons->addWidget(m_cancelButton, 1);
    buttons->addWidget(m_addButton, 1);
    column->addWidget(m_actions);
    return page;
}

QWidget *AddToCollectionSheet::makeEmpty()
{
    auto *icon = new IconBadge(
        [](QPainter &p, const QRectF &r, const QColor &c) {
            ui::IconSet::paint(p, QStringLiteral("bookmark"), r, c);
        },
        style::accentLight, 72);
    m_emptyCreate = new LibraryButton(
        QStringLiteral("Create Collection"), LibraryButton::accent(), QStringLiteral("add"));
    m_emptyCreate->setObjectName(QStringLiteral("emptyCreate"));
    connect(
        m_emptyCreate, &QPushButton::clicked, this, [this] { m_model->setShowCreateForm(true); });
    QWidget *view = LibraryPage::messageView(icon, QStringLiteral("No Collections Yet"),
        QStringLiteral("Create a collection to save this series to your account."), m_emptyCreate);
    view->setMinimumHeight(260);
    return view;
}

void AddToCollectionSheet::submitForm()
{
    if (m_model->isBusy())
        return;
    m_nameTouched = true;
    // validate() gives a value when the name is refused, which ends the submission before the
    // model is asked for anything.
    if (m_name->validate())
        return;
    detached(m_model->createCollectionWithContent(m_name->text(), m_description->text()));
}

void AddToCollectionSheet::leaveForm()
{
    m_model->setShowCreateForm(false);
    m_name->setText(QString());
    m_description->setText(QString());
    m_nameTouched = false;
    // An emptied field shows no message until it is typed in again.
    m_name->clearError();
}

// Rebuilds the rows when the ids or their order differ from those shown; otherwise it updates the
// marks on the existing ones. A tap on a row therefore changes flags without making new widgets.
void AddToCollectionSheet::syncRows()
{
    QList<qint64> ids;
    for (const Collection &c : m_model->collections())
        ids.append(c.id);
    if (ids != m_rowIds) {
        // A row's own click can lead here through toggle() and sync(), so rows are deleted later,
        // not while one may still be running its handler.
        for (CollectionRow *row : std::as_const(m_rows))
            row->deleteLater();
        m_rows.clear();
        int index = 0;
        for (const Collection &c : m_model->collections()) {
            auto *row = new CollectionRow(c.id, c.name, c.itemsCount, 50 * index++);
            row->setObjectName(QStringLiteral("collectionRow"));
            const qint64 id = c.id;
            connect(row, &QAbstractButton::clicked, this, [this, id] { m_model->toggle(id); });
            // Inserted before the closing stretch: on the first fill the layout holds that alone,
            // so count() - 1 gives 0 for the first row and 1 for the second.
            m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
            m_rows.append(row);
        }
        m_rowIds = ids;
    }
    for (CollectionRow *row : std::as_const(m_rows)) {
        row->setSelected(m_model->selectedId() == row->collectionId());
        // An answer still awaited counts as not added, and the mark appears when the model
        // notifies of it.
        row->setAdded(m_model->contains(row->collectionId()).value_or(false));
    }
}

void AddToCollectionSheet::sync()
{
    const bool busy = m_model->isBusy();
    m_newButton->setEnabled(!busy);
    m_formCancel->setEnabled(!busy);
    // The model has one busy flag for both ways of adding; whether the form is open decides which
    // button shows the progress.
    m_createButton->setBusy(busy && m_model->showsCreateForm());
    m_createButton->setEnabled(!busy);
    m_emptyCreate->setEnabled(!busy);
    m_cancelButton->setEnabled(!busy);
    m_addButton->setBusy(busy && !m_model->showsCreateForm());
    m_addButton->setEnabled(!busy);
    syncRows();
    m_actions->setVisible(m_model->selectedId().has_value());
    int body = EmptyBody;
    // The order decides: an open form stays in view even while the list is loading, and the empty
    // page is what remains when nothing else applies.
    if (m_model->showsCreateForm())
        body = FormBody;
    else if (m_model->isLoading())
        body = LoadingBody;
    else if (!m_model->collections().isEmpty())
        body = ListBody;
    // Acting on a real change of page alone keeps later notifications from pulling the focus back
    // to the name field.
    if (m_stack->currentIndex() != body) {
        m_stack->setCurrentIndex(body);
        if (body == FormBody && isVisible())
            m_name->lineEdit()->setFocus(Qt::OtherFocusReason);
        updateGeometry();
    }
}

QSize AddToCollectionSheet::sizeHint() const
{
    // Header, the button and the body shown; the list takes what room the sheet has.
    const int chrome = 16 + 32 + 14 + 40 + 14 + padding;
    // The fixed part is 16 + 32 + 14 + 40 + 14 + 20 = 136. The spinner page thus asks for 296, and
    // three rows with the buttons give 30 + 204 + 54 = 288, or 424 in all, unless
    // style::sheetHeight is less.
    int body = 200;
    switch (m_stack->currentIndex()) {
    case FormBody:
    case EmptyBody:
        body = m_stack->currentWidget()->sizeHint().height();
        break;
    case LoadingBody:
        body = 160;
        break;
    case ListBody:
        body = 30 + int(m_rows.size()) * 68 + (m_actions->isVisible() ? 54 : 0);
        break;
    default:
        break;
    }
    return {style::sheetWidth, std::min(style::sheetHeight, chrome + body)};
}

void AddToCollectionSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(style::hairline, 1));
    p.setBrush(style::sheetFill);
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is drawn sharp and
    // inside the widget.
    p.drawRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::sheetRadius, style::sheetRadius);
}

} // namespace navro::library
