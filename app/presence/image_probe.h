#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace navro::presence {

// One HEAD request to the address, within 8 s and without credentials: true when the answer is
// 2xx and its content type is absent, empty or an image type. False on anything else.
QCoro::Task<bool> probeImageUrl(QString address);

} // namespace navro::presence
