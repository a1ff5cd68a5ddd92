/*
 * Implements a labelled text field with its own caret, outline and error line, on top of a
 * one-line or a multi-line Qt editor. Each edit passes through onEdited(), which enforces the
 * length limit, clears a shown error and then emits textChanged. validate() stores the validator's
 * message in m_error, and outline() derives the border from that error and the editor's focus.
 * restyle() carries the result to the box, so it has to run after either of them changes.
 */
#include "app/community/post_form_field.h"

#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::community {

namespace {

// The field's look (piece by piece from the editors' own description).
const QColor fieldFill {17, 17, 22};
const QColor idleBorder = ui::style::white(20); // white at 8 %
constexpr int innerSpacing = 12;
constexpr double caretWidth = 2.0;

// Draws no caret of its own (the editors draw the violet one).
class NoCaretStyle : public QProxyStyle
{
public:
    // QLineEdit takes its caret width from the style, so 0 here hides the built-in caret. All
    // other metrics pass through unchanged.
    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One instance serves all line edits. QWidget::setStyle() doesn't take ownership, so the style is
// parented to the application, which must exist before the first call.
QStyle *noCaretStyle()
{
    static NoCaretStyle *style = [] {
        auto *s = new NoCaretStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

// The caret's blinking: on while the editor has the focus, for half the system's flash period,
// then off for the other half; every key press or caret move shows it at once again.
class CaretBlink : public QObject
{
public:
    explicit CaretBlink(QWidget *editor, QWidget *canvas)
        : QObject(editor)
        , m_editor(editor)
        , m_canvas(canvas)
    {
        // The flash time covers one on and one off phase: 1000 ms gives a 500 ms interval. With a
        // period of 0 or less the interval is 0, restart() never starts the timer and the caret
        // stays lit. The setting is read once per editor.
        const int period = QGuiApplication::styleHints()->cursorFlashTime();
        m_timer.setInterval(period > 0 ? period / 2 : 0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_on = !m_on;
            m_canvas->update();
        });
    }
    // Focus is asked for at paint time, so an editor without focus shows no caret even though m_on
    // is still true.
    bool isOn() const { return m_editor->hasFocus() && m_on; }
    void restart()
    {
        // Starting a running timer again begins a full lit phase, which keeps the caret visible
        // during steady typing. Without focus the timer stops, and the update wipes the last caret
        // drawn.
        m_on = true;
        if (m_editor->hasFocus() && m_timer.interval() > 0)
            m_timer.start();
        else
            m_timer.stop();
        m_canvas->update();
    }

private:
    QWidget *m_editor;
    QWidget *m_canvas;
    QTimer m_timer;
    bool m_on = true;
};

void paintCaret(QPainter &painter, const QRect &cursorRect)
{
    // The added 0.5 moves from the pixel's left edge to its middle. A one-pixel rectangle at x =
    // 10 gives a bar from 9.5 to 11.5, centred on 10.5.
    const QRectF bar(cursorRect.center().x() - caretWidth / 2.0 + 0.5, cursorRect.top(), caretWidth,
        cursorRect.height());
    painter.fillRect(bar, ui::style::accent);
}

class CaretLineEdit : public QLineEdit
{
public:
    explicit CaretLineEdit(QWidget *parent)
        : QLineEdit(parent)
        , m_blink(new CaretBlink(this, this))
    {
        setStyle(noCaretStyle());
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { m_blink->restart(); });
        connect(this, &QLineEdit::textChanged, this, [this] { m_blink->restart(); });
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first, so the caret lies on top of the text and the background.
        QLineEdit::paintEvent(event);
        if (!m_blink->isOn())
            return;
        QPainter painter(this);
        // The caret rectangle of the line edit (its centre is the caret's place).
        paintCaret(painter, inputMethodQuery(Qt::ImCursorRectangle).toRect());
    }
    void focusInEvent(QFocusEvent *event) override
    {
        // The base class handles the focus change before the blink restarts; the focus-out handler
        // keeps the same order.
        QLineEdit::focusInEvent(event);
        m_blink->restart();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        m_blink->restart();
    }

private:
    CaretBlink *m_blink;
};

// Does for several lines what CaretLineEdit does for one. The text is painted on the viewport, so
// the blink updates that widget and the caret is drawn there, not on the editor itself.
class CaretTextEdit : public QPlainTextEdit
{
public:
    explicit CaretTextEdit(QWidget *parent)
        : QPlainTextEdit(parent)
        , m_blink(new CaretBlink(this, viewport()))
    {
        // This editor has its own caret width property, so it needs no special style.
        setCursorWidth(0);
        connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { m_blink->restart(); });
        connect(this, &QPlainTextEdit::textChanged, this, [this] { m_blink->restart(); });
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPlainTextEdit::paintEvent(event);
        if (!m_blink->isOn())
            return;
        QPainter painter(viewport());
        QRect caret = cursorRect();
        // With a width of 1 the rectangle's centre is its left column, which is the position
        // paintCaret() draws around.
        caret.setWidth(1);
        paintCaret(painter, caret);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusInEvent(event);
        m_blink->restart();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        m_blink->restart();
    }

private:
    CaretBlink *m_blink;
};

// The field's box: the fill and the outline (antialiased, so 1.5 px shows as drawn) around the
// frameless editor it holds.
class FieldBox : public QWidget
{
public:
    explicit FieldBox(QWidget *parent)
        : QWidget(parent)
    { }
    void setOutline(const QColor &colour, double width)
    {
        m_colour = colour;
        m_width = width;
        update();
    }
    QColor outlineColour() const { return m_colour; }
    double outlineWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the rectangle shrinks by half the line width: 0.75 on
        // each side for 1.5. Without this the outer half of the line would fall outside the widget
        // and be cut off.
        const double inset = m_width / 2.0;
        const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        p.setPen(QPen(m_colour, m_width));
        p.setBrush(fieldFill);
        p.drawRoundedRect(r, ui::style::radiusControl, ui::style::radiusControl);
    }

private:
    QColor m_colour = idleBorder;
    double m_width = 1.0;
};

} // namespace

