#pragma once

#include "app/legal/legal_block.h"

#include <QList>
#include <QString>

namespace navro::legal {

// One numbered section of a legal document.
struct LegalSection
{
    QString id; // lower-case words joined by hyphens, unique within its document
    LocalizedText title;
    QList<LegalBlock> blocks;

    const QString &localizedTitle(LegalLanguage language) const { return title.resolve(language); }

    // The section as plain text in one language: the title, then each block (paragraphs and
    // callouts after a blank line, bullet items one a line after "• ", a callout's contact on
    // its own line).
    QString plainText(LegalLanguage language) const;

    // True when the trimmed query occurs, ignoring case, in the title, a paragraph, a bullet
    // item, a callout's title or body (in either language) or a callout's contact address.
    // An empty query matches every section.
    bool matches(const QString &query) const;
};

} // namespace navro::legal
