#pragma once

#include <QString>

namespace navro::profile {

// The user's message for a failed profile save, from the lower-cased error text (first match
// wins): session, taken username, network, too large, anything else.
QString mapProfileSaveError(const QString &error);

} // namespace navro::profile
