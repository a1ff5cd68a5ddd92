/*
 * Builds the modal questions of the content requests screen and turns each one into a coroutine
 * that yields the user's answer. A public coroutine makes a card with frame(), fills its column
 * and button row, pairs the buttons with numbers and awaits run(), which opens the overlay and
 * suspends until a button or a dismissal supplies a number. Zero stands for "no" throughout, so
 * cancelling, dismissing and losing the dialog come out alike. The overlay's signal handlers and
 * the suspended coroutine meet in one shared Outcome, where the first number recorded stands. The
 * wording functions are plain string builders that need no widget.
 */
#include "app/library/request_dialogs.h"

#include "app/library/library_button.h"
#include "app/library/library_style.h"
#include "app/ui/form_text_field.h"
#include "app/ui/icon_set.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <coroutine>
#include <functional>
#include <memory>

namespace navro::library {

namespace {

// The single result shared by the dialog's signal handlers and the coroutine waiting in run(). It
// is held by shared_ptr because either side may be the last to need it: the handlers live in the
// dialog's connections, the awaiter in the coroutine frame. The fields have no locking, so
// finish() belongs on the GUI thread.
struct Outcome
{
    bool done = false;
    int value = 0;
    // Null until the coroutine has suspended. A finish() before that only records the value, which
    // await_ready() then picks up.
    std::coroutine_handle<> waiter;
    // The first call wins and later ones are ignored. A click on a button worth 2 calls finish(2);
    // when the dialog then closes and is destroyed, those handlers call finish(0) and value stays
    // 2.
    void finish(int v)
    {
        if (done)
            return;
        // Both fields are set before the resume below, because the coroutine reads value as soon
        // as it runs and may cause another finish() while it does.
        done = true;
        value = v;
        // Takes the handle out before resuming, so it cannot be resumed twice. resume() runs the
        // waiting code inside this call, not later from the event loop.
        if (auto w = std::exchange(waiter, {}))
            w.resume();
    }
};

// Lets co_await wait on an Outcome. One that is already done skips the suspension; otherwise the
// handle is parked in the state for finish() to resume. There is room for a single handle, so an
// Outcome can have only one waiter.
struct OutcomeAwaiter
{
    std::shared_ptr<Outcome> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    int await_resume() const { return state->value; }
};

// The dark card of the dialogs.
class Card : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(style::hairline, 1));
        p.setBrush(style::dialogFill);
        // The half-pixel inset puts the one-pixel outline on pixel centres: a card 460 wide is
        // stroked from 0.5 to 459.5, so the line stays sharp and is not cut off at the edges.
        p.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::radiusSheet, style::radiusSheet);
    }
};

// A glyph before a dialog's title.
class Glyph : public QWidget
{
public:
    explicit Glyph(std::function<void(QPainter &, const QRectF &)> paint)
        : m_paint(std::move(paint))
    {
        // The widget has no layout or size hint of its own, so the title row relies on this fixed
        // size to reserve its space.
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_paint(p, QRectF(rect()));
    }

private:
    // Runs again at each repaint, long after the call that supplied it has returned, so it must
    // hold its captures by value.
    std::function<void(QPainter &, const QRectF &)> m_paint;
};

QLabel *text(const QString &content, int size, int weight, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(content, parent);
    // Plain text is forced because titles and names from the caller end up here; QLabel's
    // automatic detection would render one that contains HTML as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

QLabel *text(const QString &content, const ui::TextStyle &style, QWidget *parent)
{
    // QFont takes whole pixels, so a style size of 16.5 would become 17.
    return text(content, qRound(style.size), int(style.weight), style.colour, parent);
}

// A tinted box holding a notice.
QWidget *notice(const QString &content, const QColor &colour, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("noticeBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name so that the fill and border stay on the box; a bare
    // declaration would also apply to the label inside it.
    box->setStyleSheet(QStringLiteral("#noticeBox { background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }")
                           .arg(ui::style::css(style::withAlpha(colour, 28)),
                               ui::style::css(style::withAlpha(colour, 110))));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 12, 14, 12);
    QLabel *label = text(content, style::textBody, 500, colour.lighter(130), box);
    label->setObjectName(QStringLiteral("noticeText"));
    layout->addWidget(label);
    return box;
}

// The pieces of a dialog under construction, as plain pointers. The card owns the column, but the
// button row has no parent until run() adds it to the column, so a Frame is meant to be passed on
// to run().
struct Frame
{
    Card *card;
    QVBoxLayout *column;
    QHBoxLayout *buttons;
};

// Callers append their content to column and their buttons to buttons. The heading must keep the
// object name "dialogTitle", because run() finds the label by it, without a null check, to name
// the dialog for assistive tools.
Frame frame(std::function<void(QPainter &, const QRectF &)> glyph, const QString &title,
    const QString &objectName)
{
    auto *card = new Card;
    card->setObjectName(objectName);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new Glyph(std::move(glyph)));
    QLabel *heading = text(title, ui::text::sectionTitle, card);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    head->addWidget(heading, 1);
    column->addLayout(head);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The leading stretch pushes the buttons to the end of the row, in the order they are added.
    buttons->addStretch();
    return {card, column, buttons};
}

