#pragma once

#include "app/legal/legal_document.h"

#include <QWidget>

namespace navro::legal {

class LegalTextLabel;

// The end of a document: a thin rule and one small grey sentence chosen by kind and language.
class LegalDocumentFooter : public QWidget
{
    Q_OBJECT
public:
    LegalDocumentFooter(
        const LegalDocument &document, LegalLanguage language, QWidget *parent = nullptr);

    void setLanguage(LegalLanguage language);

private:
    LegalDocumentKind m_kind;
    LegalTextLabel *m_sentence;
};

} // namespace navro::legal
