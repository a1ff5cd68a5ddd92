#pragma once

namespace navro::ui {
class Route;
}

namespace navro::legal {

// What other areas open of the legal documents: the privacy policy and the terms as pages of
// their own, each in a new page route.
ui::Route *privacyPolicyRoute();
ui::Route *termsRoute();

} // namespace navro::legal
