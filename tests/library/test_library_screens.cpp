// The library's screens against the stand-in: what they show and what a click or a key does, at
// the two window sizes, with screenshots under $NAVRO_TEST_OUTPUT/library.
#include "app/catalog/segmented_selector.h"
#include "app/catalog/title_routes.h"
#include "app/library/add_to_collection_model.h"
#include "app/library/add_to_collection_sheet.h"
#include "app/library/collection_detail_screen.h"
#include "app/library/collection_row.h"
#include "app/library/collections_api.h"
#include "app/library/collections_screen.h"
#include "app/library/content_request_service.h"
#include "app/library/content_requests_screen.h"
#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/liked_content_screen.h"
#include "app/library/request_rows.h"
#include "app/library/watch_history_screen.h"
#include "app/social/page_header_bar.h"
#include "app/ui/focus_ring_frame.h"
#include "app/ui/form_text_field.h"
#include "app/ui/motion_settings.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/paged_list_model.h"
#include "tests/library/library_test_support.h"
#include "tests/support/run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

using namespace navro;
using namespace navro::library;
using navro::test::LibrarySession;
using navro::test::ScreenFixture;
using navro::test::Stage;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

// Folder name handed to `ScreenFixture::screenshot` with a picture's name, so `shot(page,
// "sheet_list")` is stored under `library` as `sheet_list`. The picture names must therefore stay
// distinct across the tests, or a later test would write over an earlier one's picture.
const QString shots = QStringLiteral("library");
// The two window sizes the screens are laid out in. A test that needs both opens its screen at one
// of them and calls `stage.resize` for the other, so the same widget instance goes through the
// change of layout.
const QSize small(960, 540);
const QSize large(1920, 1080);

// Collects the texts a user could read inside `w`. `isVisibleTo(w)` judges visibility relative to
// `w`, so labels on a hidden page of a stack are left out even though they exist as children.
// Callers use `QStringList::contains`, which compares whole strings: the expected text must equal
// a label's complete text, not a part of it.
QStringList labelTexts(QWidget *w)
{
    QStringList texts;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            texts.append(l->text());
    return texts;
}

// Finds a named widget that is on show. The search starts at the window of `in`, so the match need
// not be a descendant of `in`, and hidden widgets with the same name are passed over. Returns null
// when nothing matches, so callers that use the result at once rely on the widget being shown by
// then.
template<typename W> W *visibleChild(QWidget *in, const QString &name)
{
    for (W *w : in->window()->findChildren<W *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// A blank page with the add-to-collection sheet opened over it for one title; `task` completes
// when the sheet closes.
struct SheetOnPage
{
    // The members are initialised in the order they are declared, and that order matters: the page
    // needs the stage, the task needs the page, and the sheet can be looked up only after `open`
    // has put it there. On destruction the order is reversed, so the task goes before the stage
    // that holds its page.
    Stage stage;
    QWidget *page;
    QCoro::Task<bool> task;
    AddToCollectionSheet *sheet;

    // A `QCoro::Task` starts running as soon as it is called, up to its first suspension. That is
    // why the sheet can be searched for in the very next initialiser without waiting. If it is not
    // there, `sheet` is null, which the tests check before using it.
    SheetOnPage(QSize size, QPointer<AuthSession> session, qint64 contentId)
        : page(stage.open<QWidget>(size, [](QWidget *parent) { return new QWidget(parent); }))
        , task(AddToCollectionSheet::open(page, std::move(session), contentId))
        , sheet(visibleChild<AddToCollectionSheet>(page, QStringLiteral("addToCollectionSheet")))
    { }
};

void shot(QWidget *w, const QString &name)
{
    // Pending layout and paint events are handled first, so the picture shows the state the test
    // has just reached. A failed QVERIFY below marks the test as failed but returns from this
    // helper alone; the calling test goes on.
    navro::test::runPendingEvents();
    QVERIFY(ScreenFixture::screenshot(w->window(), shots, name));
}

// A click at the centre of an item of a list view.
void clickIndex(QAbstractItemView *view, int row, QPoint offset = {})
{
    const QModelIndex index = view->model()->index(row, 0);
    // `visualRect` is in viewport coordinates and depends on the scroll position, so the item is
    // scrolled into view before its rectangle is taken. Otherwise the click could fall outside the
    // viewport.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    // A null offset, which is also what `QPoint(0, 0)` is, means the centre. Any other offset
    // counts from the item's top left corner: `QPoint(100, 60)` clicks 100 pixels right of it and
    // 60 below. This lets a test avoid or hit a particular part of a row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        offset.isNull() ? rect.center() : rect.topLeft() + offset);
}

// Waits up to 8 seconds for an overlay dialog over any top-level window and returns the last one
// in that window's list, so a question opened on top of another dialog is the one returned. After
// a timeout the result is null, and that is why the result of `qWaitFor` itself can be dropped. It
// returns at once if a dialog is open already.
ui::OverlayDialog *openDialog()
{
    ui::OverlayDialog *dialog = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                const auto open = ui::OverlayDialog::openOver(top);
                if (!open.isEmpty())
                    dialog = open.last();
            }
            return dialog != nullptr;
        },
        8000);
    return dialog;
}

// Waits for the dialogs to go as well as checking for them: true as soon as no top-level window
// has an overlay, false if one is still there after 8 seconds. Tests call it after a closing key
// or click, so that the next `openDialog()` cannot pick up the old dialog.
bool noDialog()
{
    return QTest::qWaitFor(
        [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (!ui::OverlayDialog::openOver(top).isEmpty())
                    return false;
            return true;
        },
        8000);
}

// Routes that record what would open.
struct RecordingRoutes
{
    // A screen receives a pointer to this member, so the recorder has to outlive the screen. The
    // tests declare it before the `Stage`, which makes it go after the stage.
    TitleRoutes routes;
    QStringList opened;
    RecordingRoutes()
    {
        // The handlers note kind and id, such as `movie:4`, and return null in place of a route,
        // so the screen under test stays in front and can be clicked again. They capture `this`: a
        // copied or moved recorder would still write into the original's `opened` list.
        routes.movieDetails = [this](const ContentItem &item) -> ui::Route * {
            opened << QStringLiteral("movie:%1").arg(item.id);
            return nullptr;
        };
        routes.seriesDetails = [this](const ContentItem &item) -> ui::Route * {
            opened << QStringLiteral("series:%1").arg(item.id);
            return nullptr;
        };
        routes.mangaDetails = [this](const Manga &manga) -> ui::Route * {
            opened << QStringLiteral("manga:%1").arg(manga.id);
            return nullptr;
        };
    }
};

} // namespace

// Qt Test runs `initTestCase` once and `init` before each test function, and again before each
// data row of a data-driven one. The tests therefore share the fixture but start from a fresh
// service, no toast and an empty picture cache, and may run alone or in any order.
class TestLibraryScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Animations are turned off before the first screen exists, so dialogs and tab switches
        // settle quickly. Some tests still poll `isAnimating()` before taking a picture.
        ui::MotionSettings::instance().setAnimationsEnabled(false);
        m_fixture = std::make_unique<ScreenFixture>();
    }
    void init()
    {
        standIn().reset();
        // `shownToast()` is how most outcomes are read. A toast left over from the previous test
        // could satisfy a comparison that the current test has not earned.
        ui::ToastService::resetForTests();
        PosterImageCache::instance().clear();
    }

    void sheetWithoutCollectionsOpensOnTheForm();
    void sheetListsCollectionsAndMarksTheAddedOnes();
    void sheetCreateForm_data();
    void sheetCreateForm();
    void sheetAddsToTheSelectedCollection();
    void sheetClosedWhileCreatingStillAddsTheTitle();
    void collectionsGridOptionsAndDelete();
    void collectionsNewDialog();
    void collectionsEmptyAndError();
    void collectionDetailTabs();
    void collectionDetailFailureAndRetry();
    void likedContentGridAndOpening();
    void likedContentStates_data();
    void likedContentStates();
    void historyRowsPlayAndRemove();
    void historyRemovesOnlyTheRowsOwnEntry();
    void historyClearAll();
    void requestsMyRequestsStatuses();
    void requestsSearchActionsAndDialogs();
    void requestsRetryDialogs();

