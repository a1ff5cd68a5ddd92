/*
 * Holds one list of routes and installs it on each server it is given, so that every request takes
 * the same path through run(). There a fault is chosen first, from the request's header or from
 * the planned ones, and its delay is waited out. The fault then answers in the route's place, or
 * the handler runs, under the store's lock if the route asks for it. Last, the answer may be cut
 * short, chunked or compressed, which moves its body into a content provider. The stop flag and
 * the cache of compressed answers are shared by all servers and worker threads.
 */
#include "devservice/route_table.h"

#include "devservice/service_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <thread>
#include <zlib.h>

namespace navro::devservice {

namespace {

// Set by interruptDelays() and not reset here, so once stopping has begun later delays end at once
// too.
std::atomic<bool> g_stopping {false};

// Waits up to `ms`, or less when the program is stopping.
void pause(int ms)
{
    // The steady clock keeps the delay right when the system time is changed. Sleeping in steps of
    // 10 ms lets a stop be noticed within about one step; a delay of 25 ms takes three steps, so
    // about 30 ms.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!g_stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Each marker stands here twice: QString::arg replaces every occurrence of the lowest number left,
// so the first call fills both %1 and the second both %2.
const char *const kErrorPage = R"(<!DOCTYPE html>
<html><head><title>%1 %2</title></head>
<body><center><h1>%1 %2</h1></center><hr><center>stand-in gateway</center></body></html>
)";

QString reasonPhrase(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 413:
        return QStringLiteral("Payload Too Large");
    case 429:
        return QStringLiteral("Too Many Requests");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    default:
        return QStringLiteral("Error");
    }
}

// Statuses without a case of their own fall back by range: 502 gives "server_error", 413 gives
// "error".
QString defaultErrorCode(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("invalid_request");
    case 401:
        return QStringLiteral("unauthorized");
    case 403:
        return QStringLiteral("forbidden");
    case 404:
        return QStringLiteral("not_found");
    case 429:
        return QStringLiteral("too_many_requests");
    default:
        return status >= 500 ? QStringLiteral("server_error") : QStringLiteral("error");
    }
}

// Builds the answer that takes the place of the route's. The kinds are tried in a fixed order and
// the first that is set wins: drop, body, empty, no data, HTML page, and last a JSON error. A
// fault with both a body and the HTML flag therefore sends the body.
void answerWithFault(const Fault &fault, const httplib::Request &req, httplib::Response &res)
{
    if (fault.drop) {
        // Close the socket under the server: the client sees the connection go away.
        if (req.ssl)
            ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
        res.status = 500;
        return;
    }
    // A status given in the fault wins. Without one (0), an HTML page counts as a gateway error
    // with 500 and the other kinds go out with 200.
    const int status = fault.status != 0 ? fault.status : (fault.html ? 500 : 200);
    // A negative value means that none was given; 0 is a real value and is sent.
    if (fault.retryAfter >= 0)
        res.set_header("Retry-After", std::to_string(fault.retryAfter));
    if (fault.body) {
        res.status = status;
        res.set_content(
            fault.body->constData(), size_t(fault.body->size()), fault.contentType.toStdString());
        return;
    }
    if (fault.empty) {
        res.status = status;
        res.set_content("", "application/json");
        return;
    }
    // The fault's status plays no part here: the client gets a regular data answer whose data is
    // an empty list.
    if (fault.noData) {
        ServiceContext::sendData(res, QJsonArray {});
        return;
    }
    if (fault.html) {
        const QByteArray page
            = QString::fromLatin1(kErrorPage).arg(status).arg(reasonPhrase(status)).toUtf8();
        res.status = status;
        res.set_content(page.constData(), size_t(page.size()), "text/html; charset=utf-8");
        return;
    }
    // The fault's own error text comes first, then the fixed text for a plain failure, then the
    // code that fits the status.
    const QString code = !fault.error.isEmpty()
        ? fault.error
        : (fault.fail ? QStringLiteral("Simulated failure") : defaultErrorCode(status));
    const QString message = !fault.message.isEmpty()
        ? fault.message
        : QStringLiteral("Simulated failure (") + QString::number(status) + QLatin1Char(')');
    QJsonObject body {{QStringLiteral("success"), false}, {QStringLiteral("error"), code},
        {QStringLiteral("error_description"), message}, {QStringLiteral("message"), message}};
    if (fault.retryAfter >= 0)
        body.insert(QStringLiteral("retry_after"), fault.retryAfter);
    // A `fail` fault reports the failure in the body only, so HTTP says 200 even when the fault
    // names another status; that status still shows in the default message.
    ServiceContext::sendJson(res, body, fault.fail ? 200 : status);
}