// Creates exactly one editor, m_line for up to one line and m_multi for more, and the other
// methods branch on which one exists. A missing limit, or one of 0 or less, means that no limit is
// applied.
PostFormField::PostFormField(const QString &label, const std::optional<QString> &hint, int lines,
    Validator validator, std::optional<int> maxLength, QWidget *parent)
    : QWidget(parent)
    , m_validator(std::move(validator))
    , m_maxLength(maxLength)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *caption = new QLabel(this);
    caption->setTextFormat(Qt::PlainText);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    caption->setFont(ui::text::fieldCaption.font(caption->font()));
    // Measured after the caption font is set, because the elision at 560 pixels depends on that
    // font.
    caption->setText(caption->fontMetrics().elidedText(label, Qt::ElideRight, 560));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(ui::style::css(ui::style::white(220))));
    layout->addWidget(caption);

    QWidget *editor = nullptr;
    if (lines <= 1) {
        m_line = new CaretLineEdit(this);
        if (hint)
            m_line->setPlaceholderText(*hint);
        if (m_maxLength && *m_maxLength > 0)
            m_line->setMaxLength(*m_maxLength);
        connect(m_line, &QLineEdit::textChanged, this, [this] { onEdited(); });
        editor = m_line;
    } else {
        m_multi = new CaretTextEdit(this);
        if (hint)
            m_multi->setPlaceholderText(*hint);
        // Tab moves on to the next control instead of being typed into the text.
        m_multi->setTabChangesFocus(true);
        // Lines wrap at the field's width; a longer text scrolls up and down only.
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { onEdited(); });
        editor = m_multi;
    }
    editor->setObjectName(QStringLiteral("postFieldEditor"));
    const QString kind = m_line ? QStringLiteral("QLineEdit") : QStringLiteral("QPlainTextEdit");
    editor->setStyleSheet(QStringLiteral("%1 { background: transparent; color: white; border: none;"
                                         " padding: 0; font-size: %2px; }")
                              .arg(kind)
                              .arg(ui::style::textLarge)
        + ui::style::scrollBarStyleSheet());
    QPalette palette = editor->palette();
    palette.setColor(QPalette::PlaceholderText, ui::style::white(115));
    palette.setColor(QPalette::Highlight, ui::style::withAlpha(ui::style::accent, 140));
    editor->setPalette(palette);
    // The filter lets the field redraw its outline when the editor gains or loses focus. The proxy
    // passes setFocus() on the field to the editor.
    editor->installEventFilter(this);
    setFocusProxy(editor);
    m_box = new FieldBox(this);
    m_box->setObjectName(QStringLiteral("postFieldBox"));
    auto *inside = new QVBoxLayout(m_box);
    inside->setContentsMargins(innerSpacing, innerSpacing, innerSpacing, innerSpacing);
    inside->addWidget(editor);
    if (m_multi) {
        // Removes the document's own margin so that the box's 12 pixel padding alone sets the
        // distance to the text. The height then holds the requested lines plus 4 pixels: 3 lines
        // of 20 give 64.
        m_multi->document()->setDocumentMargin(0);
        m_multi->setFixedHeight(m_multi->fontMetrics().lineSpacing() * lines + 4);
    }
    layout->addWidget(m_box);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("fieldError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(
        ui::style::textStyleSheet(ui::style::negative, ui::style::textSmall));
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);
    // Sets the first outline; it needs the editor and m_box, so it comes after both are made.
    restyle();
}