private:
    std::unique_ptr<ScreenFixture> m_fixture;
};

// ------------------------------------------------------------------------------------------------
// The add-to-collection sheet.

void TestLibraryScreens::sheetWithoutCollectionsOpensOnTheForm()
{
    // The session is declared before the sheet's page, here and in the other tests, so that it is
    // destroyed after the widgets which use it.
    LibrarySession carol(StandInService::Carol);
    SheetOnPage opened(small, carol.pointer(), 1);
    QWidget *page = opened.page;
    auto &task = opened.task;
    AddToCollectionSheet *sheet = opened.sheet;
    QVERIFY(sheet);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->model()->isLoading(), 10000);
    // The body numbers as these tests use them: 0 is the create form, 2 the list of collections
    // and 3 the empty view. A change in the order of the sheet's pages has to be followed here.
    QCOMPARE(sheet->shownBody(), 0); // a user without collections lands in the form
    QVERIFY(sheet->nameField()->lineEdit()->hasFocus());
    // The smaller window is 540 pixels high, so a card of at most 380 by 520 still leaves a margin
    // of 20 pixels to share between top and bottom.
    const QRect card = ui::OverlayDialog::enclosing(sheet)->cardGeometry();
    QVERIFY(card.width() <= 380 && card.height() <= 520);
    shot(page, QStringLiteral("sheet_create_form"));
    // The back arrow shows the empty view; "Create Collection" goes back to the form.
    QTest::mouseClick(sheet->formBackButton(), Qt::LeftButton);
    QCOMPARE(sheet->shownBody(), 3);
    QVERIFY(labelTexts(sheet).contains(QStringLiteral("No Collections Yet")));
    QVERIFY(labelTexts(sheet).contains(
        QStringLiteral("Create a collection to save this series to your account.")));
    shot(page, QStringLiteral("sheet_empty"));
    QTest::mouseClick(sheet->emptyCreateButton(), Qt::LeftButton);
    QCOMPARE(sheet->shownBody(), 0);
    // Escape closes the sheet without a result.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // `runTask` takes the task over and drives it until it finishes or the time is up. `ok()` has
    // to be checked before the value is read, since a task that did not finish has none. The value
    // tells whether the title was added: false for a sheet that was merely closed.
    const auto outcome = navro::test::runTask(std::move(task), std::chrono::seconds(10));
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, false);
    QVERIFY(noDialog());
}

void TestLibraryScreens::sheetListsCollectionsAndMarksTheAddedOnes()
{
    LibrarySession alice(StandInService::Alice);
    // Movie 1 is in "Weekend picks" (the first) and not in "Top sci-fi".
    SheetOnPage opened(large, alice.pointer(), 1);
    QWidget *page = opened.page;
    auto &task = opened.task;
    AddToCollectionSheet *sheet = opened.sheet;
    QVERIFY(sheet);
    // The row count doubles as the signal that loading has finished: alice has two collections,
    // and the rows appear once they are known.
    QTRY_COMPARE_WITH_TIMEOUT(sheet->rows().size(), 2, 10000);
    QCOMPARE(sheet->shownBody(), 2);
    QCOMPARE(sheet->rows().at(0)->name(), QStringLiteral("Weekend picks"));
    QCOMPARE(sheet->rows().at(0)->countText(), QStringLiteral("3 items"));
    // The first collection is selected without a click, which is also why the "Add to Selected"
    // button can be expected to be visible a few lines further down.
    QVERIFY(sheet->rows().at(0)->isSelected());
    // The wait is for the second collection although its mark must stay off. Without it,
    // `!showsAdded()` below could pass merely because the answer on whether that collection holds
    // the title had not arrived yet.
    QTRY_VERIFY_WITH_TIMEOUT(sheet->model()->contains(sheet->rows().at(1)->collectionId()), 10000);
    QTRY_VERIFY(sheet->rows().at(0)->showsAdded());
    QVERIFY(!sheet->rows().at(1)->showsAdded());
    QVERIFY(sheet->addButton()->isVisible());
    shot(page, QStringLiteral("sheet_list"));
    // A selection change does not ask again: the marks stay as they are.
    QTest::mouseClick(sheet->rows().at(1), Qt::LeftButton);
    QVERIFY(sheet->rows().at(0)->showsAdded());
    QVERIFY(sheet->rows().at(1)->isSelected());
    // A tap on the selected row clears the selection and hides "Cancel" / "Add to Selected".
    QTest::mouseClick(sheet->rows().at(1), Qt::LeftButton);
    // `selectedId()` is empty when nothing is selected. The second click on the same row toggles
    // the selection off; it does not fall back to the first row.
    QVERIFY(!sheet->model()->selectedId());
    QVERIFY(!sheet->addButton()->isVisible());
    // "Cancel" is gone with the selection; the close button ends the sheet without a result.
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    const auto outcome = navro::test::runTask(std::move(task), std::chrono::seconds(10));
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, false);
}

// One row per outcome of pressing Return in the form. `status` and `body` replace the service's
// answer when `status` is not 0; `closes` says whether the sheet ends with the title added;
// `toast` is the message expected when it stays open. For rows that close, and for the blank name,
// `toast` is not looked at.
void TestLibraryScreens::sheetCreateForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status"); // a canned answer of the create call; 0: the stand-in's
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("toast");
    const QJsonValue none;
    QTest::newRow("blank name: the message, nothing sent")
        << "   " << 0 << none << false << QString();
    QTest::newRow("a new name: created (201) and added")
        << "Road trips" << 0 << none << true << QString();
    QTest::newRow("an existing name: 409 keeps the form")
        << "Top sci-fi" << 0 << none << false
        << QStringLiteral("A collection with this name already exists");
    QTest::newRow("200 is a creation too")
        << "Plain" << 200
        << QJsonValue(QJsonObject {{"success", true}, {"data", QJsonObject {{"id", 2}}}}) << true
        << QString();
    // The status reports success, but without an id there is no collection to add the title to.
    // The sheet must treat this as a failure and stay open with the form.
    QTest::newRow("a created collection without an id")
        << "Odd" << 201 << QJsonValue(QJsonObject {{"success", true}, {"data", QJsonObject {}}})
        << false << QStringLiteral("FormatException: the created collection has no id");
    QTest::newRow("another status")
        << "Broken" << 500 << QJsonValue(QJsonObject {{"success", false}}) << false
        << QStringLiteral("Exception: Failed to create collection: 500");
    QTest::newRow("a name of 500 characters: refused by the service")
        << QString(500, QLatin1Char('n')) << 0 << none << false
        << QStringLiteral("Exception: Failed to create collection: 400");
}

