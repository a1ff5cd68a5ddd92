#pragma once

#include <QLabel>

namespace navro::ui {

// An upper-case caption in the muted grey: the tiny text size, bold, letter spacing 2, one line
// with an ellipsis.
class SectionCaption : public QLabel
{
    Q_OBJECT
public:
    explicit SectionCaption(const QString &label, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace navro::ui