// Opens the card and completes with the value a button (or a dismissal: 0) gave.
QCoro::Task<int> run(QWidget *context, Frame f, bool closeOnBarrier,
    const QList<QPair<LibraryButton *, int>> &choices, LibraryButton *focus,
    std::function<void(ui::OverlayDialog *, std::shared_ptr<Outcome>)> extra = {})
{
    // The button row joins the column only now, after the caller's content, which is what puts it
    // at the bottom of the card.
    f.column->addSpacing(4);
    f.column->addLayout(f.buttons);
    ui::OverlayDialog::Options options;
    options.maximum = QSize(style::dialogWidth, 720);
    options.dismissOnBarrier = closeOnBarrier;
    options.accessibleName = f.card->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text();
    auto state = std::make_shared<Outcome>();
    ui::OverlayDialog *dialog = ui::OverlayDialog::open(context, f.card, options);
    // Without a dialog no handler could ever finish the Outcome, so this answers 0 at once instead
    // of suspending.
    if (!dialog)
        co_return 0;
    // choices is a reference, so it is read here, before the suspension below; the handlers keep
    // their own copy of the number.
    for (const auto &[button, value] : choices) {
        const int v = value;
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, state, v] {
            // The number is recorded before close(), because the closed handler below records 0.
            // In the reverse order a confirmed dialog could come out as cancelled.
            state->finish(v);
            dialog->close();
        });
    }
    // These two cover the ends that involve no button: a dismissal, and a dialog deleted without
    // being closed. Without the second, the coroutine could stay suspended for good.
    QObject::connect(dialog, &ui::OverlayDialog::closed, [state] { state->finish(0); });
    QObject::connect(dialog, &QObject::destroyed, [state] { state->finish(0); });
    if (focus) {
        dialog->setDefaultButton(focus);
        focus->setFocus(Qt::PopupFocusReason);
    }
    // Runs after the default focus has been set, so a dialog can move it elsewhere, as the season
    // form does.
    if (extra)
        extra(dialog, state);
    OutcomeAwaiter awaiter {state};
    co_return co_await awaiter;
}

// Only creates the button. The caller still adds it to the row and pairs it with a number, which
// is 0 in the dialogs here.
LibraryButton *cancelButton(QWidget *parent)
{
    auto *b = new LibraryButton(QStringLiteral("Cancel"), LibraryButton::neutral(), {}, parent);
    b->setObjectName(QStringLiteral("dialogCancel"));
    return b;
}

} // namespace

QString RequestDialogs::requestLine(const QString &title, const std::optional<QString> &detail)
{
    // With title Dune and detail Season 2 this gives: You are requesting "Dune" (Season 2).
    // Without a detail the brackets are left out; a detail that is present but empty would still
    // print them.
    QString line = QStringLiteral("You are requesting \"") + title + QLatin1Char('"');
    if (detail)
        line += QStringLiteral(" (") + *detail + QLatin1Char(')');
    return line + QLatin1Char('.');
}

QString RequestDialogs::availableLine(const QString &title)
{
    return QStringLiteral("Good news! \"") + title
        + QStringLiteral("\" is already available in the Navro library.");
}

QString RequestDialogs::retryQuestion(bool requeue, const QString &name)
{
    return requeue
        ? QStringLiteral("Retry and re-queue \"") + name + QStringLiteral("\" for processing?")
        : QStringLiteral("Resubmit \"") + name + QStringLiteral("\" for second review?");
}