void TestLibraryScreens::sheetCreateForm()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    QFETCH(bool, closes);
    QFETCH(QString, toast);
    if (status != 0)
        standIn().setAnswer(
            QStringLiteral("/api/user/collections"), status, body, 1, QStringLiteral("POST"));
    LibrarySession alice(StandInService::Alice);
    SheetOnPage opened(small, alice.pointer(), 5);
    QWidget *page = opened.page;
    auto &task = opened.task;
    AddToCollectionSheet *sheet = opened.sheet;
    QVERIFY(sheet);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->model()->isLoading(), 10000);
    // Alice has collections, so the sheet opens on its list and the form must be asked for, unlike
    // for carol, who lands in it.
    QTest::mouseClick(sheet->newCollectionButton(), Qt::LeftButton);
    QCOMPARE(sheet->shownBody(), 0);
    // Typing a name and deleting it again shows the message before "Create" is pressed.
    QTest::keyClicks(sheet->nameField()->lineEdit(), QStringLiteral("x"));
    // One character is enough to be valid, so no message yet. The Backspace that follows empties a
    // field the user has already edited, and this is what brings the message up.
    QVERIFY(!sheet->nameField()->errorText());
    QTest::keyClick(sheet->nameField()->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(sheet->nameField()->errorText().value_or(QString()),
        QStringLiteral("Please enter a collection name"));
    // Replaces the emptied text in one go and so spares 500 key events for the longest name. The
    // Return sent to the name field afterwards submits the form, description included.
    sheet->nameField()->setText(name);
    sheet->descriptionField()->setText(QStringLiteral("  Long drives  "));
    // A successful create closes and deletes the sheet, which would leave the plain pointer
    // dangling. The guard turns null in that case and is tested before the model is read further
    // down.
    QPointer<AddToCollectionSheet> guard(sheet);
    QTest::keyClick(sheet->nameField()->lineEdit(), Qt::Key_Return);
    // Three blanks count as no name after trimming. The message is there right after the key press
    // and the model is not busy, which together show that the check runs before a request is
    // started. The sheet is then closed by hand so that the task can finish.
    if (name.trimmed().isEmpty()) {
        QCOMPARE(sheet->nameField()->errorText().value_or(QString()),
            QStringLiteral("Please enter a collection name"));
        QVERIFY(!sheet->model()->isBusy());
        shot(page, QStringLiteral("sheet_form_invalid"));
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        QVERIFY(navro::test::runTask(std::move(task), std::chrono::seconds(10)).ok());
        return;
    }
    // The task ends when the sheet closes, so it may be run here only for rows that close it. For
    // the others it would wait the full 15 seconds for nothing; they get an empty outcome and keep
    // `task` for the close at the end. Either way the task is moved from once.
    const auto outcome = closes ? navro::test::runTask(std::move(task), std::chrono::seconds(15))
                                : navro::test::TaskOutcome<bool> {};
    if (closes) {
        QVERIFY(outcome.ok());
        QCOMPARE(*outcome.value, true);
        return;
    }
    // Covers two things at once: the sheet still exists, and its request has ended. The `guard`
    // test comes first so that a deleted sheet makes the wait fail instead of being dereferenced.
    QTRY_VERIFY_WITH_TIMEOUT(guard && !guard->model()->isBusy(), 15000);
    QCOMPARE(navro::test::shownToast(), toast);
    QCOMPARE(sheet->nameField()->text(), name); // the form keeps its fields
    QCOMPARE(sheet->shownBody(), 0);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    QVERIFY(navro::test::runTask(std::move(task), std::chrono::seconds(10)).ok());
}

void TestLibraryScreens::sheetAddsToTheSelectedCollection()
{
    LibrarySession alice(StandInService::Alice);
    SheetOnPage opened(small, alice.pointer(), 5);
    auto &task = opened.task;
    AddToCollectionSheet *sheet = opened.sheet;
    QTRY_COMPARE_WITH_TIMEOUT(sheet->rows().size(), 2, 10000);
    // The first row is selected on opening, so the click on the second proves that the add goes to
    // the chosen collection and not to the default one.
    QTest::mouseClick(sheet->rows().at(1), Qt::LeftButton);
    // Enter presses "Add to Selected".
    sheet->rows().at(1)->setFocus();
    QTest::keyClick(sheet->addButton(), Qt::Key_Return);
    // Adding closes the sheet by itself, which finishes the task with true; no closing click is
    // needed.
    const auto outcome = navro::test::runTask(std::move(task), std::chrono::seconds(15));
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, true);
    // The title is in "Top sci-fi" now.
    const auto held = navro::test::runTask(
        CollectionsApi::collectionContainsItem(alice.pointer(), 2, 5), std::chrono::seconds(10));
    QVERIFY(held.ok());
    QVERIFY(*held.value);
}

void TestLibraryScreens::sheetClosedWhileCreatingStillAddsTheTitle()
{
    LibrarySession alice(StandInService::Alice);
    // The create call is held back for 1500 milliseconds, long enough for the click on the close
    // button to come first. The delay applies to one POST, so loading the list is not slowed down.
    standIn().setFault(QStringLiteral("/api/user/collections"), QStringLiteral("delay=1500"), 1,
        QStringLiteral("POST"));
    SheetOnPage opened(small, alice.pointer(), 5);
    auto &task = opened.task;
    AddToCollectionSheet *sheet = opened.sheet;
    QVERIFY(sheet);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->model()->isLoading(), 10000);
    QTest::mouseClick(sheet->newCollectionButton(), Qt::LeftButton);
    sheet->nameField()->setText(QStringLiteral("Late night"));
    QTest::keyClick(sheet->nameField()->lineEdit(), Qt::Key_Return);
    // Checked straight after the key press: if the request were not running at this point, the
    // rest of the test would exercise an ordinary close.
    QVERIFY(sheet->model()->isBusy());
    // Closed (and deleted) before the service answers.
    QPointer<AddToCollectionSheet> guard(sheet);
    // Closing does not wait for the request. The task yields false because nothing had been added
    // by the time the sheet closed, even though the title is added later.
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    const auto outcome = navro::test::runTask(std::move(task), std::chrono::seconds(10));
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, false);
    // Polled because the widget may be deleted on a later turn of the event loop. Once the guard
    // is null, the create and the add that follow can no longer depend on the sheet.
    QTRY_VERIFY(!guard);
    // The collection the service made holds the title the sheet was opened for.
    std::optional<qint64> created;
    // The macro evaluates its expression again on every try, so this lambda, called on the spot,
    // fetches the collections anew each time until "Late night" is among them. It also leaves the
    // id in `created`, which is safe to dereference below because a failed wait ends the test.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto page = navro::test::runTask(
                CollectionsApi::fetchCollectionsPage(alice.pointer()), std::chrono::seconds(10));
            if (!page.ok())
                return false;
            for (const QJsonValue &row : page.value->value(QLatin1String("collections")).toArray())
                if (row.toObject().value(QLatin1String("name")).toString()
                    == QLatin1String("Late night"))
                    created = row.toObject().value(QLatin1String("id")).toInteger();
            return created.has_value();
        }(),
        10000);
    // Adding the title is a second request, sent after the create has been answered. The
    // collection can therefore be seen for a moment without its title, and one single check could
    // come too early.
    QTRY_VERIFY_WITH_TIMEOUT(
        *navro::test::runTask(CollectionsApi::collectionContainsItem(alice.pointer(), *created, 5),
            std::chrono::seconds(10))
             .value,
        10000);
}

// ------------------------------------------------------------------------------------------------
// The collections screen and a collection's detail.

