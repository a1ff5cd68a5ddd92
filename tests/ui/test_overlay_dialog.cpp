/*
 * Drives OverlayDialog through a real window with simulated keys and clicks, and checks which
 * callback runs, where the focus lands and where the card is placed. Each test builds its own
 * Window, whose text field takes the focus first, opens a dialog over it with ask() or open(),
 * acts on it and then waits for it to be destroyed. Dialogs are mostly held in a QPointer, which
 * turns null on deletion, so waiting for null is how a test sees that closing has finished. The
 * callbacks count into local variables, so a call too many shows up as well as a missing one.
 */
#include "app/ui/overlay_dialog.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using navro::ui::OverlayDialog;

namespace {

// Gives the folder for the screenshots and creates it, with missing parents, on each call. Without
// NAVRO_TEST_OUTPUT it is "ui" below the system's temporary folder.
QString outputDir()
{
    const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + "/ui";
    QDir().mkpath(dir);
    return dir;
}

// A window with a focusable control of its own, so that focus can be seen to come back.
struct Window
{
    // Owns the whole widget tree: field is its child and is deleted with it, so the raw pointer
    // must not be used after the window has gone.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *field = nullptr;

    explicit Window(QSize size = {960, 540})
    {
        window->resize(size);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, navro::ui::style::windowBackground);
        window->setPalette(pal);
        window->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        layout->addWidget(field);
        layout->addStretch(1);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The application reports a focus widget only while one of its windows is active, so the
        // window is activated before the field asks for the focus.
        window->activateWindow();
        field->setFocus();
    }
};

OverlayDialog::Question deleteQuestion()
{
    return {QStringLiteral("Delete post"),
        QStringLiteral("This post and its comments will be removed."), QStringLiteral("Delete")};
}

} // namespace

