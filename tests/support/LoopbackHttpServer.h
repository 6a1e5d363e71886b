#pragma once
// A small HTTP server on 127.0.0.1 for tests, on a thread of its own. Each
// path answers as its route says: a page, a redirect, a server that never
// answers, or one that closes the connection half way through the body.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

struct HttpRoute {
    enum class Kind { Page, Redirect, Stall, CloseMidBody };
    Kind kind = Kind::Page;
    std::string body;      // the page (CloseMidBody sends only its first half)
    std::string location;  // Redirect
    int status = 200;
};

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::map<std::string, HttpRoute> _routes);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string Url(const std::string& _path) const;
    // Paths asked for so far.
    std::vector<std::string> Requested();

private:
    void Run();
    void Serve(int _client);

    std::map<std::string, HttpRoute> routes;
    int fd = -1;
    uint16_t port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> active{0};
    std::mutex mutex;
    std::vector<std::string> requested;
    std::thread worker;
};

}  // namespace TestSupport