void TestLibraryScreens::collectionsGridOptionsAndDelete()
{
    LibrarySession alice(StandInService::Alice);
    Stage stage;
    // Filled by the callback with the ids of the opened collections. The callback returns null, so
    // no page covers the grid and the test can go on clicking in it.
    QList<qint64> opened;
    auto *screen = stage.open<CollectionsScreen>(small, [&](QWidget *parent) {
        return new CollectionsScreen(
            alice.pointer(),
            [&opened](qint64 id) -> ui::Route * {
                opened << id;
                return nullptr;
            },
            parent);
    });
    // `grid()` is tested first, since the screen may not have a grid before its items have loaded.
    QTRY_VERIFY_WITH_TIMEOUT(screen->grid() && screen->controller()->itemCount() == 2, 10000);
    shot(screen, QStringLiteral("collections_960"));
    stage.resize(large);
    shot(screen, QStringLiteral("collections_1920"));
    stage.resize(small);
    // A tap on the card opens the collection; Enter on the keyboard's card does too.
    clickIndex(screen->grid(), 0);
    QCOMPARE(opened, QList<qint64>({1}));
    screen->grid()->setFocus();
    // Moves the keyboard's current item to the second card without a click, so the id 2 that is
    // added to `opened` can have come from the Enter key alone.
    screen->grid()->setCurrentIndex(screen->grid()->model()->index(1, 0));
    QTest::keyClick(screen->grid(), Qt::Key_Return);
    QCOMPARE(opened, QList<qint64>({1, 2}));

    // "Rename" only closes the options.
    const QRect cell = screen->grid()->visualRect(screen->grid()->model()->index(0, 0));
    // The options button is hit by position: 12 + 23 = 35 pixels in from the right edge of the
    // grid cell and 23 below its top. For a cell that starts at x = 0 and is 300 wide, that is x =
    // 265. The width comes from `gridSize()`, not from the item's rectangle. If the button moves
    // in the card, these numbers have to move too.
    const QPoint options(
        cell.left() + screen->grid()->gridSize().width() - 12 - 23, cell.top() + 23);
    QTest::mouseClick(screen->grid()->viewport(), Qt::LeftButton, {}, options);
    ui::OverlayDialog *dialog = openDialog();
    QVERIFY(dialog);
    shot(screen, QStringLiteral("collections_options"));
    QCOMPARE(opened, QList<qint64>({1, 2})); // the options button is not a tap on the card
    QTest::mouseClick(
        dialog->findChild<LibraryButton *>(QStringLiteral("renameOption")), Qt::LeftButton);
    QVERIFY(noDialog());
    QCOMPARE(screen->controller()->itemCount(), 2);

    // "Delete" asks first; "Cancel" keeps it.
    QTest::mouseClick(screen->grid()->viewport(), Qt::LeftButton, {}, options);
    dialog = openDialog();
    QTest::mouseClick(
        dialog->findChild<LibraryButton *>(QStringLiteral("deleteOption")), Qt::LeftButton);
    ui::OverlayDialog *question = openDialog();
    QVERIFY(question);
    // The accessible name tells the question apart from the options dialog it follows, since
    // `openDialog()` returns whichever dialog is last.
    QCOMPARE(question->accessibleName(), QStringLiteral("Delete Collection"));
    shot(screen, QStringLiteral("collections_delete_question"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(noDialog());
    QCOMPARE(screen->controller()->itemCount(), 2);

    // A refused delete (both forms) says so and the collection stays after the reload.
    standIn().setFault(QStringLiteral("/api/user/collections"), QStringLiteral("status=500"), 1,
        QStringLiteral("DELETE"));
    standIn().setFault(QStringLiteral("/api/user/collection"), QStringLiteral("status=500"), 1,
        QStringLiteral("DELETE"));
    screen->confirmRemove(screen->controller()->items().first().toJsonValue().toObject());
    question = openDialog();
    // Return on the focused widget confirms the question, whereas Escape above declined it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(navro::test::shownToast(), QStringLiteral("Failed to delete collection"));
    // The count is 2 before the reload as well, so it is combined with `refreshing()` to make sure
    // that it is the state after the reload which is judged.
    QTRY_VERIFY_WITH_TIMEOUT(
        !screen->controller()->refreshing() && screen->controller()->itemCount() == 2, 10000);

    // Confirmed: gone after the reload.
    screen->confirmRemove(screen->controller()->items().first().toJsonValue().toObject());
    question = openDialog();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(
        !screen->controller()->refreshing() && screen->controller()->itemCount() == 1, 10000);
}

void TestLibraryScreens::collectionsNewDialog()
{
    LibrarySession alice(StandInService::Alice);
    Stage stage;
    // The empty callback in place of the opener is enough here, because no card is opened in this
    // test.
    auto *screen = stage.open<CollectionsScreen>(
        large, [&](QWidget *parent) { return new CollectionsScreen(alice.pointer(), {}, parent); });
    QTRY_VERIFY_WITH_TIMEOUT(screen->controller()->itemCount() == 2, 10000);
    QTest::mouseClick(screen->newButton(), Qt::LeftButton);
    ui::OverlayDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *field = dialog->findChild<ui::FormTextField *>(QStringLiteral("newCollectionName"));
    auto *create = dialog->findChild<LibraryButton *>(QStringLiteral("newCollectionCreate"));
    QVERIFY(field->lineEdit()->hasFocus());
    shot(screen, QStringLiteral("collections_new_dialog"));
    // Empty: nothing happens.
    QTest::mouseClick(create, Qt::LeftButton);
    // Checked right after the click: an empty name must not start a request at all, so there is
    // nothing to wait for.
    QVERIFY(!screen->isCreating());
    // "CREATE" is disabled while its request runs.
    standIn().setFault(QStringLiteral("/api/user/collections"), QStringLiteral("delay=800"), 1,
        QStringLiteral("POST"));
    // The 800 millisecond delay keeps the dialog open while the request runs. That gives the test
    // time to see `isCreating()` and the disabled button, and means that `create` still points to
    // a living widget.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Road trips"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QVERIFY(screen->isCreating());
    QVERIFY(!create->isEnabled());
    // A successful create closes the dialog by itself; this waits for that to happen.
    QVERIFY(noDialog());
    // Two collections at the start plus the new one. The grid takes the new entry from a reload,
    // hence the wait for `refreshing()` to end.
    QTRY_VERIFY_WITH_TIMEOUT(
        !screen->controller()->refreshing() && screen->controller()->itemCount() == 3, 10000);
    const QStringList names = [&] {
        QStringList n;
        for (const QVariant &item : screen->controller()->items())
            n << item.toJsonValue().toObject().value(QLatin1String("name")).toString();
        return n;
    }();
    QVERIFY(names.contains(QStringLiteral("Road trips")));
    // A refused create keeps the dialog and its text, without a message.
    QTest::mouseClick(screen->newButton(), Qt::LeftButton);
    dialog = openDialog();
    field = dialog->findChild<ui::FormTextField *>(QStringLiteral("newCollectionName"));
    // The same name as the collection made above, which is what makes the service refuse it. This
    // part therefore depends on the first create having succeeded.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Road trips"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isCreating(), 10000);
    QVERIFY(screen->newCollectionDialog());
    QCOMPARE(field->text(), QStringLiteral("Road trips"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    QVERIFY(noDialog());
    // Closed while its request runs, then opened again: the request's end leaves the new dialog
    // and what is typed in it.
    standIn().setFault(QStringLiteral("/api/user/collections"), QStringLiteral("delay=800"), 1,
        QStringLiteral("POST"));
    QTest::mouseClick(screen->newButton(), Qt::LeftButton);
    dialog = openDialog();
    field = dialog->findChild<ui::FormTextField *>(QStringLiteral("newCollectionName"));
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Winter"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QVERIFY(screen->isCreating());
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    QVERIFY(noDialog());
    QTest::mouseClick(screen->newButton(), Qt::LeftButton);
    // Held in a `QPointer` because the thing to rule out is that the end of the first request
    // closes this dialog. If it did, the pointer would turn null and the check below would fail
    // cleanly.
    QPointer<ui::OverlayDialog> second = openDialog();
    QVERIFY(second);
    field = second->findChild<ui::FormTextField *>(QStringLiteral("newCollectionName"));
    // Typed while the "Winter" request is still held back, so that its end finds a dialog with
    // text in it that could be cleared by mistake.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Spring"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isCreating(), 10000);
    // A close or a clear set off by the end of the request might be carried out a little later.
    // The short wait gives it the chance to show before the dialog is declared untouched.
    QTest::qWait(50);
    QVERIFY(second && !second->isClosing());
    QCOMPARE(field->text(), QStringLiteral("Spring"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    QVERIFY(noDialog());
}

void TestLibraryScreens::collectionsEmptyAndError()
{
    {
        // Carol's session, stage and screen live in a block of their own, so they are gone before
        // the fault below is set. None of her requests can then use up the one failure meant for
        // alice's screen.
        LibrarySession carol(StandInService::Carol);
        Stage stage;
        auto *screen = stage.open<CollectionsScreen>(small,
            [&](QWidget *parent) { return new CollectionsScreen(carol.pointer(), {}, parent); });
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller()->refreshing(), 10000);
        QVERIFY(labelTexts(screen).contains(QStringLiteral("Nothing here yet.")));
        QVERIFY(visibleChild<LibraryButton>(screen, QStringLiteral("createCollectionButton")));
        shot(screen, QStringLiteral("collections_empty"));
    }
    // One GET fails and the next is answered normally, which is what lets the retry button at the
    // end load the two collections without the fault being taken back.
    standIn().setFault(QStringLiteral("/api/user/collections"), QStringLiteral("status=500"), 1,
        QStringLiteral("GET"));
    LibrarySession alice(StandInService::Alice);
    Stage stage;
    auto *screen = stage.open<CollectionsScreen>(
        small, [&](QWidget *parent) { return new CollectionsScreen(alice.pointer(), {}, parent); });
    QTRY_VERIFY_WITH_TIMEOUT(screen->controller()->error().has_value(), 10000);
    QCOMPARE(*screen->controller()->error(),
        QStringLiteral("Failed to get collections: HTTP 500: Internal Server Error"));
    QVERIFY(labelTexts(screen).contains(*screen->controller()->error()));
    shot(screen, QStringLiteral("collections_error"));
    // The button is looked up at the moment of use, after the error has been seen, because
    // `visibleChild` finds only widgets that are on show.
    QTest::mouseClick(
        visibleChild<LibraryButton>(screen, QStringLiteral("retryButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(screen->controller()->itemCount() == 2, 10000);
}

void TestLibraryScreens::collectionDetailTabs()
{
    // Collection 1 of alice: films 1 and 4, the series 62 (and an episode the tabs leave out).
    LibrarySession alice(StandInService::Alice);
    RecordingRoutes routes;
    Stage stage;
    auto *screen = stage.open<CollectionDetailScreen>(small, [&](QWidget *parent) {
        return new CollectionDetailScreen(1, alice.pointer(), &routes.routes, parent);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
    QVERIFY(!screen->hasFailed());
    QCOMPARE(screen->header()->title(), QStringLiteral("Weekend picks"));
    // 2 films + 1 series = 3. The episode is not part of the number in the header, just as it has
    // no tab.
    QCOMPARE(screen->header()->subtitle().value_or(QString()), QStringLiteral("3 items"));
    QCOMPARE(screen->kinds().movies.size(), 2);
    QCOMPARE(screen->kinds().series.size(), 1);
    QVERIFY(screen->kinds().manga.isEmpty());
    // Posters load separately from the collection's data, so the test waits for them before taking
    // a picture. It does so again after the resize, which can bring other cards into view.
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("collection_detail_movies_960"));
    stage.resize(large);
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("collection_detail_movies_1920"));
    // Row 1 is the second film of the first tab, and the collection holds films 1 and 4, so the
    // recorder must read `movie:4`.
    clickIndex(screen->grid(0), 1);
    QCOMPARE(routes.opened, QStringList({QStringLiteral("movie:4")}));
    // The tab switch: a click, then the arrow keys.
    QTest::mouseClick(screen->tabs(), Qt::LeftButton, {}, screen->tabs()->optionRect(1).center());
    QCOMPARE(screen->selectedTab(), 1);
    QVERIFY(navro::test::picturesSettled(screen));
    QTRY_VERIFY(!screen->tabs()->isAnimating());
    shot(screen, QStringLiteral("collection_detail_series"));
    clickIndex(screen->grid(1), 0);
    QCOMPARE(routes.opened.last(), QStringLiteral("series:62"));
    // The selector needs the focus first, as the arrow keys act on it. Right moves from tab 1 to
    // tab 2, the manga tab, which is empty for this collection and so shows the text for an empty
    // category.
    screen->tabs()->setFocus();
    QTest::keyClick(screen->tabs(), Qt::Key_Right);
    QCOMPARE(screen->selectedTab(), 2);
    QVERIFY(labelTexts(screen).contains(QStringLiteral("No items in this category")));
    QTRY_VERIFY(!screen->tabs()->isAnimating());
    shot(screen, QStringLiteral("collection_detail_manga_empty"));
    // Escape goes back.
    QTest::keyClick(screen, Qt::Key_Escape);
}

void TestLibraryScreens::collectionDetailFailureAndRetry()
{
    // An id given as text fails the reader.
    standIn().setAnswer(QStringLiteral("/api/user/collection"), 200,
        QJsonObject {{"success", true},
            {"data",
                QJsonObject {{"id", "7"}, {"name", "Odd"}, {"created_at", "2026-01-01 10:00:00"},
                    {"updated_at", "2026-01-01 10:00:00"}}}},
        1, QStringLiteral("GET"));
    LibrarySession alice(StandInService::Alice);
    Stage stage;
    auto *screen = stage.open<CollectionDetailScreen>(small, [&](QWidget *parent) {
        return new CollectionDetailScreen(1, alice.pointer(), nullptr, parent);
    });
    QTRY_VERIFY_WITH_TIMEOUT(screen->hasFailed(), 10000);
    // The message keeps its prefix, but the technical "Exception: " marker must have been stripped
    // before it is shown to the user.
    QVERIFY(screen->failureText().startsWith(QStringLiteral("Failed to get collection: ")));
    QVERIFY(!screen->failureText().contains(QStringLiteral("Exception: ")));
    QVERIFY(labelTexts(screen).contains(screen->failureText()));
    shot(screen, QStringLiteral("collection_detail_error"));
    QTest::mouseClick(
        visibleChild<LibraryButton>(screen, QStringLiteral("retryButton")), Qt::LeftButton);
    // The collection is asked for as well, since `!isLoading()` alone would not tell a loaded
    // collection from a second failure.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && screen->collection(), 10000);
    QCOMPARE(screen->collection()->name, QStringLiteral("Weekend picks"));
}

// ------------------------------------------------------------------------------------------------
// Liked content.

void TestLibraryScreens::likedContentGridAndOpening()
{
    LibrarySession alice(StandInService::Alice);
    RecordingRoutes routes;
    Stage stage;
    auto *screen = stage.open<LikedContentScreen>(small, [&](QWidget *parent) {
        return new LikedContentScreen(alice.pointer(), &routes.routes, parent);
    });
    QTRY_VERIFY_WITH_TIMEOUT(screen->grid() && screen->controller()->itemCount() == 3, 10000);
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("liked_960"));
    stage.resize(large);
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("liked_1920"));
    // The recorder's null routes leave the grid in front, so the three rows can be clicked one
    // after the other. Three clicks must give three entries. Only the presence of series 61 is
    // checked, which leaves the order of the grid open.
    for (int row = 0; row < 3; ++row)
        clickIndex(screen->grid(), row);
    QCOMPARE(routes.opened.size(), 3);
    QVERIFY(routes.opened.contains(QStringLiteral("series:61")));
}

// The rows cover an empty list, no user and a failing service. The last two share a title and
// differ in the explanation below it, so both texts are compared.
void TestLibraryScreens::likedContentStates_data()
{
    QTest::addColumn<qint64>("user"); // 0: signed out
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("no favourites")
        << qint64(StandInService::Carol) << QString() << "No favorites yet"
        << "Save content you love to find it easily later";
    QTest::newRow("signed out") << qint64(0) << QString() << "Failed to load favorites"
                                << "Please sign in to view your liked content";
    QTest::newRow("a server error") << qint64(StandInService::Alice) << "status=500"
                                    << "Failed to load favorites"
                                    << "Failed to get favorites: HTTP 500: Internal Server Error";
}

void TestLibraryScreens::likedContentStates()
{
    QFETCH(qint64, user);
    QFETCH(QString, fault);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The signed-out row sets no fault: its message has to come from the missing user, not from an
    // answer of the service.
    if (!fault.isEmpty())
        standIn().setFault(QStringLiteral("/api/user/favorites"), fault);
    // User 0 becomes an empty optional, which stands for a session with nobody signed in.
    LibrarySession session(user ? std::optional<qint64>(user) : std::nullopt);
    Stage stage;
    auto *screen = stage.open<LikedContentScreen>(small, [&](QWidget *parent) {
        return new LikedContentScreen(session.pointer(), nullptr, parent);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!screen->controller()->refreshing(), 10000);
    const QStringList texts = labelTexts(screen);
    // On failure the message lists the labels that were found, separated by bars, which shows at
    // once whether the screen was in another state or the wording differs.
    QVERIFY2(texts.contains(title), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char('|'))));
    // The picture is named after the data row with blanks turned into underscores, so "signed out"
    // gives `liked_signed_out`. Renaming a row renames its picture.
    shot(screen,
        QStringLiteral("liked_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    if (user == StandInService::Carol) {
        // "EXPLORE CONTENT" closes the page.
        QPointer<LikedContentScreen> guard(screen);
        QTest::mouseClick(
            visibleChild<LibraryButton>(screen, QStringLiteral("exploreButton")), Qt::LeftButton);
        QCOMPARE(stage.navigator.depth(), 1); // the first page stays: nothing to go back to
    }
}

// ------------------------------------------------------------------------------------------------
// Watch history.

void TestLibraryScreens::historyRowsPlayAndRemove()
{
    LibrarySession dario(StandInService::Dario);
    Stage stage;
    // Collects the items the screen asks to play. The callback starts no player, so the history
    // stays in front for the steps that follow.
    QList<ContentItem> played;
    auto *screen = stage.open<WatchHistoryScreen>(small, [&](QWidget *parent) {
        return new WatchHistoryScreen(
            dario.pointer(), [&played](QWidget *, const ContentItem &item) { played << item; },
            parent);
    });
    QTRY_VERIFY_WITH_TIMEOUT(screen->list() && screen->controller()->itemCount() == 4, 10000);
    QVERIFY(screen->clearButton()->isVisible());
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("history_960"));
    stage.resize(large);
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("history_1920"));
    // A row plays its title from its https page.
    clickIndex(screen->list(), 0, QPoint(100, 60));
    QCOMPARE(played.size(), 1);
    QVERIFY(played.first().self.startsWith(QStringLiteral("https://")));
    // The remove button takes the row away (and only it).
    const QRect cell = screen->list()->visualRect(screen->list()->model()->index(0, 0));
    // The remove button is hit by position: 16 + 18 = 34 pixels in from the right edge of the row
    // and 72 below its top. The row's rectangle is taken after the resize, as its right edge
    // depends on the window's width.
    const QPoint remove(cell.right() - 16 - 18, cell.top() + 72);
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, remove);
    QCOMPARE(played.size(), 1); // not a tap on the row
    QTRY_COMPARE_WITH_TIMEOUT(screen->controller()->itemCount(), 3, 10000);
    QCOMPARE(navro::test::shownToast(), QStringLiteral("Removed from history"));
    // The Delete key removes the keyboard's row.
    screen->list()->setFocus();
    // The former second row is now at index 0, since the first was removed above. Delete acts on
    // the current row, so it is set before the key is sent.
    screen->list()->setCurrentIndex(screen->list()->model()->index(0, 0));
    QTest::keyClick(screen->list(), Qt::Key_Delete);
    QTRY_COMPARE_WITH_TIMEOUT(screen->controller()->itemCount(), 2, 10000);
    // A title whose page is not https cannot be played from here.
    ContentItem plain;
    plain.self = QStringLiteral("http://example.test/watch/1");
    screen->openEntry(plain);
    // Polled because the toast of the removals above may still be on show. The unchanged count of
    // `played` afterwards proves that the callback was not reached.
    QTRY_COMPARE_WITH_TIMEOUT(navro::test::shownToast(),
        QStringLiteral("This title cannot be played from history."), 15000);
    QCOMPARE(played.size(), 1);
}

void TestLibraryScreens::historyRemovesOnlyTheRowsOwnEntry()
{
    // Two entries of one title, an entry the rows cannot read, and one without content.
    const QJsonObject title {{"id", 1}, {"title", "Silent Signal"}, {"type", "movie"},
        {"self", "https://127.0.0.1/media/embed/1"}, {"release_date", "2021-07-04"}};
    // Entries 901 and 902 share one title, so removing by title would take both. In 903 the
    // position is text where a number belongs, and 904 has an id and nothing else. The four must
    // still count as items, so that a bad entry does not make the list fail.
    const QJsonArray history {
        QJsonObject {{"id", 901}, {"content", title}, {"position", 90500}, {"duration", 3600000}},
        QJsonObject {{"id", 902}, {"content", title}, {"position", 600000}, {"duration", 3600000}},
        QJsonObject {{"id", 903}, {"content", title}, {"position", "x"}},
        QJsonObject {{"id", 904}}};
    standIn().setAnswer(QStringLiteral("/api/user/history"), 200,
        QJsonObject {
            {"success", true}, {"data", QJsonObject {{"history", history}, {"has_more", false}}}},
        1, QStringLiteral("GET"));
    standIn().setAnswer(QStringLiteral("/api/user/history/901"), 200,
        QJsonObject {{"success", true}}, 1, QStringLiteral("DELETE"));
    LibrarySession alice(StandInService::Alice);
    Stage stage;
    auto *screen = stage.open<WatchHistoryScreen>(small,
        [&](QWidget *parent) { return new WatchHistoryScreen(alice.pointer(), {}, parent); });
    QTRY_VERIFY_WITH_TIMEOUT(screen->controller()->itemCount() == 4, 10000);
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("history_bad_rows"));
    // `detached` starts the removal without waiting for it. The coroutine runs up to its first
    // suspension within the call, so `isRemoving()` can be checked in the next line and the second
    // removal meets one that is still running.
    navro::detached(screen->removeEntry(history.at(0).toObject()));
    QVERIFY(screen->isRemoving());
    // A second removal while one runs is ignored.
    navro::detached(screen->removeEntry(history.at(1).toObject()));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isRemoving(), 10000);
    // One entry fewer, not two: the overlapping request for 902 was dropped and not queued behind
    // the first.
    QCOMPARE(screen->controller()->itemCount(), 3);
    QList<qint64> left;
    for (const QVariant &item : screen->controller()->items())
        left << item.toJsonValue().toObject().value(QLatin1String("id")).toInteger();
    // The remaining ids in their order. 902 is still there although it has the same title as the
    // removed 901, so the entry's own id decides.
    QCOMPARE(left, QList<qint64>({902, 903, 904}));
    // The service refuses the next one.
    navro::detached(screen->removeEntry(history.at(1).toObject()));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isRemoving(), 10000);
    // A refused removal leaves the row in the list, so the count stays at 3.
    QCOMPARE(screen->controller()->itemCount(), 3);
}

