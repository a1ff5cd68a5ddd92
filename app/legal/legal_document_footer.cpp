/*
 * Builds the closing rule and sentence, and keeps the document's kind instead of the document,
 * since kind and language are enough for setLanguage to choose the sentence again.
 */
#include "app/legal/legal_document_footer.h"

#include "app/legal/legal_style.h"
#include "app/legal/legal_text_label.h"
#include "app/ui/style_sheets.h"

#include <QFrame>
#include <QVBoxLayout>

namespace navro::legal {

LegalDocumentFooter::LegalDocumentFooter(
    const LegalDocument &document, LegalLanguage language, QWidget *parent)
    : QWidget(parent)
    , m_kind(document.kind)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 56, 0, 40);
    column->setSpacing(18);
    auto *rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(ui::style::css(style::rule)));
    column->addWidget(rule);
    m_sentence = new LegalTextLabel(style::smallSize + 1, QFont::Normal, style::grey, 1.6, this);
    column->addWidget(m_sentence);
    // The label is created without text, so this call fills it; it has to come after m_sentence is
    // set, because setLanguage writes through that pointer.
    setLanguage(language);
}

void LegalDocumentFooter::setLanguage(LegalLanguage language)
{
    m_sentence->setPlainContent(legalDocumentFooterText(m_kind, language));
}

} // namespace navro::legal
