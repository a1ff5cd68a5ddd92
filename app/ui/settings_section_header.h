#pragma once

#include <QLabel>

namespace navro::ui {

// The label over a group of settings rows: the text in capitals, small (11), bold and
// letter-spaced, in white at 40 %, with 12 of space under it.
class SettingsSectionHeader : public QLabel
{
    Q_OBJECT
public:
    explicit SettingsSectionHeader(const QString &text, QWidget *parent = nullptr);
};

} // namespace navro::ui
