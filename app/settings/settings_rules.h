#pragma once

#include <QList>
#include <QString>

namespace navro::settings {

// A playback speed as the settings show it: a whole number with one decimal ("1.0x", "2.0x"),
// any other in its shortest decimal form ("0.75x", "1.25x").
QString formatSpeedLabel(double speed);
// The speeds the "Default Speed" dialog offers, in order.
QList<double> defaultSpeedChoices();

// The languages of the "Select Language" dialog, in order; only English can be chosen.
struct LanguageChoice
{
    QString name;
    bool comingSoon = false;
};
QList<LanguageChoice> languageChoices();

} // namespace navro::settings
