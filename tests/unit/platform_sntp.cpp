// SNTP client against a small time server on the loopback interface.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "platform/net/FakeTimeServer.h"
#include "platform/net/Sntp.h"
#include "support/LocalNtpServer.h"

using Engine::SntpTimeServer;
using Engine::UtcTime;
using Packet = std::vector<uint8_t>;

namespace {

// Answers each request with the packets the handler returns.
class LoopbackTimeServer {
public:
    using Handler = std::function<std::vector<Packet>(const Packet&)>;

    // The socket is bound and its port known before the worker starts, so a test can hand port to
    // a client as soon as the constructor returns.
    explicit LoopbackTimeServer(Handler _handler, std::chrono::milliseconds _delay = {})
        : handler(std::move(_handler)), delay(_delay) {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // sin_port stays 0 from the value-initialisation, so the kernel picks a free port at bind;
        // getsockname then reads the chosen number back.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        worker = std::thread([this] { Run(); });
    }
    // The order matters: Run uses fd until it sees stop, so the thread is joined before the
    // descriptor is closed. A request already being handled still sleeps its delay and sends its
    // replies first.
    ~LoopbackTimeServer() {
        stop = true;
        worker.join();
        ::close(fd);
    }

    uint16_t port = 0;
    // Atomic because tests read it while the worker is still running.
    std::atomic<int> requests{0};
    // Written by the worker without a lock before it replies. Read it after a query has received
    // its answer, not while a request may still be on its way.
    Packet lastRequest;

private:
    void Run() {
        while (!stop) {
            pollfd pfd{fd, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop again when no packet comes; a blocking
            // recvfrom would leave the destructor waiting in join.
            if (::poll(&pfd, 1, 20) <= 0) continue;
            std::array<uint8_t, 512> buf{};
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0) continue;
            Packet req(buf.begin(), buf.begin() + n);
            lastRequest = req;
            ++requests;
            // The delay holds up the whole worker, so a second request waits in the socket until
            // the first has been answered.
            std::this_thread::sleep_for(delay);
            for (const Packet& reply : handler(req))
                ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    Handler handler;
    std::chrono::milliseconds delay;
    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread worker;
};

// Stores the highest byte first, as network order requires: 0x80000000 becomes 80 00 00 00. The
// packet must already hold four bytes from _at on.
void PutBe32(Packet& _p, size_t _at, uint32_t _v) {
    for (int i = 0; i < 4; ++i) _p[_at + i] = static_cast<uint8_t>(_v >> (24 - 8 * i));
}

// A server answer to _request; 2026-12-23 01:00:00.5 UTC unless told otherwise.
Packet Answer(const Packet& _request, uint32_t _seconds = 4006976400u, uint32_t _fraction = 0x80000000u) {
    Packet p(48, 0);
    // Leap indicator 0, version 4 and mode 4 (server) pack into 0x24.
    p[0] = (0 << 6) | (4 << 3) | 4;
    p[1] = 2;  // stratum
    // The origin timestamp (bytes 24 to 31) repeats the request's transmit timestamp (bytes 40 to
    // 47), by which a client ties an answer to its own question. The request must therefore be at
    // least 48 bytes long.
    std::memcpy(&p[24], &_request[40], 8);
    // NTP counts seconds from 1900, Unix from 1970, 2208988800 seconds later: 4006976400 becomes
    // 1797987600. The fraction is in units of 1/2^32 second, so 0x80000000 adds 500 ms.
    PutBe32(p, 40, _seconds);
    PutBe32(p, 44, _fraction);
    return p;
}

// The cast drops whatever is below a millisecond, so an NTP fraction of 1 does not show in the
// result.
int64_t UnixMillis(UtcTime _t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(_t.time_since_epoch()).count();
}

SntpTimeServer Client(uint16_t _port, int _timeoutMs = 1000, const char* _host = "127.0.0.1") {
    return SntpTimeServer({_host, _port, _timeoutMs});
}

TEST(Sntp, ReadsTheServersTransmitTime) {
    LoopbackTimeServer server([](const Packet& req) { return std::vector<Packet>{Answer(req)}; });
    auto time = Client(server.port).QueryTime();
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(UnixMillis(*time), 1797987600500LL);  // 2026-12-23T01:00:00.5Z
    ASSERT_EQ(server.lastRequest.size(), 48u);
    EXPECT_EQ(server.lastRequest[0], (4 << 3) | 3) << "version 4, client mode";
}

TEST(Sntp, NameLookupPathWorksForLocalhost) {
    LoopbackTimeServer server([](const Packet& req) { return std::vector<Packet>{Answer(req)}; });
    EXPECT_TRUE(Client(server.port, 2000, "localhost").QueryTime().has_value());
}

TEST(Sntp, ForeignAnswersAreIgnoredUntilTheRealOne) {
    LoopbackTimeServer server([](const Packet& req) {
        // The stale packet carries a different time, so taking it by mistake would fail the
        // comparison below and not pass unnoticed. The real answer is sent last, after both
        // packets that have to be skipped.
        Packet stale = Answer(req, 100u);
        stale[24] ^= 0xff;  // echoes someone else's request
        Packet shortOne(20, 0);
        return std::vector<Packet>{stale, shortOne, Answer(req)};
    });
    auto time = Client(server.port).QueryTime();
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(UnixMillis(*time), 1797987600500LL);
}

TEST(Sntp, UnusableAnswersFail) {
    const struct {
        const char* name;
        std::function<void(Packet&)> spoil;
    } cases[] = {
        {"kiss of death (stratum 0)", [](Packet& p) { p[1] = 0; }},
        {"unsynchronised (leap 3)", [](Packet& p) { p[0] = static_cast<uint8_t>(p[0] | 0xC0); }},
        {"client mode", [](Packet& p) { p[0] = static_cast<uint8_t>((p[0] & ~7) | 3); }},
        {"zero transmit time", [](Packet& p) { std::fill(p.begin() + 40, p.end(), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each packet starts as a correct answer and is spoiled afterwards, so its origin
        // timestamp still matches. The client thus knows it as the reply to its query and has to
        // reject it for its content: leap 3 turns byte 0 from 0x24 into 0xE4, client mode into
        // 0x23.
        LoopbackTimeServer server([&](const Packet& req) {
            Packet p = Answer(req);
            c.spoil(p);
            return std::vector<Packet>{p};
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Client(server.port, 3000).QueryTime().has_value());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500))
            << "a bad answer ends the query without waiting for the time-out";
    }
}

TEST(Sntp, AnswersThatNeverMatchFailAtTheTimeOut) {
    const struct {
        const char* name;
        std::function<Packet(const Packet&)> reply;
    } cases[] = {
        {"garbage",
         [](const Packet&) {
             Packet p(48);
             // A fixed pattern that takes nothing from the request. Byte 0 becomes 11, whose low
             // three bits give mode 3.
             for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 37 + 11);
             return p;
         }},
        {"wrong origin timestamp",
         [](const Packet& req) {
             Packet p = Answer(req);
             // One flipped bit in the last origin byte: a client comparing just the seconds half,
             // bytes 24 to 27, would accept this packet.
             p[31] ^= 1;
             return p;
         }},
        {"too short",
         [](const Packet& req) {
             Packet p = Answer(req);
             // One byte short of the 48 byte header, with everything before that correct.
             p.resize(47);
             return p;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackTimeServer server([&](const Packet& req) { return std::vector<Packet>{c.reply(req)}; });
        EXPECT_FALSE(Client(server.port, 300).QueryTime().has_value());
        // A rejected packet must not make the client send its question again.
        EXPECT_EQ(server.requests.load(), 1);
    }
}

TEST(Sntp, LateAnswerIsAFailureAndNoLaterQueryTakesIt) {
    LoopbackTimeServer server([](const Packet& req) { return std::vector<Packet>{Answer(req, 100u)}; },
                              std::chrono::milliseconds(400));
    auto client = Client(server.port, 150);
    EXPECT_FALSE(client.QueryTime().has_value()) << "the answer came after the time-out";
    // The first query gives up at 150 ms and its answer is sent at about 400 ms, so after this
    // sleep that answer is out. The second answer needs 400 ms too, so a value within the next 150
    // ms could have come just from the first one.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(client.QueryTime().has_value()) << "the next query does not take the stale answer";
}

TEST(Sntp, AskingNeverWaitsForTheAnswer) {
    LoopbackTimeServer server([](const Packet& req) { return std::vector<Packet>{Answer(req)}; },
                              std::chrono::milliseconds(150));
    auto query = Client(server.port).Ask();
    EXPECT_FALSE(query->Poll(0)) << "a frame looks and goes on";
    EXPECT_FALSE(query->Result().has_value());
    int polls = 1;
    // The loop has no limit of its own and relies on the query ending. With a 150 ms delay and 5
    // ms naps about 30 polls are expected, so asking for more than 5 leaves room for a slow
    // machine.
    while (!query->Poll(0)) {
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(polls, 5) << "the answer took several frames";
    ASSERT_TRUE(query->Result().has_value());
    EXPECT_EQ(UnixMillis(*query->Result()), 1797987600500LL);
}

TEST(Sntp, TheTimeOutIsNeverLongerThanOneSecond) {
    LoopbackTimeServer server([](const Packet&) { return std::vector<Packet>{}; });
    const auto start = std::chrono::steady_clock::now();
    // A minute is asked for, yet the query has to end within 1.5 s: the one second cap plus half a
    // second of slack.
    EXPECT_FALSE(Client(server.port, 60000).QueryTime().has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

// The real thing: chronyd serving its own clock, which the test moves.
TEST(Sntp, RealServerGivesItsClockAndFollowsWhenItMoves) {
    if (const std::string why = TestSupport::LocalNtpServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    TestSupport::LocalNtpServer server;
    // Gives how far the server's clock is ahead of the local one, in seconds. A failed query
    // yields 1e9, which no EXPECT_NEAR below accepts.
    auto seconds = [&] {
        auto t = Client(server.port()).QueryTime();
        EXPECT_TRUE(t.has_value());
        return t ? std::chrono::duration<double>(*t - std::chrono::system_clock::now()).count() : 1e9;
    };
    EXPECT_NEAR(seconds(), 0.0, 2.0);
    server.Move(6 * 3600);
    EXPECT_NEAR(seconds(), 6 * 3600.0, 2.0);
    // Move sets the distance from real time and does not add to the last one: after +6 h this
    // gives -1 h, where adding up would give +5 h.
    server.Move(-3600);
    EXPECT_NEAR(seconds(), -3600.0, 2.0);
}

TEST(Sntp, SilentServerTimesOut) {
    LoopbackTimeServer server([](const Packet&) { return std::vector<Packet>{}; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Client(server.port, 200).QueryTime().has_value());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(190));
    EXPECT_LT(took, std::chrono::milliseconds(1200)) << "never much longer than the time-out";
    EXPECT_EQ(server.requests.load(), 1) << "one query, no retries";
}

TEST(Sntp, ClosedPortAndBadHostFail) {
    uint16_t closedPort;
    {
        LoopbackTimeServer gone([](const Packet&) { return std::vector<Packet>{}; });
        // The server leaves its scope before the port is used, so its socket is closed and the
        // query goes to a port it no longer serves.
        closedPort = gone.port;
    }
    EXPECT_FALSE(Client(closedPort, 500).QueryTime().has_value());
    EXPECT_FALSE(Client(123, 500, "not a host name").QueryTime().has_value());
}

// Rows with the top bit of the seconds set count from 1900; those with it clear count from 2^32
// seconds later, in 2036. So 0 gives 4294967296 - 2208988800 = 2085978496 Unix seconds, one more
// than the row for 0xFFFFFFFF.
TEST(Sntp, TimestampEras) {
    const struct {
        uint32_t seconds;
        uint32_t fraction;
        int64_t unixMillis;
    } cases[] = {
        {2208988800u, 0, 0},                          // 1970-01-01
        {4006976400u, 0x40000000u, 1797987600250LL},  // 2026, a quarter second
        {0xFFFFFFFFu, 0, 2085978495000LL},            // last second of era 0 (2036-02-07)
        {0x00000000u, 0x00000001u, 2085978496000LL},  // era 1 begins
        {0x7FFFFFFFu, 0, 4233462143000LL},            // last second handled (2104)
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnixMillis(SntpTimeServer::FromNtp(c.seconds, c.fraction)), c.unixMillis) << c.seconds;
}

TEST(FakeTimeServer, AnswersWhatTheTestSets) {
    Engine::FakeTimeServer fake;
    // With no time set the fake fails, but the call is still counted, which is why queries is 2 at
    // the end.
    EXPECT_FALSE(fake.QueryTime().has_value());
    fake.now = UtcTime(std::chrono::seconds(1000));
    fake.Advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(UnixMillis(*fake.QueryTime()), 1001500);
    EXPECT_EQ(fake.queries, 2);
}

}  // namespace
