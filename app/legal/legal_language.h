#pragma once

#include <QString>
#include <optional>

namespace navro::legal {

// The language the legal documents and the agreement gate are shown in. The order is the
// order of the language toggle.
enum class LegalLanguage { english, sinhala };

// The preference key under which the gate and the legal viewer keep the chosen language.
inline constexpr char legalDocumentLanguageKey[] = "legal_document_language";

// The stored code: "en" or "si".
QString legalLanguageCode(LegalLanguage language);
// The toggle label: "EN" or "සිංහල".
QString legalLanguageShortLabel(LegalLanguage language);
// The language's name in English: "English" or "Sinhala".
QString legalLanguageName(LegalLanguage language);
// Reads a stored code back: exactly "si" is Sinhala; anything else, and nothing, is English.
LegalLanguage legalLanguageFromCode(const std::optional<QString> &code);

} // namespace navro::legal
