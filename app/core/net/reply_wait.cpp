#include "app/core/net/reply_wait.h"

#include "app/core/common/run_later.h"

#include <memory>

namespace navro::net {

void ReplyFinished::await_suspend(std::coroutine_handle<> waiter)
{
    // Each connection ends the other: whichever comes first resumes, once.
    auto done = std::make_shared<QMetaObject::Connection>();
    auto gone = std::make_shared<QMetaObject::Connection>();
    *done = QObject::connect(m_reply, &QNetworkReply::finished, [done, gone, waiter] {
        QObject::disconnect(*done);
        QObject::disconnect(*gone);
        waiter.resume();
    });
    *gone = QObject::connect(m_reply, &QObject::destroyed, [done, gone, waiter] {
        QObject::disconnect(*done);
        QObject::disconnect(*gone);
        resumeLater(waiter);
    });
}

} // namespace navro::net
