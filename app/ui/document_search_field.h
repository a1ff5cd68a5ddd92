#pragma once

#include <QLineEdit>

namespace navro::ui {

// The single-line search field of documents: 40 px high, #14141A, a 17 px search icon in front,
// hint in #5A5A5A, border 1 px white at alpha 31 (1.5 px #8B5CF6 while focused), radius 4.
// textEdited/textChanged report every edit; returnPressed reports Enter.
class DocumentSearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit DocumentSearchField(const QString &hint, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace navro::ui
