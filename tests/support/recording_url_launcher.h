#pragma once

#include "app/platform/url_launcher.h"

#include <QList>

namespace navro::platform {

// A URL launcher for tests: records what it was asked to open and opens nothing. It applies the
// same scheme rule as the real one.
class RecordingUrlLauncher : public UrlLauncher
{
public:
    QCoro::Task<bool> launch(QUrl url) override;

    const QList<QUrl> &launched() const { return m_launched; }
    // The answer for allowed URLs (true unless told otherwise).
    void setResult(bool result) { m_result = result; }

private:
    QList<QUrl> m_launched;
    bool m_result = true;
};

} // namespace navro::platform
