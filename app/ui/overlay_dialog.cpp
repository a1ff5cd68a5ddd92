/*
 * Builds a modal card over a window and carries it from opening to deletion. open() registers the
 * dialog with the window's overlay layer, which passes Escape to dismiss() and window resizes to
 * place(). An event filter on the card and its controls handles Enter and fits the card again when
 * its layout changes. Every way out through close() sets m_closing, hides the dialog, emits
 * closed() and defers the deletion; ask() builds on that signal to run its answer.
 */
#include "app/ui/overlay_dialog.h"

#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace navro::ui {

namespace {

constexpr int windowMargin = 32;

// Returns a card without a parent, which the caller has to hand on. The two buttons come back
// through the pointers so that ask() can connect them.
QWidget *questionCard(
    const OverlayDialog::Question &question, QPushButton **confirm, QPushButton **cancel)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("overlayQuestion"));
    card->setAttribute(Qt::WA_StyledBackground);
    const QColor confirmFill = question.destructive ? style::negative : style::accent;
    // Each arg() call fills the lowest numbers still open: the first takes %1 and %2, the radii %3
    // and %4, the last %5 to %10. A new colour must keep that order. The transparent 2 px border
    // reserves the room of the focus border, so a button keeps its size when focused.
    card->setStyleSheet(
        QStringLiteral("#overlayQuestion { background: %1; border: 1px solid %2;"
                       " border-radius: %3px; }"
                       "QPushButton { border-radius: %4px; padding: 9px 20px; color: %5;"
                       " background: %6; border: 2px solid transparent; font-weight: 600; }"
                       "QPushButton:hover { background: %7; }"
                       "QPushButton#confirm { background: %8; }"
                       "QPushButton#confirm:hover { background: %9; }"
                       "QPushButton:focus { border-color: %10; }")
            .arg(style::css(style::dialogFill), style::css(style::hairline))
            .arg(style::radiusSheet)
            .arg(style::radiusCard)
            .arg(style::css(style::primaryText), style::css(style::white(20)),
                style::css(style::white(34)), style::css(confirmFill),
                style::css(confirmFill.lighter(115)), style::css(style::accentLight)));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(10);
    auto *heading = new QLabel(question.title, card);
    heading->setObjectName(QStringLiteral("overlayQuestionTitle"));
    // Markup in a title is shown as typed, not rendered; the body below does the same.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setStyleSheet(style::textStyleSheet(
        style::primaryText, text::dialogHeading.size, text::dialogHeading.weight));
    layout->addWidget(heading);
    if (!question.text.isEmpty()) {
        auto *body = new QLabel(question.text, card);
        body->setObjectName(QStringLiteral("overlayQuestionText"));
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        body->setStyleSheet(style::textStyleSheet(style::white(190), style::textLarge));
        layout->addWidget(body);
    }
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    *cancel = new QPushButton(question.cancelLabel, card);
    (*cancel)->setObjectName(QStringLiteral("cancel"));
    *confirm = new QPushButton(question.confirmLabel, card);
    (*confirm)->setObjectName(QStringLiteral("confirm"));
    for (QPushButton *b : {*cancel, *confirm}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // A notice has only its confirming button.
    if (question.cancelLabel.isEmpty())
        (*cancel)->hide();
    layout->addLayout(buttons);
    return card;
}

} // namespace

OverlayDialog *OverlayDialog::open(QWidget *context, QWidget *content)
{
    return open(context, content, Options {});
}

OverlayDialog *OverlayDialog::open(QWidget *context, QWidget *content, const Options &options)
{
    OverlayLayer *layer = context ? OverlayLayer::of(context) : nullptr;
    if (!layer) {
        // The content was handed over, so it is freed even though no dialog took it. A caller that
        // gets nullptr must not use it again.
        delete content;
        return nullptr;
    }
    auto *dialog = new OverlayDialog(layer->host(), content, options);
    // The layer stores this callback, so it holds a guarded pointer and does nothing once the
    // dialog is gone.
    QPointer<OverlayDialog> guard(dialog);
    layer->present(dialog, [guard] {
        if (guard)
            guard->dismiss();
    });
    // hostResized() reports later changes alone, hence the direct place() call for the first
    // layout.
    connect(layer, &OverlayLayer::hostResized, dialog, &OverlayDialog::place);
    dialog->place();
    dialog->show();
    return dialog;
}

