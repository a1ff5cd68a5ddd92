/*
 * Turns a section into plain text and decides whether a search query matches it. Both walk the
 * blocks in order with std::visit and treat a block by its type. The text uses one language, while
 * the search looks at both and shares findInLegalText with the highlighting, so the two compare
 * texts alike.
 */
#include "app/legal/legal_section.h"

#include "app/legal/legal_text_run.h"

namespace navro::legal {

namespace {

// Merges several lambdas into one callable, from which std::visit picks the overload for the
// block's type. A block type that no lambda accepts fails to compile.
template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// As both languages are searched, a section can match while the language on screen shows no
// highlight.
bool containsEither(const LocalizedText &text, const QString &query)
{
    return findInLegalText(text.en, query) || findInLegalText(text.si, query);
}

} // namespace

QString LegalSection::plainText(LegalLanguage language) const
{
    QString out = title.resolve(language);
    for (const LegalBlock &block : blocks) {
        std::visit(Overloaded {
                       [&](const LegalParagraph &p) {
                           out += QStringLiteral("\n\n") + p.text.resolve(language);
                       },
                       [&](const LegalBulletList &list) {
                           // The line break comes before the item, so a list follows the preceding
                           // block without a blank line and the text never ends in a break.
                           for (const LocalizedText &item : list.items)
                               out += QStringLiteral("\n• ") + item.resolve(language);
                       },
                       [&](const LegalCallout &c) {
                           out += QStringLiteral("\n\n") + c.title.resolve(language)
                               + QLatin1Char('\n') + c.body.resolve(language);
                           if (c.contact)
                               out += QLatin1Char('\n') + *c.contact;
                       },
                   },
            block);
    }
    return out;
}

bool LegalSection::matches(const QString &query) const
{
    const QString q = query.trimmed();
    // An empty query has to be answered here, since findInLegalText reports no hit for one.
    if (q.isEmpty())
        return true;
    if (containsEither(title, q))
        return true;
    for (const LegalBlock &block : blocks) {
        const bool hit
            = std::visit(Overloaded {
                             [&](const LegalParagraph &p) { return containsEither(p.text, q); },
                             [&](const LegalBulletList &list) {
                                 for (const LocalizedText &item : list.items) {
                                     if (containsEither(item, q))
                                         return true;
                                 }
                                 return false;
                             },
                             [&](const LegalCallout &c) {
                                 // The contact is the same in both languages and is compared as a
                                 // plain string, without skipping joiners.
                                 return containsEither(c.title, q) || containsEither(c.body, q)
                                     || (c.contact && c.contact->contains(q, Qt::CaseInsensitive));
                             },
                         },
                block);
        if (hit)
            return true;
    }
    return false;
}

} // namespace navro::legal
