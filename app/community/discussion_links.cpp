/*
 * Gives all callers the same links, empty until someone fills them.
 */
#include "app/community/discussion_links.h"

namespace navro::community {

DiscussionLinks &discussionLinks()
{
    static DiscussionLinks links;
    return links;
}

} // namespace navro::community
