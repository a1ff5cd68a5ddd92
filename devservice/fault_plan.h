#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <mutex>
#include <optional>

namespace navro::devservice {

// A bad answer chosen by a test: parsed from the request header "X-Navro-Fault" or planned for a
// path through the admin endpoint. Syntax: items separated by "," or ";", for example
// "delay=2000,status=503" or "html" or "truncate". Items:
//   delay=<ms>        wait before answering (0..60000)
//   status=<code>     answer with that status and an error body (JSON envelope unless "html")
//   error=<code>      the error code of that body (default: derived from the status)
//   message=<text>    the error message of that body
//   retry_after=<s>   add a "Retry-After" header
//   html              answer with an HTML error page (status 500 unless "status" is given)
//   empty             answer with an empty body (status 200 unless "status" is given)
//   fail              answer 200 with {"success": false, "error": ...}
//   nodata            answer 200 with {"success": true, "data": []}
//   truncate          run the route, then send only the first half of its body and close the
//                     connection (the Content-Length still announces the whole body)
//   chunked           send the answer (the route's or the fault's) in chunks, without a
//                     Content-Length
//   drop              close the connection without answering (a planned drop also drops the
//                     client's immediate resends of the same request: three, within 500 ms)
struct Fault
{
    int delayMs = 0;
    int status = 0;
    QString error;
    QString message;
    int retryAfter = -1;
    bool html = false;
    bool empty = false;
    bool fail = false;
    bool noData = false;
    bool truncate = false;
    bool chunked = false;
    bool drop = false;
    // A canned answer (only through the admin endpoint): this body, with `status` (default 200)
    // and the given content type, instead of the route's own answer.
    std::optional<QByteArray> body;
    QByteArray contentType = "application/json";

    // Parses the syntax above; nullopt (with a reason) when an item is unknown or malformed.
    static std::optional<Fault> parse(const QString &text, QString *problem = nullptr);
    // True when the fault answers by itself instead of letting the route run.
    bool replacesAnswer() const
    {
        return status != 0 || html || empty || fail || noData || drop || body.has_value();
    }
};

// Faults planned per path: each applies to the next `count` requests of that path (0 = until
// cleared). A path ending in "*" matches every path that begins with the part before it.
class FaultPlan
{
public:
    void add(const QString &method, const QString &path, const Fault &fault, int count);
    void clear();
    std::optional<Fault> take(const QString &method, const QString &path);

private:
    struct Entry
    {
        QString method;
        QString path;
        Fault fault;
        int remaining = 1; // 0 = unlimited
    };
    struct Resend
    {
        QString method;
        QString path;
        std::chrono::steady_clock::time_point until;
        int remaining = 3;
    };
    std::mutex m_mutex;
    QList<Entry> m_entries;
    QList<Resend> m_resends;
};

} // namespace navro::devservice
