// Web fetches against a small HTTP server on the loopback interface, polled
// the way the frame loop polls them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/FakeWebFetch.h"
#include "platform/net/WebFetch.h"

using namespace std::chrono_literals;
using Engine::WebFetchOptions;
using Engine::WebRequestPtr;

namespace {

// The blanks around the version and the bytes outside ASCII are there to show that a body arrives
// byte for byte, as tests compare it whole.
const std::string kStorePage = "<html><div itemprop=\"softwareVersion\"> 1.3  </div>\xED\x83\x80\xEB\xB8\x8C</html>";

// Serves a few fixed paths; "/slow" answers after a second.
class LoopbackHttpServer {
public:
    // The socket is listening before the thread starts, so a client that connects at once waits in
    // the backlog and is not refused. Port 0 lets the kernel choose a free one, read back with
    // getsockname.
    LoopbackHttpServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        worker = std::thread([this] { Run(); });
    }
    // Joining also waits for the connection threads, since Run does not return while active is
    // above 0. After that nothing uses fd or the members any more.
    ~LoopbackHttpServer() {
        stop = true;
        worker.join();
        ::close(fd);
    }

    std::string Url(const std::string& _path) const { return "http://127.0.0.1:" + std::to_string(port) + _path; }
    uint16_t Port() const { return port; }
    // Returns a copy made under the lock, because connection threads may append while a test looks
    // at the list.
    std::vector<std::string> Paths() {
        std::lock_guard<std::mutex> lock(mutex);
        return paths;
    }

private:
    void Run() {
        while (!stop) {
            pollfd pfd{fd, POLLIN, 0};
            // Wakes every 20 ms without a connection so that stop is noticed.
            if (::poll(&pfd, 1, 20) <= 0) continue;
            int client = ::accept(fd, nullptr, nullptr);
            if (client < 0) continue;
            // Counted before the thread starts: a server going away waits for
            // every connection it accepted, even one whose thread has not run yet.
            ++active;
            // One thread for each connection, so a "/slow" request does not hold up others or the
            // accept loop.
            std::thread([this, client] { Serve(client); }).detach();
        }
        // Let detached connection threads finish before the object goes away.
        while (active > 0) std::this_thread::sleep_for(5ms);
    }

    // Answers one request and closes the connection. Both ways out lower active as their last
    // step: once it reaches 0 the destructor may finish, so no member may be touched after that.
    void Serve(int _client) {
        std::string request;
        char buf[1024];
        // The header can arrive in several pieces, so reading goes on to the blank line that ends
        // it. A client that hangs up early ends the loop too, and an empty request then gives an
        // empty path and a 404.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(_client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        const auto sp1 = request.find(' ');
        const auto sp2 = request.find(' ', sp1 + 1);
        // For "GET /store HTTP/1.1" the blanks are at 3 and 10, so six characters from index 4 are
        // taken: "/store".
        const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        {
            // The path is recorded before anything is sent, so a test that has seen the answer
            // also finds the path in the list.
            std::lock_guard<std::mutex> lock(mutex);
            paths.push_back(path);
        }
        std::string status = "200 OK";
        std::string body;
        if (path == "/store") {
            body = kStorePage;
        } else if (path == "/big") {
            body.assign(64 * 1024, 'x');
        } else if (path == "/slow") {
            // A hundred naps of 10 ms make the second. Sleeping in small steps lets stop cut it
            // short, so a test that drops the request does not wait for the rest.
            for (int i = 0; i < 100 && !stop; ++i) std::this_thread::sleep_for(10ms);
            body = "late";
        } else if (path == "/redirect") {
            status = "302 Found";
            const std::string head = "HTTP/1.1 " + status + "\r\nLocation: " + Url("/store") +
                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(_client, head.data(), head.size(), MSG_NOSIGNAL);
            ::close(_client);
            // This branch returns early and skips the decrement at the end; without its own, the
            // destructor would wait for ever.
            --active;
            return;
        } else {
            status = "404 Not Found";
            body = "no such page";
        }
        const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\n" +
                                  "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                  body;
        ::send(_client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(_client);
        --active;
    }

    int fd = -1;
    uint16_t port = 0;
    std::atomic<bool> stop{false};
    // Connections accepted but not yet finished. Their threads are detached and cannot be joined,
    // so Run waits on this count.
    std::atomic<int> active{0};
    // Guards paths, which connection threads write and tests read.
    std::mutex mutex;
    std::vector<std::string> paths;
    std::thread worker;
};

// Plain http has to be allowed explicitly, since the loopback server speaks no TLS.
WebFetchOptions LoopbackOptions() {
    WebFetchOptions o;
    o.allowLoopbackHttp = true;
    o.timeoutMs = 5000;
    return o;
}

// Polls like frames of about 5 ms until the request ends.
bool PollUntilDone(Engine::WebFetch& _fetch, const WebRequestPtr& _request, std::chrono::milliseconds _limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + _limit;
    while (!_request->done && std::chrono::steady_clock::now() < end) {
        _fetch.Poll();
        std::this_thread::sleep_for(5ms);
    }
    return _request->done;
}

TEST(WebFetch, FetchesAPageWhilePolled) {
    LoopbackHttpServer server;
    auto fetch = Engine::CreateCurlWebFetch(LoopbackOptions());
    auto request = fetch->Get(server.Url("/store"));
    EXPECT_FALSE(request->done) << "Get only starts the transfer";
    EXPECT_EQ(fetch->Pending(), 1u);
    ASSERT_TRUE(PollUntilDone(*fetch, request));
    EXPECT_TRUE(request->ok) << request->error;
    EXPECT_EQ(request->status, 200);
    EXPECT_EQ(request->body, kStorePage);
    EXPECT_EQ(fetch->Pending(), 0u);
}

TEST(WebFetch, FailuresAreReportedNotThrown) {
    LoopbackHttpServer server;
    auto options = LoopbackOptions();
    // A quarter of the 64 KiB that "/big" sends, so that transfer has to break off on size.
    options.maxBodyBytes = 16 * 1024;
    auto fetch = Engine::CreateCurlWebFetch(options);

    auto missing = fetch->Get(server.Url("/missing"));
    auto big = fetch->Get(server.Url("/big"));
    ASSERT_TRUE(PollUntilDone(*fetch, missing));
    // Both transfers run together. If "/big" ended while the first one was polled, this returns at
    // once.
    ASSERT_TRUE(PollUntilDone(*fetch, big));
    EXPECT_FALSE(missing->ok);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->error.find("404"), std::string::npos) << missing->error;
    EXPECT_FALSE(big->ok);
    EXPECT_TRUE(big->body.empty()) << "half a page is never handed out";
    EXPECT_NE(big->error.find("larger"), std::string::npos) << big->error;

