#pragma once

#include <functional>

namespace navro::ui {
class Route;
}

namespace navro::profile {

// The pages of other areas a profile page opens (the library's lists); an unset one leaves its
// tile inert.
struct ProfileScreenLinks
{
    std::function<ui::Route *()> watchHistory;
    std::function<ui::Route *()> liked;
    std::function<ui::Route *()> collections;
};

} // namespace navro::profile
