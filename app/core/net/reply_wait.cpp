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

QCoro::Task<void> untilFinished(QNetworkReply *reply)
{
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    ReplyFinished finished(reply);
    co_await finished;
}

} // namespace navro::net
