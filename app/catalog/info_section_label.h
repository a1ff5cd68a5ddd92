#pragma once

#include <QLabel>

namespace navro {

// The label over a group of info rows: the text at 13, weight 500, in white at 40 %.
class InfoSectionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit InfoSectionLabel(const QString &text, QWidget *parent = nullptr);
};

} // namespace navro
