/*
 * Listens on a loopback port and answers each connection on its own detached thread according to a
 * table of routes. Run accepts connections and Serve reads one request, records its path, sends
 * the reply the route calls for and closes. The stop flag ends both the accept loop and the
 * stalled replies, and the active count lets Run outlast the connection threads, which use this
 * object.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;

namespace TestSupport {

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, HttpRoute> _routes) : routes(std::move(_routes)) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0)
        throw std::runtime_error("loopback server: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    // Started last, because Run uses the listening socket at once and port must be set before a
    // caller builds a URL.
    worker = std::thread([this] { Run(); });
}

// The order matters: the flag lets Run finish, the join waits for it and for the connections it
// counts, and only then is the listening socket closed.
LoopbackHttpServer::~LoopbackHttpServer() {
    stop = true;
    worker.join();
    ::close(fd);
}

std::string LoopbackHttpServer::Url(const std::string& _path) const {
    return "http://127.0.0.1:" + std::to_string(port) + _path;
}

// Returns a copy made under the lock, since connection threads may be adding paths meanwhile.
std::vector<std::string> LoopbackHttpServer::Requested() {
    std::lock_guard<std::mutex> lock(mutex);
    return requested;
}

void LoopbackHttpServer::Run() {
    while (!stop) {
        pollfd pfd{fd, POLLIN, 0};
        // The 20 ms timeout brings the loop back to the stop flag even when nobody connects.
        if (::poll(&pfd, 1, 20) <= 0) continue;
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0) continue;
        // Counted here and not in the new thread; otherwise the wait below could see zero while a
        // thread was still about to start.
        ++active;
        std::thread([this, client] { Serve(client); }).detach();
    }
    // Connection threads end on `stop`; wait for them before the object goes.
    while (active > 0) std::this_thread::sleep_for(2ms);
}

void LoopbackHttpServer::Serve(int _client) {
    std::string request;
    char buf[2048];
    // Reads up to the blank line that ends the headers, however the request is split over packets;
    // a request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(_client, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, size_t(n));
    }
    const auto sp1 = request.find(' ');
    const auto sp2 = request.find(' ', sp1 + 1);
    // The path lies between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and 6, so two
    // characters from 4 give "/a". Without a space the path is empty.
    const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
    {
        std::lock_guard<std::mutex> lock(mutex);
        requested.push_back(path);
    }
    // Read without the lock, as routes does not change once the constructor has filled it. An
    // unlisted path gets a 404 page.
    const auto it = routes.find(path);
    HttpRoute route = it != routes.end() ? it->second : HttpRoute{HttpRoute::Kind::Page, "no such page", "", 404};
    // One send call may take only part of the text, so the rest is sent in further rounds.
    // MSG_NOSIGNAL turns a client that hung up into an error instead of a SIGPIPE that would end
    // the test process.
    auto send = [&](const std::string& _s) {
        size_t sent = 0;
        while (sent < _s.size() && !stop) {
            const ssize_t n = ::send(_client, _s.data() + sent, _s.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
    };
    const std::string status = std::to_string(route.status) + (route.status == 200 ? " OK" : " Other");
    switch (route.kind) {
        // Holds the connection open without sending a byte until the server is destroyed.
        case HttpRoute::Kind::Stall:
            while (!stop) std::this_thread::sleep_for(5ms);
            break;
        case HttpRoute::Kind::Redirect:
            send("HTTP/1.1 302 Found\r\nLocation: " + route.location +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            break;
        // Announces the full length but sends half: a 10-byte body promises 10 and delivers 5, so
        // the client can tell that it was cut off.
        case HttpRoute::Kind::CloseMidBody:
            send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(route.body.size()) +
                 "\r\nConnection: close\r\n\r\n" + route.body.substr(0, route.body.size() / 2));
            break;
        case HttpRoute::Kind::Page:
            send("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                 std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n" + route.body);
            break;
    }
    ::close(_client);
    // Must stay the last use of this object: once the count is zero, Run may return and the
    // destructor may complete.
    --active;
}

}  // namespace TestSupport
