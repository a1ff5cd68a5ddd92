#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QPointer>
#include <coroutine>

namespace navro::net {

// co_await untilFinished(reply): waits until the reply has finished. A client that goes away
// deletes its unfinished replies without finishing them: the wait then ends as well, from the
// event loop (never inside the client's destructor), and the reply is gone (watch it with a
// QPointer). The one wait for a reply.
QCoro::Task<void> untilFinished(QNetworkReply *reply);

// The awaiter behind untilFinished.
class ReplyFinished
{
public:
    explicit ReplyFinished(QNetworkReply *reply)
        : m_reply(reply)
    { }
    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiter);
    void await_resume() const noexcept { }

private:
    QPointer<QNetworkReply> m_reply;
};

} // namespace navro::net
