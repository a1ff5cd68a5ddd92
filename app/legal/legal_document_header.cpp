/*
 * Stacks the title, version line and summary of a document above a thin rule. The constructor
 * creates the labels empty and setLanguage fills them, both at the end of construction and after a
 * language change. The texts are read again from the document each time through a stored
 * reference, so the document has to outlive this widget.
 */
#include "app/legal/legal_document_header.h"

#include "app/legal/legal_style.h"
#include "app/legal/legal_text_label.h"
#include "app/ui/style_sheets.h"

#include <QFrame>
#include <QVBoxLayout>

namespace navro::legal {

LegalDocumentHeader::LegalDocumentHeader(
    const LegalDocument &document, LegalLanguage language, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 56, 0, 0);
    column->setSpacing(0);
    m_title = new LegalTextLabel(
        style::titleSize, QFont::ExtraBold, style::text, style::titleLineHeight, this);
    column->addWidget(m_title);
    column->addSpacing(14);
    m_version = new LegalTextLabel(style::smallSize + 1, QFont::Normal, style::grey, 1.4, this);
    column->addWidget(m_version);
    column->addSpacing(22);
    m_summary = new LegalTextLabel(
        style::summarySize, QFont::Normal, style::bodyText, style::bodyLineHeight, this);
    column->addWidget(m_summary);
    column->addSpacing(32);
    auto *rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(ui::style::css(style::rule)));
    column->addWidget(rule);
    setLanguage(language);
}

void LegalDocumentHeader::setLanguage(LegalLanguage language)
{
    m_title->setPlainContent(m_document.title.resolve(language));
    m_version->setPlainContent(versionLine(m_document, language));
    m_summary->setPlainContent(m_document.summary.resolve(language));
}

QString LegalDocumentHeader::versionLine(const LegalDocument &document, LegalLanguage language)
{
    // The word "Version" and the number stay the same in both languages; the effective part alone
    // is resolved. The dot has wider spacing here than in the copied text.
    return QStringLiteral("Version ") + document.version + QStringLiteral("   ·   ")
        + document.effective.resolve(language);
}

} // namespace navro::legal
