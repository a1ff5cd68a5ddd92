#pragma once

#include "app/legal/legal_language.h"

#include <QString>

namespace navro::legal {

// A text in English and Sinhala; both are always present.
struct LocalizedText
{
    QString en;
    QString si;

    // The Sinhala text for Sinhala, the English text otherwise.
    const QString &resolve(LegalLanguage language) const
    {
        return language == LegalLanguage::sinhala ? si : en;
    }

    // Diagnostic form: "LocalizedText(" + English + ")".
    QString toString() const;

    bool operator==(const LocalizedText &) const = default;
};

} // namespace navro::legal