// Announces the full length but sends only the first half, so the client can tell that the answer
// broke off. For 1001 bytes the length says 1001, 500 bytes are sent and the connection closes.
void truncateAnswer(httplib::Response &res)
{
    // The provider runs after this function has returned, so the lambda must share ownership of
    // the bytes.
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    const std::string type = res.get_header_value("Content-Type");
    // Setting a provider adds the type again, and httplib keeps headers in a multimap: left in
    // place, the old entry would go out as a second Content-Type.
    res.headers.erase("Content-Type");
    const size_t length = body->size();
    res.set_content_provider(length, type.empty() ? "application/octet-stream" : type.c_str(),
        [body](size_t offset, size_t, httplib::DataSink &sink) {
            const size_t half = body->size() / 2;
            if (offset < half)
                sink.write(body->data() + offset, half - offset);
            return false; // closes the connection mid-body
        });
}

// Sends the same bytes without a Content-Length, in pieces of up to 64 KiB: a body of 150000 bytes
// goes out as 65536, 65536 and 18928.
void chunkAnswer(httplib::Response &res)
{
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    const std::string type = res.get_header_value("Content-Type");
    res.headers.erase("Content-Type");
    res.set_chunked_content_provider(type.empty() ? "application/octet-stream" : type,
        [body](size_t offset, httplib::DataSink &sink) {
            constexpr size_t piece = 64 * 1024;
            // The inner minimum keeps the unsigned subtraction from wrapping around if the offset
            // ever lies past the end.
            const size_t size = std::min(piece, body->size() - std::min(offset, body->size()));
            if (size > 0 && !sink.write(body->data() + offset, size))
                return false;
            // The end is signalled in the same call as the last piece. An empty body writes
            // nothing and is done in the first call.
            if (offset + size >= body->size())
                sink.done();
            return true;
        });
}

// httplib compresses every answer again on every request, with brotli at its slowest setting when
// the client accepts it (most of a minute for 16 MB, and stopping waited for it; some 0.6 s for a
// 340 KB list, which the client's timings then showed as its own). Answers up to this size are
// left to it; larger ones are compressed with gzip once per content and the result kept for the
// requests that follow, or sent as they are when the client takes no gzip.
constexpr size_t kLargestAnswerCompressedPerRequest = 1024;
// Each kept entry holds both the plain and the compressed bytes, so this number also bounds the
// memory used.
constexpr size_t kKeptCompressedAnswers = 4;

// The gzip form of `data`, or nothing when zlib fails.
std::shared_ptr<const std::string> gzipped(const std::string &data)
{
    z_stream stream {};
    // 15 is the largest window (32 KiB); adding 16 makes zlib write a gzip header and trailer
    // instead of its own format.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return nullptr;
    // deflateBound gives the worst-case size for these settings, so it must follow the
    // initialisation. With that much room a single deflate call can finish the stream, and any
    // result but Z_STREAM_END is a failure.
    auto out = std::make_shared<std::string>(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out->data());
    stream.avail_out = uInt(out->size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return nullptr;
    // Cuts off the part of the worst-case buffer that was not used.
    out->resize(written);
    return out;
}

// The gzip forms of the last large answers, found by their content.
std::shared_ptr<const std::string> compressedOnce(const std::string &body)
{
    using Entry = std::pair<std::shared_ptr<const std::string>, std::shared_ptr<const std::string>>;
    // Shared by the workers of all servers, hence the mutex around each access to the list.
    static std::mutex mutex;
    static std::deque<Entry> kept;
    {
        std::lock_guard lock(mutex);
        for (const Entry &entry : kept) {
            if (entry.first->size() == body.size() && *entry.first == body)
                return entry.second;
        }
    }
    // Compression runs outside the lock, so a large body does not hold up requests for others. Two
    // workers may then compress the same new content at once and both store it; a lookup returns
    // the older entry.
    auto compressed = gzipped(body);
    if (!compressed)
        return nullptr;
    std::lock_guard lock(mutex);
    kept.emplace_back(std::make_shared<const std::string>(body), compressed);
    // The entry stored first leaves first, however often it was used. Answers still being sent
    // keep their bytes through their own shared pointer.
    if (kept.size() > kKeptCompressedAnswers)
        kept.pop_front();
    return compressed;
}

// Sends `bytes` through a content provider of known length, which httplib never compresses.
void sendAsIs(httplib::Response &res, std::shared_ptr<const std::string> bytes)
{
    const std::string type = res.get_header_value("Content-Type");
    res.headers.erase("Content-Type");
    res.set_content_provider(bytes->size(),
        type.empty() ? "application/octet-stream" : type.c_str(),
        [bytes](size_t offset, size_t length, httplib::DataSink &sink) {
            if (offset >= bytes->size())
                return false;
            // httplib may ask in several calls; each continues at `offset` and is limited to the
            // bytes that are left.
            return sink.write(bytes->data() + offset, std::min(length, bytes->size() - offset));
        });
}

// A range request keeps its body, so that httplib checks and cuts the ranges as before (it never
// compresses a range answer).
void compressLargeAnswerOnce(const httplib::Request &req, httplib::Response &res)
{
    // 1024 bytes are still left to httplib, 1025 are handled here. An answer that already streams
    // from a provider has an empty body and so passes through unchanged.
    if (res.body.size() <= kLargestAnswerCompressedPerRequest || !req.ranges.empty())
        return;
    // The check reads the answer's Content-Type, so it must come before sendAsIs takes that header
    // away.
    if (httplib::detail::encoding_type(req, res) == httplib::detail::EncodingType::None)
        return; // httplib would send it as it is
    std::shared_ptr<const std::string> bytes;
    if (req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos)
        bytes = compressedOnce(res.body);
    // Without gzip on the client's side, or when zlib failed, the plain bytes are moved out and
    // sent with no Content-Encoding.
    if (bytes)
        res.set_header("Content-Encoding", "gzip");
    else
        bytes = std::make_shared<const std::string>(std::move(res.body));
    // compressedOnce only reads the body, so it may still be full here, and httplib sends a
    // non-empty body in preference to a provider.
    res.body.clear();
    sendAsIs(res, std::move(bytes));
}

} // namespace

