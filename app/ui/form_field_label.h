#pragma once

#include <QLabel>

namespace navro::ui {

// A form field's label: white body text, weight 600, letter spacing 0.1, 8 px below it.
class FormFieldLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FormFieldLabel(const QString &label, QWidget *parent = nullptr);
};

} // namespace navro::ui
