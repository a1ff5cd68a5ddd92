#pragma once

#include <QString>

namespace navro::platform {
class Preferences;
}

namespace navro::legal {

// The device's agreement flag and the legal-document language, kept in the preference store.
// The acceptance is one boolean for the device: not tied to a document version, never sent.
class AgreementStore
{
public:
    static constexpr char agreementAcceptedKey[] = "agreement_accepted";

    explicit AgreementStore(platform::Preferences &preferences);

    // The stored flag; false when absent or unreadable.
    bool readAgreementAccepted() const;
    // Sets the flag. A failed write is swallowed (the gate then shows again on the next start);
    // the result tells whether it was saved.
    bool storeAgreementAccepted();

    // The language of the legal screens, stored under legal_document_language ("en" / "si").
    bool readShowSinhala() const;
    bool storeShowSinhala(bool showSinhala);

private:
    platform::Preferences &m_preferences;
};

} // namespace navro::legal
