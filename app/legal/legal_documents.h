#pragma once

#include "app/legal/legal_document.h"

namespace navro::legal {

// The legal documents built into the application. Built once, shared by every screen.
const LegalDocument &privacyPolicyDocument();
const LegalDocument &termsDocument();

// The address of the support desk, named in both documents' contact callouts.
QString supportEmailAddress();

} // namespace navro::legal