void TestLibraryScreens::historyClearAll()
{
    LibrarySession alice(StandInService::Alice);
    Stage stage;
    auto *screen = stage.open<WatchHistoryScreen>(small,
        [&](QWidget *parent) { return new WatchHistoryScreen(alice.pointer(), {}, parent); });
    QTRY_VERIFY_WITH_TIMEOUT(screen->controller()->itemCount() == 2, 10000);
    // The service answering success false: nothing changes, no message.
    standIn().setFault(QStringLiteral("/api/user/history/clear"), QStringLiteral("fail"));
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    ui::OverlayDialog *question = openDialog();
    QVERIFY(question);
    QCOMPARE(question->accessibleName(), QStringLiteral("Clear All History"));
    shot(screen, QStringLiteral("history_clear_question"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(noDialog());
    // A refusal gives neither a toast nor a change in the list, so there is no event to wait for.
    // Letting a fixed time pass is what remains to show that the rows are not removed late.
    navro::test::expectNothingFor(300); // the refused clear changes nothing it could be seen by
    QCOMPARE(screen->controller()->itemCount(), 2);
    // Confirmed and accepted: the list empties and the button goes.
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    // Called for the wait alone: the Return key below has to go to the question's focused button,
    // and that exists only once the dialog is open.
    openDialog();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(screen->controller()->itemCount(), 0, 10000);
    QCOMPARE(navro::test::shownToast(), QStringLiteral("Watch history cleared"));
    // With no entries left there is nothing to clear, so the button is hidden along with the list.
    QVERIFY(!screen->clearButton()->isVisible());
    QVERIFY(labelTexts(screen).contains(QStringLiteral("Your history is empty")));
    shot(screen, QStringLiteral("history_empty"));
}

// ------------------------------------------------------------------------------------------------
// Content requests.

namespace {

// Makes a new service for each call. The session is passed as a plain pointer and stays with the
// caller's `LibrarySession`, which therefore has to outlive the service; the tests declare it
// first.
std::shared_ptr<ContentRequestService> serviceOver(AuthSession *session)
{
    return std::make_shared<ContentRequestService>(session);
}

} // namespace

void TestLibraryScreens::requestsMyRequestsStatuses()
{
    // One row of every status, from the service's list.
    const auto row = [](int id, const char *name, QJsonObject status) {
        // `status` is a copy, so the lambda can complete it with the fields common to the rows.
        // Odd ids become films and even ones series.
        status.insert("id", id);
        status.insert("tmdb_id", 3000 + id);
        status.insert("name", name);
        status.insert("media_type", id % 2 ? "movie" : "tv");
        // The test is for the key, not for its value. Row 8 passes an explicit null image, so the
        // key is present and no default path is filled in; that is how it comes to have no
        // picture.
        if (!status.contains("image"))
            status.insert("image", QStringLiteral("/req_%1.jpg").arg(id));
        return status;
    };
    const QJsonArray rows {row(1, "Completed title", {{"status_raw", 1}, {"status_text", "done"}}),
        row(2, "Declined once", {{"status_raw", 2}, {"status_text", "declined"}}),
        row(3, "Declined twice", {{"status_raw", 2}, {"retry_count", 1}}),
        row(4, "Processing title", {{"status_raw", 3}, {"progress_pct", 42.7}}),
        row(5, "Failed title", {{"status_raw", 4}, {"retry_count", 3}}),
        row(6, "Pending title", {{"status_text", "pending"}, {"can_retry", true}}),
        row(7, "Queued title", {{"status_text", "Queued"}}),
        row(8, "No picture", {{"status_text", "in_progress"}, {"image", QJsonValue()}})};
    standIn().setAnswer(QStringLiteral("/api/request/list"), 200,
        QJsonObject {{"success", true}, {"data", rows}}, 1, QStringLiteral("GET"));
    LibrarySession alice(StandInService::Alice);
    Stage stage;
    // The screen takes ownership through the `unique_ptr` made below, so this pointer must not be
    // deleted here. For the same reason the creating lambda may run once only: a second run would
    // wrap the same pointer again. The test never calls the ticker itself.
    auto *ticker = new ManualPollTicker;
    auto *screen = stage.open<ContentRequestsScreen>(small, [&](QWidget *parent) {
        // The inner lambda copies the plain session pointer. It is kept by the screen as a factory
        // and may be called after the outer lambda has returned, when a reference to the local
        // variable would be dangling.
        AuthSession *session = alice.session.get();
        return new ContentRequestsScreen(
            1, [session] { return serviceOver(session); }, nullptr,
            std::unique_ptr<PollTicker>(ticker), parent);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model()->isLoading(), 10000);
    QCOMPARE(screen->requestCards().size(), 8);
    QStringList statuses;
    QStringList retries;
    for (RequestCard *card : screen->requestCards()) {
        statuses << card->statusText();
        retries << (card->retryButton() ? card->retryButton()->text() : QString());
    }
    // In the order of `rows`. A raw status of 1 reads "Completed", 2 "Declined", 2 with one retry
    // behind it "Declined (Final)", 3 with 42.7 percent "Processing 42%" (cut off, not rounded to
    // 43) and 4 "Failed". Without a raw status the text decides: "pending" becomes "Pending
    // Review", "in_progress" without a percentage "Processing...", and "Queued" is shown as it
    // came.
    QCOMPARE(statuses,
        QStringList({"Completed", "Declined", "Declined (Final)", "Processing 42%", "Failed",
            "Pending Review", "Queued", "Processing..."}));
    // An empty string stands for a card without a retry button. A title declined once may be tried
    // a second time, one declined after a retry may not. A failed one can be requested again even
    // with three retries counted, and the pending one gets its button from `can_retry`.
    QCOMPARE(retries,
        QStringList({"", "Request Again (2nd Try)", "", "", "Request Again",
            "Request Again (2nd Try)", "", ""}));
    QCOMPARE(screen->tabs()->options().at(1).label, QStringLiteral("My Requests (8)"));
    // Only the row without a picture shows the missing-poster box.
    QList<bool> missing;
    for (RequestCard *card : screen->requestCards())
        missing << (card->findChild<QWidget *>(QStringLiteral("posterMissing")) != nullptr);
    QCOMPARE(missing, QList<bool>({false, false, false, false, false, false, false, true}));
    QVERIFY(screen->model()->isPolling()); // row 4 is processing
    QVERIFY(ScreenFixture::imagesSettled(screen) || navro::test::picturesSettled(screen));
    // Opened on "My Requests": that tab is lit from the start, not sliding over from the first.
    QCOMPARE(screen->tabs()->selected().toInt(), 1);
    QVERIFY(!screen->tabs()->isAnimating());
    shot(screen, QStringLiteral("requests_mine_960"));
    stage.resize(large);
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("requests_mine_1920"));

    // By keyboard: the tabs (the kit's ring around them) switch with Left and Right, without
    // wrapping, and keep the focus while the second label follows the count.
    screen->tabs()->setFocus(Qt::TabFocusReason);
    QVERIFY(qobject_cast<ui::FocusRingFrame *>(screen->tabs()->parentWidget()));
    QTest::keyClick(screen->tabs(), Qt::Key_Left);
    QCOMPARE(screen->model()->tab(), 0);
    QTest::keyClick(screen->tabs(), Qt::Key_Left);
    QCOMPARE(screen->model()->tab(), 0);
    QTest::keyClick(screen->tabs(), Qt::Key_Right);
    QCOMPARE(screen->model()->tab(), 1);
    QCOMPARE(screen->window()->focusWidget(), screen->tabs());
    QCOMPARE(screen->tabs()->options().at(1).label, QStringLiteral("My Requests (8)"));
    // The second label contains the number of requests and so changes its width. The selector must
    // be exactly as wide as its hint for the current labels, neither cut off nor stretched.
    QCOMPARE(screen->tabs()->width(), screen->tabs()->sizeHint().width());
}

void TestLibraryScreens::requestsSearchActionsAndDialogs()
{
    LibrarySession alice(StandInService::Alice);
    RecordingRoutes routes;
    Stage stage;
    auto *ticker = new ManualPollTicker;
    auto *screen = stage.open<ContentRequestsScreen>(large, [&](QWidget *parent) {
        AuthSession *session = alice.session.get();
        return new ContentRequestsScreen(
            0, [session] { return serviceOver(session); }, &routes.routes,
            std::unique_ptr<PollTicker>(ticker), parent);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model()->isLoading(), 10000);
    QCOMPARE(
        screen->placeholderText(), QStringLiteral("Type a title above to search from database"));
    shot(screen, QStringLiteral("requests_search_empty"));
    // "signal": catalog films and series named so, and outside titles.
    QTest::keyClicks(screen->searchField(), QStringLiteral("  signal "));
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    // `isSearching()` is false before a search as well, so the rows are asked for too; otherwise
    // the wait could end before the search has begun.
    QTRY_VERIFY_WITH_TIMEOUT(
        !screen->model()->isSearching() && !screen->resultRows().isEmpty(), 15000);
    QList<RequestRules::Action> actions;
    // Only the presence of each action is checked, not its place or how often it occurs, so the
    // order of the results is left open. The lookups by action further down need these three to
    // exist.
    for (SearchResultRow *row : screen->resultRows())
        actions << row->action();
    QVERIFY(actions.contains(RequestRules::Action::GoToMovie));
    QVERIFY(actions.contains(RequestRules::Action::WatchAndSeason));
    QVERIFY(actions.contains(RequestRules::Action::Request));
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("requests_search_results_1920"));
    stage.resize(small);
    shot(screen, QStringLiteral("requests_search_results_960"));

    // The rows are made again as the list changes: each step looks its row up.
    const auto rowWith = [screen](RequestRules::Action action) -> SearchResultRow * {
        for (SearchResultRow *row : screen->resultRows())
            if (row->action() == action)
                return row;
        return nullptr;
    };
    // "Go to Movie" opens the catalog's film.
    QTest::mouseClick(rowWith(RequestRules::Action::GoToMovie)->buttons().first(), Qt::LeftButton);
    QCOMPARE(routes.opened.last(), QStringLiteral("movie:1"));

    // "+ Season" of a series: the form proposes the next season; 0 is refused.
    QTest::mouseClick(
        rowWith(RequestRules::Action::WatchAndSeason)->buttons().last(), Qt::LeftButton);
    ui::OverlayDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *season = dialog->findChild<ui::FormTextField *>(QStringLiteral("seasonField"));
    QVERIFY(season);
    shot(screen, QStringLiteral("requests_season_form"));
    season->setText(QStringLiteral("0"));
    QTest::mouseClick(
        dialog->findChild<LibraryButton *>(QStringLiteral("proceed")), Qt::LeftButton);
    QCOMPARE(navro::test::shownToast(), QStringLiteral("Please enter a valid season number."));
    // Later steps read the toast again. Without the reset, the message about the season number
    // could still be the one on show when the next outcome is checked.
    ui::ToastService::resetForTests();

    // The season again, 3 episode 4: confirmed, filed, and the list reloads with it.
    QTest::mouseClick(
        rowWith(RequestRules::Action::WatchAndSeason)->buttons().last(), Qt::LeftButton);
    dialog = openDialog();
    dialog->findChild<ui::FormTextField *>(QStringLiteral("seasonField"))
        ->setText(QStringLiteral("3"));
    dialog->findChild<ui::FormTextField *>(QStringLiteral("episodeField"))
        ->setText(QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ui::OverlayDialog *confirm = openDialog();
    QCOMPARE(confirm->accessibleName(), QStringLiteral("Request Warning & Notice"));
    // The sentence is put together from the title and the two fields: season 3 and episode 4 give
    // "(Season 3 Ep 4)". For a film, further down, the part in brackets is missing.
    QVERIFY(labelTexts(confirm).contains(
        QStringLiteral("You are requesting \"The Silent Signal\" (Season 3 Ep 4).")));
    shot(screen, QStringLiteral("requests_confirm_dialog"));
    // Taken before the request is confirmed, so the test does not depend on how many requests
    // alice has to begin with; after the reload there must be exactly one more.
    const qsizetype before = screen->model()->requests().size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(screen->model()->requests().size() == before + 1, 15000);
    QVERIFY(navro::test::shownToast().startsWith(QStringLiteral("Request received")));
    ui::ToastService::resetForTests();

    // An outside title: confirm, filed; its row now reads "Requested".
    SearchResultRow *outside = rowWith(RequestRules::Action::Request);
    // The name is copied because the row itself may be replaced once the request is filed. From
    // here on the row is found again by this name, not by the pointer.
    const QString outsideName = outside->accessibleName();
    QTest::mouseClick(outside->buttons().first(), Qt::LeftButton);
    confirm = openDialog();
    QVERIFY(labelTexts(confirm).contains(
        QStringLiteral("You are requesting \"") + outsideName + QStringLiteral("\".")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Looks the row up anew on each try and gives false while it is missing, so the wait simply
    // goes on if the rows are just being rebuilt.
    const auto requested = [&] {
        for (SearchResultRow *row : screen->resultRows())
            if (row->accessibleName() == outsideName)
                return row->action() == RequestRules::Action::Requested;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(requested(), 15000);
    QVERIFY(navro::test::picturesSettled(screen));
    shot(screen, QStringLiteral("requests_search_requested"));
    ui::ToastService::resetForTests();

    // A catalog film without its entry id goes to the availability check, which offers it.
    QJsonObject film {{"id", 500001}, {"title", "Silent Signal"}, {"media_type", "movie"},
        {"already_exists", true}};
    // The request stays suspended until its dialog is answered, and it is the test that answers
    // it. Waiting for the coroutine here would therefore block, so it is detached.
    navro::detached(screen->requestTitle(film));
    dialog = openDialog();
    QCOMPARE(dialog->accessibleName(), QStringLiteral("Already Available in Library"));
    shot(screen, QStringLiteral("requests_available_dialog"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // "Go to Content"
    QVERIFY(noDialog());
    QCOMPARE(routes.opened.last(), QStringLiteral("movie:1"));
    // Cannot be requested and in the catalog without an entry id: the toast.
    film.insert("can_request", false);
    navro::detached(screen->requestTitle(film));
    QCOMPARE(navro::test::shownToast(),
        QStringLiteral("This title is already available in the library!"));

    // Clearing the field empties the results.
    screen->searchField()->clear();
    screen->model()->clearSearch();
    QCOMPARE(
        screen->placeholderText(), QStringLiteral("Type a title above to search from database"));
    // A search that finds nothing names the text.
    QTest::keyClicks(screen->searchField(), QStringLiteral("zzzz"));
    // This search is started with the button, the earlier one with the Return key, so both ways
    // are covered.
    QTest::mouseClick(screen->searchButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model()->isSearching(), 15000);
    QCOMPARE(screen->placeholderText(), QStringLiteral("No results found for \"zzzz\""));
    shot(screen, QStringLiteral("requests_search_nothing"));
}

void TestLibraryScreens::requestsRetryDialogs()
{
    LibrarySession dario(StandInService::Dario);
    Stage stage;
    auto *ticker = new ManualPollTicker;
    auto *screen = stage.open<ContentRequestsScreen>(small, [&](QWidget *parent) {
        AuthSession *session = dario.session.get();
        return new ContentRequestsScreen(
            1, [session] { return serviceOver(session); }, nullptr,
            std::unique_ptr<PollTicker>(ticker), parent);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model()->isLoading(), 10000);
    // The cards are told apart by their status text, compared as a whole: a "Declined (Final)"
    // card, which offers no retry, is not taken for "Declined". Both must be found before their
    // retry buttons are used.
    RequestCard *failed = nullptr;
    RequestCard *declined = nullptr;
    for (RequestCard *card : screen->requestCards()) {
        if (card->statusText() == QStringLiteral("Failed"))
            failed = card;
        if (card->statusText() == QStringLiteral("Declined"))
            declined = card;
    }
    QVERIFY(failed && declined);
    QTest::mouseClick(declined->retryButton(), Qt::LeftButton);
    ui::OverlayDialog *dialog = openDialog();
    QCOMPARE(dialog->accessibleName(), QStringLiteral("Request Again (2nd Try)"));
    QVERIFY(labelTexts(dialog).contains(
        QStringLiteral("Resubmit \"Dario's request 2\" for second review?")));
    shot(screen, QStringLiteral("requests_retry_second_review"));
    // A click outside does not close it; Escape does, without a retry.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(openDialog());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(noDialog());
    // Kept because the retry changes the request and the cards may be rebuilt; afterwards the card
    // is looked up by this id and not through `failed`.
    const qint64 failedId = failed->requestId();
    QTest::mouseClick(failed->retryButton(), Qt::LeftButton);
    dialog = openDialog();
    QCOMPARE(dialog->accessibleName(), QStringLiteral("Request Again"));
    shot(screen, QStringLiteral("requests_retry_requeue"));
    // The retry marks the row busy: a second one cannot start while it runs.
    standIn().setFault(QStringLiteral("/api/request/retry"), QStringLiteral("delay=800"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(screen->model()->isRetrying(failedId), 5000);
    bool busyButton = false;
    // The button must both show that it is busy and be disabled. `busyButton` starts as false, so
    // a card that cannot be found makes the check fail as well.
    for (RequestCard *card : screen->requestCards())
        if (card->requestId() == failedId)
            busyButton = card->retryButton()->isBusy() && !card->retryButton()->isEnabled();
    QVERIFY(busyButton);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model()->isRetrying(failedId), 10000);
    QCOMPARE(navro::test::shownToast(), QStringLiteral("Request re-queued for processing"));
    // After the retry the list is loaded again, and the card's new status comes from that reload,
    // so it is read only once loading has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->model()->isLoading(), 10000);
    for (RequestCard *card : screen->requestCards())
        if (card->requestId() == failedId)
            QCOMPARE(card->statusText(), QStringLiteral("Processing..."));
    // The request is being processed again, and a request in that state is what keeps the screen
    // asking for progress.
    QVERIFY(screen->model()->isPolling());
}

// Supplies `main` with a `QApplication`, which the widgets need. The moc output is included below
// because the class with `Q_OBJECT` is declared in this source file and not in a header.
QTEST_MAIN(TestLibraryScreens)
#include "test_library_screens.moc"
