#pragma once

#include "app/legal/legal_document.h"

#include <QWidget>

namespace navro::legal {

class LegalTextLabel;

// The top of a document: the title, the version line and the summary, then a thin rule.
class LegalDocumentHeader : public QWidget
{
    Q_OBJECT
public:
    LegalDocumentHeader(
        const LegalDocument &document, LegalLanguage language, QWidget *parent = nullptr);

    void setLanguage(LegalLanguage language);

    // "Version 1.0   ·   Effective 1 October 2026" (three spaces either side of the dot).
    static QString versionLine(const LegalDocument &document, LegalLanguage language);

private:
    const LegalDocument &m_document;
    LegalTextLabel *m_title;
    LegalTextLabel *m_version;
    LegalTextLabel *m_summary;
};

} // namespace navro::legal
