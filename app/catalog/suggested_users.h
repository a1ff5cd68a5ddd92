#pragma once

#include "app/core/records/follow_summary.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace navro {

class ApiClient;

// The users suggested to the signed-in user: GET /user/suggested with limit 10 through the bearer
// client; the answer's `users` (inside its `data` when it is an envelope). A status other than 200
// raises the ApiException of checkResponse with the description "suggested".
QCoro::Task<QList<FollowSummary>> fetchSuggestedUsers(ApiClient &client);

} // namespace navro
