/*
 * Computes the viewer's wording and positions from plain arguments, with no state, so the
 * functions can be called in any order.
 */
#include "app/legal/legal_viewer_rules.h"

#include <algorithm>

namespace navro::legal {

MatchCount legalMatchCount(int count, LegalLanguage language)
{
    const bool sinhala = language == LegalLanguage::sinhala;
    if (count == 0)
        return {sinhala ? QStringLiteral("ගැලපෙන්නේ නැහැ") : QStringLiteral("No matches"), true};
    if (sinhala)
        return {QString::number(count) + QStringLiteral(" ගැලපේ"), false};
    return {QString::number(count) + QStringLiteral(" match")
            + (count == 1 ? QString() : QStringLiteral("es")),
        false};
}

double legalReadingProgress(int offset, int maximum)
{
    if (maximum <= 0)
        return 1.0;
    // Dividing as doubles keeps the fraction: 150 of 600 gives 0.25. The clamp covers an offset
    // outside the range.
    return std::clamp(double(offset) / double(maximum), 0.0, 1.0);
}

int legalActiveSection(
    const QList<std::optional<double>> &sectionTops, double threshold, int offset, int maximum)
{
    if (sectionTops.isEmpty())
        return 0;
    // A short last section may never rise to the threshold, so the end of the scroll range selects
    // it. A document that does not scroll skips this test.
    if (maximum > 0 && offset >= maximum - 2)
        return int(sectionTops.size()) - 1;
    int active = 0;
    // With tops 0, none, 300 and 700 and a threshold of 350, index 1 is skipped, 2 becomes active
    // and 3 ends the loop, giving 2.
    for (int i = 0; i < sectionTops.size(); ++i) {
        const std::optional<double> &top = sectionTops.at(i);
        if (!top)
            continue;
        if (*top > threshold)
            break;
        active = i;
    }
    return active;
}

std::optional<int> legalSearchJump(const QList<int> &matches, int activeSection)
{
    // The first entry is taken as the earliest, so the matches must be in ascending order. With
    // matches 4 and 7, active section 2 jumps to 4, while 4 or 5 stays put.
    if (matches.isEmpty() || matches.contains(activeSection) || matches.first() <= activeSection)
        return std::nullopt;
    return matches.first();
}

QString legalFindLabel(LegalLanguage language)
{
    return language == LegalLanguage::sinhala ? QStringLiteral("සොයන්න") : QStringLiteral("Find");
}

QString legalCopyLabel(LegalLanguage language)
{
    return language == LegalLanguage::sinhala ? QStringLiteral("පිටපත්") : QStringLiteral("Copy");
}

QString legalSearchHint(LegalLanguage language)
{
    return language == LegalLanguage::sinhala ? QStringLiteral("මෙම ලේඛනය තුළ සොයන්න...")
                                              : QStringLiteral("Search this document...");
}

QString legalCopiedMessage(LegalLanguage language)
{
    return language == LegalLanguage::sinhala ? QStringLiteral("ලේඛනය පිටපත් කරන ලදී.")
                                              : QStringLiteral("Document copied to clipboard.");
}

} // namespace navro::legal
