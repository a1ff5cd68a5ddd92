#pragma once

#include "app/legal/legal_language.h"

#include <QList>
#include <QString>
#include <optional>

namespace navro::legal {

// The rules of the legal document viewer, apart from its widgets.

// The match count of a search: "No matches" (none: `isNone`), "1 match", "3 matches"; in Sinhala
// the count followed by " ගැලපේ", or "ගැලපෙන්නේ නැහැ".
struct MatchCount
{
    QString text;
    bool isNone = false;
};
MatchCount legalMatchCount(int count, LegalLanguage language);

// How far the document has been read: offset ÷ largest offset within 0..1, and 1 for a document
// that does not scroll.
double legalReadingProgress(int offset, int maximum);

// The section being read: the last section whose top edge lies at or above the threshold (the
// sections are taken in order, those not laid out skipped, up to the first one below it; 0 when
// none is above), or the last section when the document is scrolled to within 2 of its end.
int legalActiveSection(
    const QList<std::optional<double>> &sectionTops, double threshold, int offset, int maximum);

// Where a search should take the reader as it is typed: the first match when it comes after the
// active section and the active section does not match; none otherwise.
std::optional<int> legalSearchJump(const QList<int> &matches, int activeSection);

// The texts of the viewer in each language.
QString legalFindLabel(LegalLanguage language);
QString legalCopyLabel(LegalLanguage language);
QString legalSearchHint(LegalLanguage language);
QString legalCopiedMessage(LegalLanguage language);

} // namespace navro::legal
