#pragma once

#include "app/legal/legal_section.h"

#include <QColor>
#include <QList>
#include <QString>

namespace navro::legal {

// Which built-in document; it picks the footer sentence and, in the gate, the accent colour.
enum class LegalDocumentKind { privacy, terms };

// The accent of a document kind: cyan for the privacy policy, the application accent for the terms.
QColor legalDocumentAccent(LegalDocumentKind kind);

// The artwork of a document: an outlined privacy-tip sign or a rounded gavel.
enum class LegalIcon { privacyTip, gavel };

// A legal document carried inside the application, in English and Sinhala.
struct LegalDocument
{
    LegalDocumentKind kind = LegalDocumentKind::privacy;
    LocalizedText title;
    LocalizedText summary;
    QString version; // shown after "Version "
    LocalizedText effective; // the effective-date line
    LegalIcon icon = LegalIcon::privacyTip;
    QList<LegalSection> sections;
};

// The whole document as plain text for copying: title, version line, blank line, summary, then
// every section numbered from 1 ("1. ") and separated by an empty line.
QString legalDocumentPlainText(const LegalDocument &document, LegalLanguage language);

// Indices (0-based, ascending) of the sections that match the query.
QList<int> matchingSections(const LegalDocument &document, const QString &query);

// The footer sentence of a document kind in one language.
QString legalDocumentFooterText(LegalDocumentKind kind, LegalLanguage language);

// A section number as shown on screen: at least two digits ("01", "10", "123").
QString legalSectionNumberLabel(int number);

} // namespace navro::legal