    uint16_t closedPort;
    {
        LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    auto refused = fetch->Get("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    ASSERT_TRUE(PollUntilDone(*fetch, refused));
    EXPECT_FALSE(refused->ok);
    // No HTTP answer ever came, so there is no status to report, unlike the 404 above.
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());
}

// libcurl is opened by the transfer thread. When it cannot be (not installed,
// or the file is some other library), every fetch fails with the reason and
// the game goes on; nothing is thrown and nothing waits.
TEST(WebFetch, AMissingWebLibraryFailsEachFetchWithTheReason) {
    // The first name cannot be opened at all; the second can, but lacks the functions needed. The
    // field said is the part of the error text that tells the two apart.
    struct Case {
        const char* library;
        const char* said;
    } cases[] = {
        {"libcurl-not-installed.so.4", "libcurl-not-installed.so.4"},
        {"libz.so.1", "has no curl_global_init"},
    };
    LoopbackHttpServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        auto options = LoopbackOptions();
        options.curlLibrary = c.library;
        auto fetch = Engine::CreateCurlWebFetch(options);
        auto first = fetch->Get(server.Url("/store"));
        // The library is opened on the transfer thread, so the first failure has to be polled for.
        // The later request must be done without a single Poll.
        ASSERT_TRUE(PollUntilDone(*fetch, first, 2000ms));
        EXPECT_FALSE(first->ok);
        EXPECT_NE(first->error.find("the web library"), std::string::npos) << first->error;
        EXPECT_NE(first->error.find(c.said), std::string::npos) << first->error;
        // Once the thread knows, later fetches fail at once with the same reason.
        auto later = fetch->Get(server.Url("/store"));
        EXPECT_TRUE(later->done);
        EXPECT_EQ(later->error, first->error);
        EXPECT_EQ(fetch->Pending(), 0u);
    }
    EXPECT_TRUE(server.Paths().empty()) << "no request left the game";
}

