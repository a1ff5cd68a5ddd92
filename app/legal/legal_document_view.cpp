/*
 * Builds the widget tree for one legal document and passes later changes down to its parts. A
 * language change goes to header, sections and footer alike, while the query and its matches go to
 * the section list alone. The parts are children of the column and the column is a child of the
 * view, so Qt deletes them all with it.
 */
#include "app/legal/legal_document_view.h"

#include "app/legal/legal_document_footer.h"
#include "app/legal/legal_document_header.h"
#include "app/legal/legal_section_list.h"
#include "app/legal/legal_style.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace navro::legal {

LegalDocumentView::LegalDocumentView(const LegalDocument &document, LegalLanguage language,
    const QString &query, std::optional<QList<int>> matches, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_language(language)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(28, 0, 28, 0);
    outer->setSpacing(0);
    auto *column = new QWidget(this);
    m_column = column;
    column->setMaximumWidth(style::documentMaxWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_header = new LegalDocumentHeader(document, language, column);
    m_sections = new LegalSectionList(document, language, query, std::move(matches), column);
    m_footer = new LegalDocumentFooter(document, language, column);
    stack->addWidget(m_header);
    stack->addWidget(m_sections);
    stack->addWidget(m_footer);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addStretch(1);
    outer->addWidget(column, 1000); // takes all it may (600), the sides share the rest
    outer->addStretch(1);
}

void LegalDocumentView::setColumnLayout(int maximumWidth, int sideMargin)
{
    m_column->setMaximumWidth(maximumWidth);
    // The layout fetched here is the outer row built in the constructor, so setColumnLayout(480,
    // 16) leaves the column's own zero margins as they are.
    layout()->setContentsMargins(sideMargin, 0, sideMargin, 0);
}

void LegalDocumentView::setLanguage(LegalLanguage language)
{
    // A repeated call with the current language stops here, sparing all three parts the work.
    if (language == m_language)
        return;
    m_language = language;
    m_header->setLanguage(language);
    m_sections->setLanguage(language);
    m_footer->setLanguage(language);
}

void LegalDocumentView::setSearch(const QString &query, std::optional<QList<int>> matches)
{
    m_sections->setSearch(query, std::move(matches));
}

} // namespace navro::legal