// Each test with a _data partner runs once per row of it, and each run gets a fresh window, so no
// focus or open dialog carries over.
class TestOverlayDialog : public QObject
{
    Q_OBJECT

private slots:
    // How a question is answered, by keyboard and by mouse.
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected"); // 1 confirmed, 0 cancelled
        QTest::newRow("Enter: the confirming button has the focus") << "enter" << 1;
        QTest::newRow("Escape cancels") << "escape" << 0;
        QTest::newRow("Tab to Cancel, then Enter") << "tab-enter" << 0;
        QTest::newRow("a click on the confirming button") << "click-confirm" << 1;
        QTest::newRow("a click on Cancel") << "click-cancel" << 0;
        QTest::newRow("a click on the barrier cancels") << "barrier" << 0;
    }
    // Opens the question, answers it in the way the row names, then checks three things in order:
    // the dialog is destroyed, exactly one callback ran once, and the field has the focus again.
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(int, expected);
        Window w;
        int confirmed = 0;
        int cancelled = 0;
        // The callbacks capture the counters by reference, which holds because the test waits
        // below for the dialog to go before the counters leave scope.
        QPointer<OverlayDialog> dialog = OverlayDialog::ask(
            w.window.get(), deleteQuestion(), [&] { ++confirmed; }, [&] { ++cancelled; });
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), w.window.get());
        // The dialog covers its parent completely, here (0, 0) with 960 by 540. That is what lets
        // it catch clicks anywhere beside the card.
        QCOMPARE(dialog->geometry(), w.window->rect());
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("confirm"));
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancel"));
        QVERIFY(confirm && cancel);
        // The focus may arrive only after events have run, so this waits. The key presses below go
        // to whatever has the focus and would miss the dialog if sent earlier.
        QTRY_COMPARE(QApplication::focusWidget(), confirm);
        if (how == "enter") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (how == "escape") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == "tab-enter") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), cancel);
            // Key_Enter is the keypad's key and Key_Return the main one. The "enter" row sends
            // Return and this one Enter, so both are covered.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        } else if (how == "click-confirm") {
            QTest::mouseClick(confirm, Qt::LeftButton);
        } else if (how == "click-cancel") {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            // The click is sent to the dialog itself, 5 pixels in from its top left corner, which
            // lies outside the centre where the card would have to be hit.
            QTest::mouseClick(dialog.data(), Qt::LeftButton, {}, QPoint(5, 5));
        }
        QTRY_VERIFY(!dialog);
        QCOMPARE(confirmed, expected);
        // With expected 1 this wants no cancel, with expected 0 exactly one. Together with the
        // line above it rules out both callbacks running for one answer.
        QCOMPARE(cancelled, 1 - expected);
        // The focus goes back to where it was.
        QTRY_COMPARE(QApplication::focusWidget(), w.field);
    }

    // An answer never reaches a screen that has gone.
    void askerGoneMeanwhile()
    {
        // The asker is a child of the window and not the window itself, so it can be deleted while
        // the window and the dialog stay alive.
        Window w;
        auto *asker = new QWidget(w.window.get());
        int calls = 0;
        QPointer<OverlayDialog> dialog = OverlayDialog::ask(
            asker, deleteQuestion(), [&] { ++calls; }, [&] { ++calls; });
        QVERIFY(dialog);
        delete asker;
        // The button is looked up through the dialog after the asker was deleted, so the dialog
        // must not be a child of the asker. Both callbacks share one counter, so 0 means neither
        // ran.
        dialog->findChild<QPushButton *>(QStringLiteral("confirm"))->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(calls, 0);
    }

    // A screen can take over Escape and the barrier (to ask before throwing edits away), and a
    // card keeps within the window at the smallest size.
    void dismissHandlerAndPlacement()
    {
        Window w;
        auto *card = new QWidget;
        // The card asks for 2000 pixels of height in a window of 540, and the maximum of 4000 does
        // not hold it back. Only the window's own limit can make it fit.
        card->setMinimumSize(300, 2000);
        OverlayDialog::Options options;
        options.maximum = QSize(600, 4000);
        QPointer<OverlayDialog> dialog = OverlayDialog::open(w.window.get(), card, options);
        QVERIFY(dialog);
        const QRect placed = dialog->cardGeometry();
        // A margin of 32 pixels on each side leaves 896 by 476 of the 960 by 540 window for the
        // card.
        QVERIFY(w.window->rect().adjusted(32, 32, -32, -32).contains(placed));
        int asked = 0;
        dialog->setDismissHandler([&] { ++asked; });
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
        QTest::mouseClick(dialog.data(), Qt::LeftButton, {}, QPoint(3, 3));
        // One call for Escape and one for the click. With a handler set, neither closes the dialog
        // by itself, which the next check confirms.
        QCOMPARE(asked, 2);
        QVERIFY(dialog && !dialog->isClosing());
        // Closing from code still ends the dialog although a dismiss handler is set.
        dialog->close();
        QTRY_VERIFY(!dialog);
    }

    // Where Enter goes in a form: the focused button presses itself (a close mark closes without
    // sending), a text field sends through the default button, a held key sends nothing more.
    void enterInAForm_data()
    {
        QTest::addColumn<QString>("focus"); // field, close, default
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("closedByMark");
        QTest::newRow("Enter in the text field sends") << "field" << false << 1 << 0;
        QTest::newRow("Enter on the close mark only closes") << "close" << false << 0 << 1;
        QTest::newRow("Enter on the default button sends") << "default" << false << 1 << 0;
        QTest::newRow("a repeat of a held Enter sends nothing") << "default" << true << 0 << 0;
        QTest::newRow("a repeat in the text field sends nothing") << "field" << true << 0 << 0;
    }
    // Builds a small form with a close mark, a text field and a send button, gives one of them the
    // focus and sends it a single Return. Clicks are counted separately for the mark and the send
    // button.
    void enterInAForm()
    {
        QFETCH(QString, focus);
        QFETCH(bool, repeat);
        QFETCH(int, sent);
        QFETCH(int, closedByMark);
        Window w;
        auto *card = new QWidget;
        auto *layout = new QVBoxLayout(card);
        auto *header = new QWidget(card);
        auto *headerLayout = new QHBoxLayout(header);
        auto *mark = new QToolButton(header);
        mark->setText(QStringLiteral("x"));
        mark->setFocusPolicy(Qt::StrongFocus);
        headerLayout->addWidget(mark);
        layout->addWidget(header);
        auto *field = new QLineEdit(card);
        layout->addWidget(field);
        auto *send = new QPushButton(QStringLiteral("Send"), card);
        layout->addWidget(send);
        QPointer<OverlayDialog> dialog = OverlayDialog::open(w.window.get(), card);
        QVERIFY(dialog);
        dialog->setDefaultButton(send);
        int sends = 0;
        int marks = 0;
        // The dialog is the context object, so these connections end with it. The mark is only
        // counted here and closes nothing, which keeps the dialog open until close() below.
        connect(send, &QPushButton::clicked, dialog, [&sends] { ++sends; });
        connect(mark, &QToolButton::clicked, dialog, [&marks] { ++marks; });
        // The casts are needed because the three pointer types have no common type that the
        // conditional operator would find by itself.
        QWidget *target = focus == "field" ? static_cast<QWidget *>(field)
            : focus == "close"             ? static_cast<QWidget *>(mark)
                                           : static_cast<QWidget *>(send);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        if (repeat) {
            // The last argument marks the press as an auto-repeat, which keyClick() cannot
            // express. sendEvent() delivers it before returning, so the counters can be compared
            // at once.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &press);
        } else {
            QTest::keyClick(target, Qt::Key_Return);
        }
        QCOMPARE(sends, sent);
        QCOMPARE(marks, closedByMark);
        dialog->close();
        QTRY_VERIFY(!dialog);
    }

    // A question asked from a dialog hands the focus back into that dialog when it goes, never
    // to the window behind the dialog's barrier.
    void questionOverADialogGivesTheFocusBack_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Escape") << false;
        QTest::newRow("the confirming answer") << true;
    }
    void questionOverADialogGivesTheFocusBack()
    {
        QFETCH(bool, confirm);
        Window w;
        auto *card = new QWidget;
        auto *layout = new QVBoxLayout(card);
        auto *name = new QLineEdit(card);
        auto *discard = new QPushButton(QStringLiteral("Close"), card);
        layout->addWidget(name);
        layout->addWidget(discard);
        QPointer<OverlayDialog> form = OverlayDialog::open(w.window.get(), card);
        QVERIFY(form);
        // The second widget takes the focus, not the first, so a dialog that merely focused its
        // first field again would fail the check below.
        discard->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), discard);
        // The asker is a button inside the form, so the question has to find its way to the window
        // from a nested widget. No cancel callback is given.
        QPointer<OverlayDialog> question = OverlayDialog::ask(discard, deleteQuestion(), [] {});
        QVERIFY(question);
        QTRY_COMPARE(QApplication::focusWidget(),
            question->findChild<QPushButton *>(QStringLiteral("confirm")));
        if (confirm)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!question);
        QTRY_COMPARE(QApplication::focusWidget(), discard);
        // The form still has the keyboard: Tab moves within it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(form->isAncestorOf(QApplication::focusWidget()));
        form->close();
        QTRY_VERIFY(!form);
        // Focus unwinds one level at a time: from the question to the form's button, and from the
        // form to the window's field.
        QTRY_COMPARE(QApplication::focusWidget(), w.field);
    }

    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    // Saves a picture of the question at each size, then checks the card's place and colour. The
    // dialog is left open and goes with the window, its parent.
    void screenshots()
    {
        QFETCH(QSize, size);
        Window w(size);
        auto *label = new QLabel(QStringLiteral("Page content"), w.window.get());
        label->setStyleSheet(QStringLiteral("color: white; font-size: 40px;"));
        label->move(40, 80);
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        label->show();
        OverlayDialog *dialog = OverlayDialog::ask(w.window.get(),
            {QStringLiteral("Discard changes?"),
                QStringLiteral("You have unsaved changes. Do you want to discard them?"),
                QStringLiteral("Discard")},
            {});
        QVERIFY(dialog);
        QCoreApplication::processEvents();
        const QImage shot = w.window->grab().toImage();
        QVERIFY(shot.save(QStringLiteral("%1/overlay_dialog_%2x%3.png")
                              .arg(outputDir())
                              .arg(size.width())
                              .arg(size.height())));
        // The card is inside the window and drawn dark.
        const QRect card = dialog->cardGeometry();
        QVERIFY(w.window->rect().contains(card));
        // Probes one point midway across the card and 4 pixels below its top edge. qGray() runs
        // from 0 for black to 255 for white, so below 60 is dark.
        QVERIFY(qGray(shot.pixel(card.center().x(), card.top() + 4)) < 60);
    }
};

QTEST_MAIN(TestOverlayDialog)
#include "test_overlay_dialog.moc"
