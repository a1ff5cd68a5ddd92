/*
 * Wraps a one-line or a multi-line editor, chosen once at construction, with an error label below
 * it. The constructor creates exactly one of the two, so the other pointer stays null and the
 * methods branch on it. Changes in either editor leave through textChanged(); an error appears
 * only when validate() runs and stays until the next validate() or clearError().
 */
#include "app/ui/form_text_field.h"

#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace navro::ui {

namespace {

QString fieldStyle()
{
    // The three-string arg() fills %1 to %3; the next two calls each take the lowest marker left,
    // %4 and then %5.
    return QStringLiteral("background: %1; color: white; font-size: %4px;"
                          " border: 1px solid %2; border-radius: %5px;"
                          " padding: 8px 12px; selection-background-color: %3;")
        .arg(style::css(style::subtleFill), style::css(style::hairline), style::css(style::accent))
        .arg(style::textLarge)
        .arg(style::radiusControl);
}

} // namespace

FormTextField::FormTextField(const QString &hint, int maxLines, Validator validator,
    Capitalization capitalization, std::optional<int> maxLength, QWidget *parent)
    : QWidget(parent)
    , m_validator(std::move(validator))
    , m_capitalization(capitalization)
    , m_maxLength(maxLength)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (maxLines <= 1) {
        m_line = new QLineEdit(this);
        m_line->setPlaceholderText(hint);
        m_line->setStyleSheet(fieldStyle());
        if (m_maxLength && *m_maxLength > 0)
            m_line->setMaxLength(*m_maxLength);
        connect(m_line, &QLineEdit::textChanged, this, &FormTextField::textChanged);
        layout->addWidget(m_line);
    } else {
        m_multi = new QPlainTextEdit(this);
        m_multi->setPlaceholderText(hint);
        m_multi->setStyleSheet(fieldStyle());
        const int lineHeight = m_multi->fontMetrics().lineSpacing();
        // With a line spacing of 20, three lines give 80 px; 30 lines are cut to 12 and give 260.
        m_multi->setFixedHeight(lineHeight * std::clamp(maxLines, 2, 12) + 20);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this]() {
            // The cut comes first, so listeners get text already within the limit.
            enforceMaxLength();
            emit textChanged(m_multi->toPlainText());
        });
        layout->addWidget(m_multi);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, style::white(115));
    if (m_line)
        m_line->setPalette(pal);
    if (m_multi)
        m_multi->setPalette(pal);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setStyleSheet(style::textStyleSheet(style::negative, style::textSmall));
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);
}

QString FormTextField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void FormTextField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void FormTextField::enforceMaxLength()
{
    if (!m_multi || !m_maxLength || *m_maxLength <= 0)
        return;
    const QString t = m_multi->toPlainText();
    if (t.size() <= *m_maxLength)
        return;
    // Without the block, setPlainText() would run the textChanged handler again from inside
    // itself.
    QSignalBlocker block(m_multi);
    m_multi->setPlainText(t.left(*m_maxLength));
    // Replacing the text puts the cursor at the start, so it is moved to the end for typing on.
    QTextCursor c = m_multi->textCursor();
    c.movePosition(QTextCursor::End);
    m_multi->setTextCursor(c);
}

std::optional<QString> FormTextField::validate()
{
    m_error = m_validator ? m_validator(text()) : std::nullopt;
    m_errorLabel->setText(m_error.value_or(QString()));
    // has_value() decides, so an error with empty text still counts as one.
    m_errorLabel->setVisible(m_error.has_value());
    return m_error;
}

void FormTextField::clearError()
{
    m_error.reset();
    m_errorLabel->clear();
    m_errorLabel->hide();
}

} // namespace navro::ui
