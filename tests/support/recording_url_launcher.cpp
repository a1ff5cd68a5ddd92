/*
 * Records allowed URLs instead of opening them; a refused scheme returns false unrecorded.
 */
#include "tests/support/recording_url_launcher.h"

namespace navro::platform {

QCoro::Task<bool> RecordingUrlLauncher::launch(QUrl url)
{
    if (!isAllowedScheme(url))
        co_return false;
    m_launched.append(url);
    co_return m_result;
}

} // namespace navro::platform