TEST(WebFetch, OnlyHttpsLeavesTheMachine) {
    const struct {
        bool loopbackAllowed;
        const char* url;
    } refused[] = {
        {false, "http://127.0.0.1:1/"},
        {true, "http://example.com/"},
        {true, "http://localhost.example.com/"},
        {true, "http://127.0.0.1.example.com/"},
        {true, "ftp://127.0.0.1/"},
        {true, "file:///etc/passwd"},
        {true, "https://"},
        {true, ""},
    };
    // Each address is refused inside Get: the request is done before any Poll and nothing is
    // pending. Two of the names merely begin like the loopback host, so comparing a prefix would
    // let them through.
    for (const auto& c : refused) {
        WebFetchOptions options;
        options.allowLoopbackHttp = c.loopbackAllowed;
        auto fetch = Engine::CreateCurlWebFetch(options);
        auto request = fetch->Get(c.url);
        EXPECT_TRUE(request->done) << c.url;
        EXPECT_FALSE(request->ok) << c.url;
        EXPECT_NE(request->error.find("https"), std::string::npos) << c.url << ": " << request->error;
        EXPECT_EQ(fetch->Pending(), 0u);
    }
}

TEST(WebFetch, RedirectToPlainHttpIsNotFollowed) {
    LoopbackHttpServer server;
    auto fetch = Engine::CreateCurlWebFetch(LoopbackOptions());
    auto request = fetch->Get(server.Url("/redirect"));
    ASSERT_TRUE(PollUntilDone(*fetch, request));
    EXPECT_FALSE(request->ok);
    // The redirect points to the same loopback server, where plain http is allowed for the first
    // request. The list of paths shows whether the second request was made at all.
    for (const auto& p : server.Paths()) EXPECT_NE(p, "/store") << "redirects may only lead to https";
}

TEST(WebFetch, PollNeverWaitsForTheServer) {
    LoopbackHttpServer server;
    auto fetch = Engine::CreateCurlWebFetch(LoopbackOptions());
    auto request = fetch->Get(server.Url("/slow"));
    auto slowest = std::chrono::steady_clock::duration::zero();
    // Ends when the transfer does; the 5000 ms time-out in the options bounds it if the server
    // does not answer.
    while (!request->done) {
        const auto start = std::chrono::steady_clock::now();
        fetch->Poll();
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(request->ok) << request->error;
    EXPECT_EQ(request->body, "late");
    EXPECT_LT(slowest, 200ms) << "the server took a second; no Poll may wait for it";
}

TEST(WebFetch, TimeOutAndCancel) {
    LoopbackHttpServer server;
    auto options = LoopbackOptions();
    options.timeoutMs = 200;
    auto fetch = Engine::CreateCurlWebFetch(options);
    auto timedOut = fetch->Get(server.Url("/slow"));
    ASSERT_TRUE(PollUntilDone(*fetch, timedOut, 3000ms));
    EXPECT_FALSE(timedOut->ok);
    EXPECT_FALSE(timedOut->error.empty());

    auto longer = Engine::CreateCurlWebFetch(LoopbackOptions());
    {
        // The inner scope holds the sole handle the test has. When it ends the request is dropped
        // in mid-transfer, and the next Poll clears it from Pending.
        auto dropped = longer->Get(server.Url("/slow"));
        longer->Poll();
        EXPECT_EQ(longer->Pending(), 1u);
    }
    longer->Poll();
    EXPECT_EQ(longer->Pending(), 0u) << "a request nobody holds is cancelled";

    // Closing the fetcher ends what is still running.
    auto request = longer->Get(server.Url("/slow"));
    // The test still holds this request while the fetcher goes away. It must be marked done and
    // failed right there, as no later Poll can do it.
    longer.reset();
    EXPECT_TRUE(request->done);
    EXPECT_FALSE(request->ok);
}

TEST(FakeWebFetch, AnswersOnTheNextPollOrWhenCompleted) {
    Engine::FakeWebFetch fake;
    // The three values are status, body and error text. An address without an entry stays pending
    // through Poll until Complete is called for it.
    fake.responses["https://store/page"] = {200, kStorePage, ""};
    auto listed = fake.Get("https://store/page");
    auto hanging = fake.Get("https://other/");
    EXPECT_FALSE(listed->done);
    fake.Poll();
    EXPECT_TRUE(listed->ok);
    EXPECT_EQ(listed->body, kStorePage);
    EXPECT_FALSE(hanging->done);
    EXPECT_EQ(fake.Pending(), 1u);
    fake.Complete("https://other/", {0, "", "Could not resolve host"});
    EXPECT_TRUE(hanging->done);
    EXPECT_FALSE(hanging->ok);
    // Requests are listed in the order of the Get calls, whether answered or not.
    EXPECT_EQ(fake.requested, (std::vector<std::string>{"https://store/page", "https://other/"}));
}

}  // namespace
