/*
 * Reads and writes two device preferences through the Preferences object it is given and keeps no
 * copy of either, so each read asks the store again. A std::exception from the store stops here
 * and becomes false, so callers have only a boolean to handle.
 */
#include "app/legal/agreement_store.h"

#include "app/core/common/log.h"
#include "app/legal/legal_language.h"
#include "app/platform/preferences.h"

#include <exception>

namespace navro::legal {

// Only the reference is kept, so the preferences must outlive this object.
AgreementStore::AgreementStore(platform::Preferences &preferences)
    : m_preferences(preferences)
{ }

bool AgreementStore::readAgreementAccepted() const
{
    try {
        return m_preferences.getBool(QString::fromLatin1(agreementAcceptedKey)).value_or(false);
    } catch (const std::exception &) {
        return false;
    }
}

bool AgreementStore::storeAgreementAccepted()
{
    try {
        const bool saved = m_preferences.setBool(QString::fromLatin1(agreementAcceptedKey), true);
        // A write that reports failure is logged, one that throws is not; the caller gets false
        // for both.
        if (!saved)
            navro::log("[AgreementGate] ", QStringLiteral("could not save the agreement flag"));
        return saved;
    } catch (const std::exception &) {
        return false;
    }
}

bool AgreementStore::readShowSinhala() const
{
    try {
        return legalLanguageFromCode(
                   m_preferences.getString(QString::fromLatin1(legalDocumentLanguageKey)))
            == LegalLanguage::sinhala;
    } catch (const std::exception &) {
        return false;
    }
}

bool AgreementStore::storeShowSinhala(bool showSinhala)
{
    try {
        return m_preferences.setString(QString::fromLatin1(legalDocumentLanguageKey),
            legalLanguageCode(showSinhala ? LegalLanguage::sinhala : LegalLanguage::english));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace navro::legal
