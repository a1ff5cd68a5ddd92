#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace navro::community {

// A labelled text field of the post editors: the label (14 px, medium weight, one line cut with
// an ellipsis) above a field in the kit's image-placeholder fill with 12 px of inner spacing, its
// hint in grey and a violet caret. Its outline is white at 8 % (1 px), violet 1.5 px while it has
// the focus and red while it shows an error; the error text stands under it. One line (a line edit)
// or several (Enter starts a new line there). Validated on submit with the given validator; typing
// clears a shown error. An optional maximum length limits the input.
class PostFormField : public QWidget
{
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString &)>;
    enum class Outline { idle, focused, error };

    PostFormField(const QString &label, const std::optional<QString> &hint, int lines,
        Validator validator, std::optional<int> maxLength = std::nullopt,
        QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Runs the validator, shows its error (or clears it) and returns it.
    std::optional<QString> validate();
    std::optional<QString> errorText() const { return m_error; }
    Outline outline() const;
    // The outline as drawn: its colour and width.
    QColor outlineColour() const;
    double outlineWidth() const;
    // The editor: a QLineEdit for one line, a QPlainTextEdit for several.
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    QLabel *errorLabel() const { return m_errorLabel; }

signals:
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle();
    void onEdited();

    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_errorLabel = nullptr;
    Validator m_validator;
    std::optional<int> m_maxLength;
    std::optional<QString> m_error;
    QWidget *m_box = nullptr;
};

} // namespace navro::community