// The strings are taken by value so that the coroutine owns its copies instead of referring to a
// caller's temporaries.
QCoro::Task<bool> RequestDialogs::confirmRequest(
    QWidget *context, QString title, std::optional<QString> detail)
{
    Frame f = frame(
        [](QPainter &p, const QRectF &r) {
            ui::IconSet::paint(p, QStringLiteral("warning"), r, style::danger);
        },
        QStringLiteral("Request Warning & Notice"), QStringLiteral("confirmRequestDialog"));
    QLabel *line
        = text(requestLine(title, detail), style::textLarge, 400, style::white(220), f.card);
    line->setObjectName(QStringLiteral("requestLine"));
    f.column->addWidget(line);
    f.column->addWidget(notice(QStringLiteral("\u26A0\uFE0F Anti-Spam & Abuse Notice:\n"
                                              "Submitting fake, invalid, or abusive content "
                                              "requests is strictly prohibited and tracked by "
                                              "admins.\n\nAny abuse will result in an IMMEDIATE & "
                                              "PERMANENT BAN of your account."),
        style::danger, f.card));
    f.column->addWidget(
        text(QStringLiteral("Do you confirm that this is a valid and genuine request?"),
            style::textBody, 500, style::white(200), f.card));
    LibraryButton *cancel = cancelButton(f.card);
    auto *confirm
        = new LibraryButton(QStringLiteral("Confirm Request"), LibraryButton::accent(), {}, f.card);
    confirm->setObjectName(QStringLiteral("confirmRequest"));
    f.buttons->addWidget(cancel);
    f.buttons->addWidget(confirm);
    QList<QPair<LibraryButton *, int>> choices;
    choices.append({cancel, 0});
    choices.append({confirm, 1});
    // Passing false keeps a click outside the card from dismissing it. The confirm button is the
    // default and takes the focus; an ending without it gives 0 and therefore false.
    auto pending = run(context, f, false, choices, confirm);
    const int answer = co_await pending;
    co_return answer == 1;
}

QCoro::Task<RequestDialogs::Available> RequestDialogs::offerAvailableTitle(
    QWidget *context, bool series, QString title)
{
    Frame f = frame(
        [](QPainter &p, const QRectF &r) {
            ui::IconSet::paint(p, QStringLiteral("check_circle"), r, style::success);
        },
        QStringLiteral("Already Available in Library"), QStringLiteral("availableDialog"));
    QLabel *line
        = text(availableLine(title), style::textLarge, 500, ui::style::primaryText, f.card);
    line->setObjectName(QStringLiteral("availableLine"));
    f.column->addWidget(line);
    f.column->addWidget(text(series ? QStringLiteral("You can watch the available episodes right "
                                                     "now, or request a new season/episode.")
                                    : QStringLiteral("You do not need to request it. You can "
                                                     "start watching it right away!"),
        style::textBody, 400, style::white(190), f.card));
    LibraryButton *cancel = cancelButton(f.card);
    f.buttons->addWidget(cancel);
    // The numbers belong to the buttons, not to their positions: 1 is the season button and 2 is
    // "Go to Content" even when there is no season button. A film can thus yield 0 or 2, a series
    // 0, 1 or 2.
    QList<QPair<LibraryButton *, int>> choices;
    choices.append({cancel, 0});
    if (series) {
        auto *season = new LibraryButton(QStringLiteral("+ Season"),
            LibraryButton::filled(style::info, ui::style::black(255)), {}, f.card);
        season->setObjectName(QStringLiteral("addSeason"));
        f.buttons->addWidget(season);
        choices.append({season, 1});
    }
    auto *go = new LibraryButton(QStringLiteral("Go to Content"),
        LibraryButton::filled(style::success, ui::style::white(255)), QStringLiteral("play_arrow"),
        f.card);
    go->setObjectName(QStringLiteral("goToContent"));
    f.buttons->addWidget(go);
    choices.append({go, 2});
    auto pending2 = run(context, f, true, choices, go);
    const int answer = co_await pending2;
    // Anything but 1 or 2, including a click outside the card, falls through to Cancel.
    co_return answer == 1 ? Available::AddSeason
                          : (answer == 2 ? Available::GoToContent : Available::Cancel);
}