OverlayDialog *OverlayDialog::ask(QWidget *context, const Question &question,
    std::function<void()> onConfirm, std::function<void()> onCancel)
{
    QPushButton *confirm = nullptr;
    QPushButton *cancel = nullptr;
    QWidget *card = questionCard(question, &confirm, &cancel);
    Options options;
    options.accessibleName = question.title;
    // On failure the card is already deleted and both button pointers dangle, so the return must
    // come before they are used.
    OverlayDialog *dialog = open(context, card, options);
    if (!dialog)
        return nullptr;
    dialog->setDefaultButton(confirm);
    // The answer runs once the dialog has gone, so that it may open another one or close the
    // screen that asked.
    QPointer<QWidget> asker(context);
    // Shared by the click handler and the closed() handler. It has to be set before close(), which
    // emits closed() before it returns. Cancel, Escape and the barrier leave it false and so lead
    // to onCancel, also for a notice whose Cancel button is hidden.
    auto confirmed = std::make_shared<bool>(false);
    connect(confirm, &QPushButton::clicked, dialog, [dialog, confirmed] {
        *confirmed = true;
        dialog->close();
    });
    connect(cancel, &QPushButton::clicked, dialog, &OverlayDialog::close);
    connect(dialog, &OverlayDialog::closed, dialog,
        [asker, confirmed, onConfirm = std::move(onConfirm), onCancel = std::move(onCancel)] {
            if (!asker)
                return;
            if (*confirmed) {
                if (onConfirm)
                    onConfirm();
            } else if (onCancel) {
                onCancel();
            }
        });
    // Must follow open(), because presenting the dialog puts the focus on the dialog itself.
    confirm->setFocus(Qt::PopupFocusReason);
    return dialog;
}

// The walk starts at w, so a dialog counts as enclosing itself.
OverlayDialog *OverlayDialog::enclosing(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (auto *dialog = qobject_cast<const OverlayDialog *>(p))
            return const_cast<OverlayDialog *>(dialog);
    return nullptr;
}

QList<OverlayDialog *> OverlayDialog::openOver(const QWidget *w)
{
    QList<OverlayDialog *> open;
    if (!w)
        return open;
    // Dialogs are direct children of the window. One that has closed stays among them until its
    // deferred deletion, so m_closing filters it out.
    for (auto *d :
        w->window()->findChildren<OverlayDialog *>(QString(), Qt::FindDirectChildrenOnly))
        if (!d->m_closing)
            open.append(d);
    return open;
}

OverlayDialog::OverlayDialog(QWidget *host, QWidget *content, const Options &options)
    : QWidget(host)
    , m_content(content)
    , m_options(options)
{
    setObjectName(QStringLiteral("overlayDialog"));
    setAccessibleName(options.accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    m_content->setParent(this);
    m_content->installEventFilter(this);
    // Enter and Return reach the dialog from whichever of its controls has the focus.
    for (QWidget *child : m_content->findChildren<QWidget *>())
        child->installEventFilter(this);
}

// A handler replaces close() altogether: the dialog stays open unless the handler closes it.
void OverlayDialog::dismiss()
{
    if (m_closing)
        return;
    if (m_dismiss) {
        auto handler = m_dismiss; // may close and delete the dialog
        handler();
        return;
    }
    close();
}

void OverlayDialog::close()
{
    if (m_closing)
        return;
    // Set first, so that a slot of closed() calling close() or dismiss() again has no effect.
    // Hiding comes before the signal, so the layer can return the focus before a slot opens
    // something else. Deletion is deferred because the call often comes from a click on one of the
    // dialog's own buttons.
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

// The width is settled first, since wrapped text needs it to know its height. With the default
// maximum of 440 x 720, a 1000 x 700 window leaves room for 936 x 636: content 300 px high gets
// 440 x 300 at (280, 200), and content 900 px high is cut to 636 at y = 32. In a window under 64
// px the room is negative and becomes 0.
QRect OverlayDialog::cardGeometry() const
{
    const QSize room(width() - 2 * windowMargin, height() - 2 * windowMargin);
    const int w = std::max(0, std::min(m_options.maximum.width(), room.width()));
    int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : -1;
    if (h < 0)
        h = m_content->sizeHint().height();
    h = std::max(0, std::min({h, m_options.maximum.height(), room.height()}));
    return QRect(QPoint((width() - w) / 2, (height() - h) / 2), QSize(w, h));
}

void OverlayDialog::place()
{
    // The dialog takes its size before the card, because cardGeometry() reads width() and
    // height().
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    m_content->setGeometry(cardGeometry());
    update();
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (m_closing)
        return QWidget::eventFilter(watched, event);
    // The content's size needs may have changed, for example through a longer label, so the card
    // is measured and centred again.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        m_content->setGeometry(cardGeometry());
    } else if (event->type() == QEvent::ChildAdded) {
        // Controls added after construction get the filter too, so Enter works from them as well.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // A text box of several lines takes its line break.
            if (watched->inherits("QTextEdit") || watched->inherits("QPlainTextEdit"))
                return QWidget::eventFilter(watched, event);
            // A held key answers nothing: its repeats would land on the button the first press
            // brought up (a confirmation's destructive answer, a download's Cancel).
            if (key->isAutoRepeat())
                return true;
            // A button presses itself (a close mark closes, a tile is picked), here, so that the
            // key never passes up to the dialog's default button; elsewhere the default button.
            auto *button = qobject_cast<QAbstractButton *>(watched);
            if (!button)
                button = m_defaultButton;
            // With a disabled or hidden button the key is not consumed and goes its normal way.
            if (button && button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), style::blackF(m_options.barrierOpacity));
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    // A press that the card's own widgets ignore is passed up to this handler, so the position has
    // to be tested against the card.
    if (m_options.dismissOnBarrier && !m_content->geometry().contains(event->position().toPoint()))
        dismiss();
}

} // namespace navro::ui
