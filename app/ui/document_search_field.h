#pragma once

#include <QLineEdit>

namespace navro::ui {

// The single-line search field of documents: 40 px high on the card fill, a search icon in front,
// a muted hint and a faint white border (the accent while focused).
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