// run() reports only which button was used, so the typed text travels beside it in a shared
// SeasonAnswer.
QCoro::Task<std::optional<RequestDialogs::SeasonAnswer>> RequestDialogs::seasonRequestForm(
    QWidget *context, QString seriesTitle, QString existingSeasons, qint64 nextSeason)
{
    Frame f = frame(
        [](QPainter &p, const QRectF &r) {
            ui::IconSet::paint(p, QStringLiteral("tv"), r, style::info);
        },
        QStringLiteral("Request New Season / Episode"), QStringLiteral("seasonDialog"));
    QLabel *series = text(QStringLiteral("Series: ") + seriesTitle, style::textLarge, 600,
        ui::style::primaryText, f.card);
    series->setObjectName(QStringLiteral("seriesLine"));
    f.column->addWidget(series);
    f.column->addWidget(
        notice(QStringLiteral("Available in app: ") + existingSeasons, style::info, f.card));
    auto *fields = new QHBoxLayout;
    fields->setSpacing(12);
    // Adds one labelled input to the row; the equal stretch makes the two columns share the width.
    // The lambda captures by reference and is called only below, while those locals are in scope.
    const auto field = [&](const QString &label, const QString &hint, const QString &value,
                           const QString &name) {
        auto *column = new QVBoxLayout;
        column->setSpacing(6);
        column->addWidget(text(label, style::textBody, 600, style::white(200), f.card));
        auto *input = new ui::FormTextField(
            hint, 1, {}, ui::FormTextField::Capitalization::None, std::nullopt, f.card);
        input->setObjectName(name);
        input->setText(value);
        // A hint to input methods such as on-screen keyboards. The answer carries the text as it
        // stands in the field.
        input->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        column->addWidget(input);
        fields->addLayout(column, 1);
        return input;
    };
    // With nextSeason 4 the field opens holding "4" with the hint "e.g. 4", so the user can
    // proceed without typing.
    ui::FormTextField *season = field(QStringLiteral("Season Number *"),
        QStringLiteral("e.g. ") + QString::number(nextSeason), QString::number(nextSeason),
        QStringLiteral("seasonField"));
    ui::FormTextField *episode = field(QStringLiteral("Episode (Optional)"),
        QStringLiteral("Leave empty for all"), QString(), QStringLiteral("episodeField"));
    f.column->addLayout(fields);
    LibraryButton *cancel = cancelButton(f.card);
    auto *proceed
        = new LibraryButton(QStringLiteral("Proceed"), LibraryButton::accent(), {}, f.card);
    proceed->setObjectName(QStringLiteral("proceed"));
    f.buttons->addWidget(cancel);
    f.buttons->addWidget(proceed);
    auto answer = std::make_shared<SeasonAnswer>();
    // pressed comes before clicked, also when the button is triggered from the keyboard, so the
    // text is stored before run()'s clicked handler resumes the coroutine. If this moved to
    // clicked, it would have to stay connected ahead of run(), since slots run in connection
    // order.
    QObject::connect(proceed, &QPushButton::pressed, season, [season, episode, answer] {
        answer->season = season->text();
        answer->episode = episode->text();
    });
    QList<QPair<LibraryButton *, int>> choices;
    choices.append({cancel, 0});
    choices.append({proceed, 1});
    // Takes the focus back from "Proceed", which run() has just given it, and selects the
    // suggested number so that typing replaces it. "Proceed" remains the default button.
    std::function<void(ui::OverlayDialog *, std::shared_ptr<Outcome>)> focusSeason
        = [season](ui::OverlayDialog *dialog, std::shared_ptr<Outcome>) {
              Q_UNUSED(dialog);
              season->lineEdit()->setFocus(Qt::PopupFocusReason);
              season->lineEdit()->selectAll();
          };
    auto pending3 = run(context, f, true, choices, proceed, focusSeason);
    const int chosen = co_await pending3;
    // The number decides, not the contents of answer: a press released away from the button fills
    // answer without a click.
    if (chosen != 1)
        co_return std::nullopt;
    co_return *answer;
}

// requeue switches the glyph, heading, question, notice and button together, so the two variants
// must be kept in step across these choices.
QCoro::Task<bool> RequestDialogs::confirmRetry(QWidget *context, bool requeue, QString name)
{
    Frame f = frame(
        [requeue](QPainter &p, const QRectF &r) {
            if (requeue)
                ui::IconSet::paint(p, QStringLiteral("refresh"), r, style::accentLight);
            else
                ui::IconSet::paint(p, QStringLiteral("replay"), r, style::warning);
        },
        requeue ? QStringLiteral("Request Again") : QStringLiteral("Request Again (2nd Try)"),
        QStringLiteral("retryDialog"));
    QLabel *question
        = text(retryQuestion(requeue, name), style::textLarge, 500, ui::style::primaryText, f.card);
    question->setObjectName(QStringLiteral("retryQuestion"));
    f.column->addWidget(question);
    f.column->addWidget(requeue
            ? notice(QStringLiteral("\U0001F504 Automation Notice:\nThe previous download attempt "
                                    "stopped or encountered an issue. Confirming will re-submit "
                                    "this title to the queue."),
                style::info, f.card)
            : notice(QStringLiteral("\u26A0\uFE0F Important Notice:\nYou are allowed ONLY ONE "
                                    "retry (2nd try) after a request is declined. If an admin "
                                    "declines it a second time, this title cannot be requested "
                                    "again."),
                style::warning, f.card));
    LibraryButton *cancel = cancelButton(f.card);
    auto *confirm = new LibraryButton(
        requeue ? QStringLiteral("Request Again") : QStringLiteral("Confirm 2nd Try"),
        requeue ? LibraryButton::accent()
                : LibraryButton::filled(style::warning, ui::style::black(255)),
        {}, f.card);
    confirm->setObjectName(QStringLiteral("confirmRetry"));
    f.buttons->addWidget(cancel);
    f.buttons->addWidget(confirm);
    QList<QPair<LibraryButton *, int>> choices;
    choices.append({cancel, 0});
    choices.append({confirm, 1});
    auto pending4 = run(context, f, false, choices, confirm);
    const int answer = co_await pending4;
    co_return answer == 1;
}

} // namespace navro::library
