#pragma once

#include <functional>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace navro::devservice {

class ServiceContext;

// The stand-in's routes. Each service area adds its own in one file of routes/; the table is then
// installed on every listening server (IPv4 and IPv6). Every route runs behind the fault switch
// and an exception guard, and, unless it only streams files, under the store's lock.
class RouteTable
{
public:
    using Handler
        = std::function<void(ServiceContext &, const httplib::Request &, httplib::Response &)>;

    explicit RouteTable(ServiceContext &context);

    void get(const std::string &pattern, Handler handler);
    void post(const std::string &pattern, Handler handler);
    void put(const std::string &pattern, Handler handler);
    void del(const std::string &pattern, Handler handler);
    // A route that serves files: it runs without the store's lock.
    void getFile(const std::string &pattern, Handler handler);

    void installOn(httplib::Server &server) const;
    // Ends the delays of faults in progress (at shutdown).
    static void interruptDelays();

private:
    struct Route
    {
        std::string method;
        std::string pattern;
        Handler handler;
        bool locked = true;
    };
    void run(const Route &route, const httplib::Request &req, httplib::Response &res) const;

    ServiceContext &m_context;
    std::vector<Route> m_routes;
};

} // namespace navro::devservice