QWidget *PostFormField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QString PostFormField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

// Takes the same path as typing: a changed text reaches onEdited(), which may shorten it, clears
// an error and emits textChanged.
void PostFormField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void PostFormField::onEdited()
{
    // Only the multi-line editor is cut here, since QLineEdit enforces its own maximum. With a
    // limit of 500, a paste that makes 520 characters keeps the first 500.
    if (m_multi && m_maxLength && *m_maxLength > 0) {
        const QString t = m_multi->toPlainText();
        if (t.size() > *m_maxLength) {
            // Without the blocker, setPlainText() would emit textChanged and enter this method
            // again. It ends with this block, so later edits are reported as usual.
            const QSignalBlocker block(m_multi);
            m_multi->setPlainText(t.left(*m_maxLength));
            // setPlainText() puts the caret at the start and clears the undo history. The caret is
            // moved to the end, even if the user was typing in the middle.
            QTextCursor c = m_multi->textCursor();
            c.movePosition(QTextCursor::End);
            m_multi->setTextCursor(c);
        }
    }
    // Typing answers the error; the next submit validates again.
    if (m_error) {
        m_error.reset();
        m_errorLabel->hide();
        restyle();
    }
    // Sent after the cut, so listeners such as a character counter see the shortened text, once
    // per edit.
    emit textChanged(text());
}

// Without a validator any text passes. The message stays stored and visible until the next edit or
// the next call.
std::optional<QString> PostFormField::validate()
{
    m_error = m_validator ? m_validator(text()) : std::nullopt;
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    restyle();
    return m_error;
}

// An error outranks focus, so a refused field keeps its error border while the user is in it,
// until the text changes.
PostFormField::Outline PostFormField::outline() const
{
    if (m_error)
        return Outline::error;
    if (editor()->hasFocus())
        return Outline::focused;
    return Outline::idle;
}

bool PostFormField::eventFilter(QObject *watched, QEvent *event)
{
    // Qt moves the focus before it sends these events, so hasFocus() already gives the new state
    // here. The event is only observed and still reaches the editor.
    if (watched == editor()
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle();
    return QWidget::eventFilter(watched, event);
}

void PostFormField::restyle()
{
    // The constructor always creates m_box as a FieldBox, which the casts here and in the two
    // getters below rely on.
    auto *box = static_cast<FieldBox *>(m_box);
    switch (outline()) {
    case Outline::idle:
        box->setOutline(idleBorder, 1.0);
        break;
    case Outline::focused:
        box->setOutline(ui::style::accent, 1.5);
        break;
    case Outline::error:
        box->setOutline(ui::style::negative, 1.5);
        break;
    }
}

QColor PostFormField::outlineColour() const
{
    return static_cast<const FieldBox *>(m_box)->outlineColour();
}

double PostFormField::outlineWidth() const
{
    return static_cast<const FieldBox *>(m_box)->outlineWidth();
}

} // namespace navro::community
