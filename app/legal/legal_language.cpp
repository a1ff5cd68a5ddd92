/*
 * Maps the two document languages to their stored code, toggle label and English name, and reads a
 * stored code back, with English as the fallback in both directions.
 */
#include "app/legal/legal_language.h"

namespace navro::legal {

QString legalLanguageCode(LegalLanguage language)
{
    return language == LegalLanguage::sinhala ? QStringLiteral("si") : QStringLiteral("en");
}

QString legalLanguageShortLabel(LegalLanguage language)
{
    return language == LegalLanguage::sinhala ? QStringLiteral("සිංහල") : QStringLiteral("EN");
}

QString legalLanguageName(LegalLanguage language)
{
    return language == LegalLanguage::sinhala ? QStringLiteral("Sinhala")
                                              : QStringLiteral("English");
}

LegalLanguage legalLanguageFromCode(const std::optional<QString> &code)
{
    // The comparison is case-sensitive, so "SI" gives English.
    return code && *code == QLatin1String("si") ? LegalLanguage::sinhala : LegalLanguage::english;
}

} // namespace navro::legal
