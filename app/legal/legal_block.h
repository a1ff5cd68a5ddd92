#pragma once

#include "app/legal/localized_text.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace navro::legal {

// Tone of a callout box. A note draws its title in grey, every other tone in white.
enum class LegalTone { note, commitment };

struct LegalParagraph
{
    LocalizedText text;
};

struct LegalBulletList
{
    QList<LocalizedText> items;
};

struct LegalCallout
{
    LocalizedText title;
    LocalizedText body;
    LegalTone tone = LegalTone::note;
    // An e-mail address shown under the body as a mail link; not translated.
    std::optional<QString> contact;
};

// One block of a section: a paragraph, a bullet list or a callout.
using LegalBlock = std::variant<LegalParagraph, LegalBulletList, LegalCallout>;

} // namespace navro::legal
