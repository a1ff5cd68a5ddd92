/*
 * Turns a legal document into the strings, match indices and accent colour its widgets show. The
 * functions keep no state: they read what they are given and resolve texts for the language asked
 * for, so a caller has to call again after a language change. Search results count sections from 0
 * while the copied text counts from 1, so index 2 is the section printed as "3. ".
 */
#include "app/legal/legal_document.h"

#include "app/legal/legal_style.h"

namespace navro::legal {

QColor legalDocumentAccent(LegalDocumentKind kind)
{
    return kind == LegalDocumentKind::privacy ? style::privacyAccent : style::accent;
}

QString legalDocumentPlainText(const LegalDocument &document, LegalLanguage language)
{
    QString out = document.title.resolve(language) + QLatin1Char('\n');
    out += QStringLiteral("Version ") + document.version + QStringLiteral(" · ")
        + document.effective.resolve(language) + QLatin1Char('\n');
    out += QLatin1Char('\n');
    out += document.summary.resolve(language) + QLatin1Char('\n');
    for (int i = 0; i < document.sections.size(); ++i) {
        // The leading line break makes the empty line between sections; without sections the text
        // ends after the summary's own line break.
        out += QLatin1Char('\n') + QString::number(i + 1) + QStringLiteral(". ")
            + document.sections.at(i).plainText(language) + QLatin1Char('\n');
    }
    return out;
}

QList<int> matchingSections(const LegalDocument &document, const QString &query)
{
    QList<int> indices;
    // Walking the sections in order is what keeps the indices ascending, and the screen relies on
    // that when Enter takes the first one.
    for (int i = 0; i < document.sections.size(); ++i) {
        if (document.sections.at(i).matches(query))
            indices.append(i);
    }
    return indices;
}

QString legalDocumentFooterText(LegalDocumentKind kind, LegalLanguage language)
{
    if (kind == LegalDocumentKind::privacy) {
        return language == LegalLanguage::sinhala
            ? QStringLiteral("මෙම ලේඛනය ඇප් එක සමඟ එකතුව ලෙස නිර්මාණය කරන ලද සිංහල සහ ඉංග්\u200Dරීසි "
                             "භාෂාවලින් ලබා දෙයි. එය අප නිර්මාණය කරන සෑම ප්ලැට්ෆෝමයකටම යොදනී.")
            : QStringLiteral("Ships with the app in English and Sinhala, and applies to every "
                             "platform we build.");
    }
    return language == LegalLanguage::sinhala
        ? QStringLiteral("මෙම කොන්දේසි ඇප් එක සමඟ එකතුව ලෙස නිර්මාණය කරන ලද සිංහල සහ ඉංග්\u200Dරීසි "
                         "භාෂාවලින් ලබා දෙයි. ඔබ ඇප් එක කිසිප්ලැට්ෆෝමයකදී භාවිත කළ විට මෙය යොදනී.")
        : QStringLiteral("Ships with the app in English and Sinhala, and applies wherever you use "
                         "Navro.");
}

QString legalSectionNumberLabel(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace navro::legal
