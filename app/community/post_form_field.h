#pragma once

#include "app/ui/form_text_field.h"

#include <QWidget>
#include <optional>

namespace navro::community {

// A labelled text field of the post dialogs: the label (one line, cut with an ellipsis) above a
// filled, bordered field with the hint; one line or several (Enter starts a new line there);
// validated on submit with the given validator.
class PostFormField : public QWidget
{
    Q_OBJECT
public:
    PostFormField(const QString &label, const std::optional<QString> &hint, int lines,
        ui::FormTextField::Validator validator, std::optional<int> maxLength = std::nullopt,
        QWidget *parent = nullptr);

    QString text() const { return m_field->text(); }
    void setText(const QString &text) { m_field->setText(text); }
    std::optional<QString> validate() { return m_field->validate(); }
    std::optional<QString> errorText() const { return m_field->errorText(); }
    ui::FormTextField *field() const { return m_field; }

private:
    ui::FormTextField *m_field;
};

} // namespace navro::community
