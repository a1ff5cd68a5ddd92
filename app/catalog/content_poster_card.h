#pragma once

#include "app/core/records/content_item.h"
#include "app/ui/spring_card.h"

#include <functional>
#include <optional>

namespace navro {

// The poster card of a title: a SpringCard with the poster (else the main image), the title, its
// primary genre and rating, an optional rank, decoded at 2 x 3 times its width. Without a width
// it fills its cell (220 is used for the decode size); compact drops the 8 px right padding; the
// hero flag tags the poster for the shared-element flight.
class ContentPosterCard : public ui::SpringCard
{
    Q_OBJECT
public:
    struct Options
    {
        std::function<void()> onTap;
        std::optional<int> rank;
        std::optional<double> width;
        bool compact = false;
        bool hero = false;
    };

    ContentPosterCard(const ContentItem &item, const Options &options, QWidget *parent = nullptr);

    static ui::SpringCard::Options cardOptions(const ContentItem &item, const Options &options);
};

} // namespace navro
