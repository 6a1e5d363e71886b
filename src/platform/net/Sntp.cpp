// One SNTP exchange over UDP, polled frame by frame. The whole query, name
// lookup included, ends by the time-out.
#include "platform/net/Sntp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPacketSize = 48;
constexpr uint32_t kNtpToUnix = 2208988800u;  // seconds from 1900 to 1970

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

std::vector<Address> ToAddresses(const addrinfo* _list) {
    std::vector<Address> out;
    for (const addrinfo* it = _list; it; it = it->ai_next) {
        if (it->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address a;
        std::memcpy(&a.storage, it->ai_addr, it->ai_addrlen);
        a.length = static_cast<socklen_t>(it->ai_addrlen);
        out.push_back(a);
    }
    return out;
}

std::vector<Address> LookUp(const std::string& _host, uint16_t _port, int _flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = _flags;
    addrinfo* list = nullptr;
    const std::string port = std::to_string(_port);
    if (::getaddrinfo(_host.c_str(), port.c_str(), &hints, &list) != 0) return {};
    auto out = ToAddresses(list);
    ::freeaddrinfo(list);
    return out;
}

// Letters, digits, '-', '.' and ':' (IPv6 literals) only: anything else is a
// broken setting and is not sent to the resolver.
bool IsHostName(const std::string& _host) {
    if (_host.empty() || _host.size() > 253) return false;
    for (unsigned char c : _host) {
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == ':')) return false;
    }
    return true;
}

// A name lookup has no time-out of its own, so it runs on a helper thread
// that is left behind when the query gives up (it ends by itself later).
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<Address> addresses;
};

std::shared_ptr<Lookup> StartLookup(const std::string& _host, uint16_t _port) {
    auto lookup = std::make_shared<Lookup>();
    auto finish = [lookup](std::vector<Address> _found) {
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->addresses = std::move(_found);
        lookup->finished = true;
        lookup->done.notify_all();
    };
    if (!IsHostName(_host)) {
        finish({});
        return lookup;
    }
    if (auto numeric = LookUp(_host, _port, AI_NUMERICHOST); !numeric.empty()) {
        finish(std::move(numeric));
        return lookup;
    }
#ifdef __EMSCRIPTEN__
    finish({});
#else
    try {
        std::thread([finish, _host, _port] { finish(LookUp(_host, _port, AI_ADDRCONFIG)); }).detach();
    } catch (const std::system_error&) {
        finish({});
    }
#endif
    return lookup;
}

uint32_t ReadBe32(const uint8_t* _p) {
    return (uint32_t(_p[0]) << 24) | (uint32_t(_p[1]) << 16) | (uint32_t(_p[2]) << 8) | uint32_t(_p[3]);
}

class Socket {
public:
    explicit Socket(int _fd) : fd(_fd) {}
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd;
};

int RemainingMs(Clock::time_point _deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

class SntpQuery : public TimeQuery {
public:
    SntpQuery(const std::string& _host, uint16_t _port, int _timeoutMs)
        : deadline(Clock::now() + std::chrono::milliseconds(_timeoutMs)), lookup(StartLookup(_host, _port)) {
        Poll(0);
    }

    bool Poll(int _waitMs) override {
        const auto until = std::min(deadline, Clock::now() + std::chrono::milliseconds(std::max(0, _waitMs)));
        if (!ended && !sock) WaitForLookup(until);
        if (!ended && sock) WaitForAnswer(until);
        if (!ended && Clock::now() >= deadline) ended = true;  // no answer in time
        return ended;
    }

    std::optional<UtcTime> Result() const override { return result; }

private:
    void WaitForLookup(Clock::time_point _until) {
        std::vector<Address> addresses;
        {
            std::unique_lock<std::mutex> lock(lookup->mutex);
            if (!lookup->done.wait_until(lock, _until, [&] { return lookup->finished; })) return;
            addresses = lookup->addresses;
        }
        // The first address that takes a connected socket; connecting makes the
        // kernel drop datagrams from anyone but the server.
        for (const auto& a : addresses) {
            auto s = std::make_unique<Socket>(::socket(a.storage.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
            if (s->fd < 0) continue;
            if (::connect(s->fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0) {
                sock = std::move(s);
                break;
            }
        }
        if (!sock || !Send()) ended = true;
    }

    // Client request: LI 0, version 4, mode 3. The transmit field carries a
    // random nonce the server echoes as its originate time, so a stale or
    // forged answer is recognised without revealing our clock.
    bool Send() {
        request[0] = (4 << 3) | 3;
        std::random_device entropy;
        for (size_t i = 40; i < 48; ++i) request[i] = static_cast<uint8_t>(entropy());
        return ::send(sock->fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size());
    }

    void WaitForAnswer(Clock::time_point _until) {
        for (;;) {
            pollfd pfd{sock->fd, POLLIN, 0};
            const int ready = ::poll(&pfd, 1, RemainingMs(_until));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return;
            if (Read()) return;
        }
    }

    // Reads one datagram; true when it ended the query.
    bool Read() {
        std::array<uint8_t, 512> reply{};
        const ssize_t got = ::recv(sock->fd, reply.data(), reply.size(), MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return false;
            return ended = true;  // e.g. ICMP port unreachable
        }
        if (static_cast<size_t>(got) < kPacketSize) return false;

        const uint8_t leap = reply[0] >> 6;
        const uint8_t version = (reply[0] >> 3) & 7;
        const uint8_t mode = reply[0] & 7;
        const uint8_t stratum = reply[1];
        if (std::memcmp(&reply[24], &request[40], 8) != 0) return false;  // not the answer to this request
        // An answer to our request that is unusable ends the query: stratum 0
        // is a "kiss of death", leap 3 an unsynchronised server.
        ended = true;
        if (mode != 4 || version < 1 || version > 4 || leap == 3 || stratum == 0 || stratum > 15) return true;
        const uint32_t seconds = ReadBe32(&reply[40]);
        const uint32_t fraction = ReadBe32(&reply[44]);
        if (seconds != 0 || fraction != 0) result = SntpTimeServer::FromNtp(seconds, fraction);
        return true;
    }

    const Clock::time_point deadline;
    std::shared_ptr<Lookup> lookup;
    std::unique_ptr<Socket> sock;
    std::array<uint8_t, kPacketSize> request{};
    std::optional<UtcTime> result;
    bool ended = false;
};

}  // namespace

SntpTimeServer::SntpTimeServer(Options _options) : options(std::move(_options)) {
    options.timeoutMs = std::clamp(options.timeoutMs, 1, MAX_TIMEOUT_MS);
}

UtcTime SntpTimeServer::FromNtp(uint32_t _seconds, uint32_t _fraction) {
    int64_t ntpSeconds = _seconds;
    if ((_seconds & 0x80000000u) == 0) ntpSeconds += int64_t(1) << 32;
    const int64_t unixSeconds = ntpSeconds - kNtpToUnix;
    const int64_t micros = (int64_t(_fraction) * 1000000) >> 32;
    return UtcTime(std::chrono::duration_cast<UtcTime::duration>(std::chrono::seconds(unixSeconds) +
                                                                 std::chrono::microseconds(micros)));
}

std::unique_ptr<TimeQuery> SntpTimeServer::Ask() {
    return std::make_unique<SntpQuery>(options.host, options.port, options.timeoutMs);
}

std::optional<UtcTime> TimeServer::QueryTime() {
    auto query = Ask();
    while (!query->Poll(SntpTimeServer::MAX_TIMEOUT_MS)) {}
    return query->Result();
}

}  // namespace Engine