// Only a reference is kept: the context must outlive the table.
RouteTable::RouteTable(ServiceContext &context)
    : m_context(context)
{ }

void RouteTable::get(const std::string &pattern, Handler handler)
{
    // The last value is `locked`: the handler runs while run() holds the store's mutex, so it must
    // not lock that mutex itself.
    m_routes.push_back({"GET", pattern, std::move(handler), true});
}

void RouteTable::post(const std::string &pattern, Handler handler)
{
    m_routes.push_back({"POST", pattern, std::move(handler), true});
}

void RouteTable::put(const std::string &pattern, Handler handler)
{
    m_routes.push_back({"PUT", pattern, std::move(handler), true});
}

void RouteTable::del(const std::string &pattern, Handler handler)
{
    m_routes.push_back({"DELETE", pattern, std::move(handler), true});
}

void RouteTable::getFile(const std::string &pattern, Handler handler)
{
    m_routes.push_back({"GET", pattern, std::move(handler), false});
}

void RouteTable::run(const Route &route, const httplib::Request &req, httplib::Response &res) const
{
    std::optional<Fault> fault;
    // No planned fault is taken for these paths either, so a plan that matches every path cannot
    // block the request that clears it.
    if (req.path.rfind("/__admin/", 0) == 0) {
        // The test controls never fail on purpose.
    } else if (req.has_header("X-Navro-Fault")) {
        QString problem;
        // A fault in the header holds for this request alone and leaves the planned ones
        // untouched. Text that does not parse is answered with 400 and the route does not run.
        fault
            = Fault::parse(QString::fromStdString(req.get_header_value("X-Navro-Fault")), &problem);
        if (!fault) {
            ServiceContext::sendError(res, 400, QStringLiteral("invalid_fault"), problem);
            return;
        }
    } else {
        fault = m_context.faults().take(
            QString::fromStdString(req.method), QString::fromStdString(req.path));
    }
    static const bool logRequests = qEnvironmentVariableIsSet("NAVRO_DEVSERVICE_LOG");
    if (logRequests)
        std::fprintf(stderr, "navro_devservice: %s %s%s\n", req.method.c_str(), req.path.c_str(),
            fault ? " (fault)" : "");
    // The wait comes before the store's lock is taken, so a delayed request does not hold up the
    // others.
    if (fault && fault->delayMs > 0)
        pause(fault->delayMs);
    // The handler is skipped altogether, so a replaced request changes nothing in the store.
    if (fault && fault->replacesAnswer()) {
        answerWithFault(*fault, req, res);
        if (fault->chunked && !fault->drop)
            chunkAnswer(res);
        else
            compressLargeAnswerOnce(req, res);
        return;
    }
    try {
        if (route.locked) {
            // One mutex serialises all locked routes across the servers. It is released before the
            // answer is compressed, and also before the catch block when the handler throws.
            std::lock_guard lock(m_context.store().mutex());
            route.handler(m_context, req, res);
        } else {
            route.handler(m_context, req, res);
        }
    } catch (const std::exception &e) {
        ServiceContext::sendError(
            res, 500, QStringLiteral("server_error"), QString::fromUtf8(e.what()));
    }
    // At most one of these reshapes the answer; truncation wins when a fault asks for both. An
    // error answer from the catch block passes through here as well.
    if (fault && fault->truncate)
        truncateAnswer(res);
    else if (fault && fault->chunked)
        chunkAnswer(res);
    else
        compressLargeAnswerOnce(req, res);
}

void RouteTable::interruptDelays()
{
    g_stopping = true;
}

void RouteTable::installOn(httplib::Server &server) const
{
    for (const Route &route : m_routes) {
        // The lambda refers to the table and to an element of m_routes. The table must therefore
        // outlive the server, and no route may be added after this, since a growing vector moves
        // its elements.
        auto handler = [this, &route](const httplib::Request &req, httplib::Response &res) {
            run(route, req, res);
        };
        if (route.method == "GET")
            server.Get(route.pattern, handler);
        else if (route.method == "POST")
            server.Post(route.pattern, handler);
        else if (route.method == "PUT")
            server.Put(route.pattern, handler);
        else if (route.method == "DELETE")
            server.Delete(route.pattern, handler);
    }
}

} // namespace navro::devservice
