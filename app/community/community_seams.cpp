/*
 * Hands all callers the same set of hooks, unset until filled.
 */
#include "app/community/community_seams.h"

namespace navro::community {

CommunitySeams &communitySeams()
{
    static CommunitySeams seams;
    return seams;
}

} // namespace navro::community
