/*
 * Holds the fixed choices of the settings dialogs and the text form of a speed.
 */
#include "app/settings/settings_rules.h"

#include <cmath>

namespace navro::settings {

QString formatSpeedLabel(double speed)
{
    // The 'g' format drops trailing zeros, so 1.25 gives "1.25" but 2.0 would give "2"; whole
    // numbers therefore take the 'f' branch and give "2.0".
    const QString number = std::floor(speed) == speed ? QString::number(speed, 'f', 1)
                                                      : QString::number(speed, 'g', 15);
    return number + QLatin1Char('x');
}

QList<double> defaultSpeedChoices()
{
    return {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
}

QList<LanguageChoice> languageChoices()
{
    return {{QStringLiteral("English"), false}, {QStringLiteral("Sinhala"), true},
        {QStringLiteral("Tamil"), true}};
}

} // namespace navro::settings
