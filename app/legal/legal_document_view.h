#pragma once

#include "app/legal/legal_document.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace navro::legal {

class LegalDocumentFooter;
class LegalDocumentHeader;
class LegalSectionList;

// A whole document as the legal screens show it: header, sections and footer stacked in one
// column at most 600 wide, centred. Put it in a scroll area. The document must outlive the view.
class LegalDocumentView : public QWidget
{
    Q_OBJECT
public:
    LegalDocumentView(const LegalDocument &document, LegalLanguage language,
        const QString &query = {}, std::optional<QList<int>> matches = std::nullopt,
        QWidget *parent = nullptr);

    const LegalDocument &document() const { return m_document; }
    LegalLanguage language() const { return m_language; }
    void setLanguage(LegalLanguage language);
    void setSearch(const QString &query, std::optional<QList<int>> matches);

    // The column's greatest width and the space kept left and right of it (600 and 28 unless set).
    void setColumnLayout(int maximumWidth, int sideMargin);

    LegalDocumentHeader *header() const { return m_header; }
    LegalSectionList *sectionList() const { return m_sections; }
    LegalDocumentFooter *footer() const { return m_footer; }

private:
    const LegalDocument &m_document;
    LegalLanguage m_language;
    QWidget *m_column;
    LegalDocumentHeader *m_header;
    LegalSectionList *m_sections;
    LegalDocumentFooter *m_footer;
};

} // namespace navro::legal
