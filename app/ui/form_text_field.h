#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace navro::ui {

// The dense text input of forms: white text of the large size, hint in white at 45 % (body size),
// one line or several, an optional validator (text -> error text or none) and an optional maximum
// length (input is limited; the screen shows its own counter). Capitalisation is kept as a hint
// only: desktop keyboards type what the user types.
class FormTextField : public QWidget
{
    Q_OBJECT
public:
    enum class Capitalization { None, Words };
    using Validator = std::function<std::optional<QString>(const QString &)>;

    explicit FormTextField(const QString &hint, int maxLines = 1, Validator validator = {},
        Capitalization capitalization = Capitalization::None,
        std::optional<int> maxLength = std::nullopt, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Runs the validator; shows and returns its error (none when valid).
    std::optional<QString> validate();
    // Hides the error until the next validate().
    void clearError();
    std::optional<QString> errorText() const { return m_error; }
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    Capitalization capitalization() const { return m_capitalization; }

signals:
    void textChanged(const QString &text);

private:
    void enforceMaxLength();

    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_errorLabel;
    Validator m_validator;
    Capitalization m_capitalization;
    std::optional<int> m_maxLength;
    std::optional<QString> m_error;
};

} // namespace navro::ui
