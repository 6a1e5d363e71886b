// One SNTP exchange over UDP. The whole query, name lookup included, ends by
// the time-out: the game asks for the time from inside a frame.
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

std::vector<Address> ToAddresses(const addrinfo* _list)
{
    std::vector<Address> out;
    for (const addrinfo* it = _list; it; it = it->ai_next) {
        if (it->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Address a;
        std::memcpy(&a.storage, it->ai_addr, it->ai_addrlen);
        a.length = static_cast<socklen_t>(it->ai_addrlen);
        out.push_back(a);
    }
    return out;
}

std::vector<Address> LookUp(const std::string& _host, uint16_t _port, int _flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = _flags;
    addrinfo* list = nullptr;
    const std::string port = std::to_string(_port);
    if (::getaddrinfo(_host.c_str(), port.c_str(), &hints, &list) != 0)
        return {};
    auto out = ToAddresses(list);
    ::freeaddrinfo(list);
    return out;
}

// Letters, digits, '-', '.' and ':' (IPv6 literals) only: anything else is a
// broken setting and is not sent to the resolver.
bool IsHostName(const std::string& _host)
{
    if (_host.empty() || _host.size() > 253)
        return false;
    for (unsigned char c : _host) {
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == ':'))
            return false;
    }
    return true;
}

// The name lookup has no time-out of its own, so it runs on a helper thread
// that is left behind when the deadline passes (it ends by itself later).
std::vector<Address> Resolve(const std::string& _host, uint16_t _port, Clock::time_point _deadline)
{
    if (!IsHostName(_host))
        return {};
    if (auto numeric = LookUp(_host, _port, AI_NUMERICHOST); !numeric.empty())
        return numeric;
#ifdef __EMSCRIPTEN__
    return {};
#else
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::vector<Address> addresses;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, _host, _port] {
            auto found = LookUp(_host, _port, AI_ADDRCONFIG);
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->addresses = std::move(found);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->done.wait_until(lock, _deadline, [&] { return lookup->finished; }))
        return {};
    return lookup->addresses;
#endif
}

uint32_t ReadBe32(const uint8_t* _p)
{
    return (uint32_t(_p[0]) << 24) | (uint32_t(_p[1]) << 16) | (uint32_t(_p[2]) << 8) | uint32_t(_p[3]);
}

class Socket {
public:
    explicit Socket(int _fd) : fd(_fd) {}
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd;
};

int RemainingMs(Clock::time_point _deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

SntpTimeServer::SntpTimeServer(Options _options) : options(std::move(_options)) {}

UtcTime SntpTimeServer::FromNtp(uint32_t _seconds, uint32_t _fraction)
{
    int64_t ntpSeconds = _seconds;
    if ((_seconds & 0x80000000u) == 0)
        ntpSeconds += int64_t(1) << 32;
    const int64_t unixSeconds = ntpSeconds - kNtpToUnix;
    const int64_t micros = (int64_t(_fraction) * 1000000) >> 32;
    return UtcTime(std::chrono::duration_cast<UtcTime::duration>(std::chrono::seconds(unixSeconds) +
                                                                 std::chrono::microseconds(micros)));
}

std::optional<UtcTime> SntpTimeServer::QueryTime()
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, options.timeoutMs));
    const auto addresses = Resolve(options.host, options.port, deadline);
    if (addresses.empty())
        return std::nullopt;

    // The first address that takes a connected socket; connecting makes the
    // kernel drop datagrams from anyone but the server.
    std::unique_ptr<Socket> sock;
    for (const auto& a : addresses) {
        auto s = std::make_unique<Socket>(::socket(a.storage.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        if (s->fd < 0)
            continue;
        if (::connect(s->fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0) {
            sock = std::move(s);
            break;
        }
    }
    if (!sock)
        return std::nullopt;

    // Client request: LI 0, version 4, mode 3. The transmit field carries a
    // random nonce the server echoes as its originate time, so a stale or
    // forged answer is recognised without revealing our clock.
    std::array<uint8_t, kPacketSize> request{};
    request[0] = (4 << 3) | 3;
    std::random_device entropy;
    for (size_t i = 40; i < 48; ++i)
        request[i] = static_cast<uint8_t>(entropy());
    if (::send(sock->fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
        return std::nullopt;

    while (true) {
        const int wait = RemainingMs(deadline);
        if (wait <= 0)
            return std::nullopt;
        pollfd pfd{sock->fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;

        std::array<uint8_t, 512> reply{};
        const ssize_t got = ::recv(sock->fd, reply.data(), reply.size(), MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return std::nullopt;  // e.g. ICMP port unreachable
        }
        if (static_cast<size_t>(got) < kPacketSize)
            continue;

        const uint8_t leap = reply[0] >> 6;
        const uint8_t version = (reply[0] >> 3) & 7;
        const uint8_t mode = reply[0] & 7;
        const uint8_t stratum = reply[1];
        if (std::memcmp(&reply[24], &request[40], 8) != 0)
            continue;  // not the answer to this request
        // An answer to our request that is unusable ends the query: stratum 0
        // is a "kiss of death", leap 3 an unsynchronised server.
        if (mode != 4 || version < 1 || version > 4 || leap == 3 || stratum == 0 || stratum > 15)
            return std::nullopt;
        const uint32_t seconds = ReadBe32(&reply[40]);
        const uint32_t fraction = ReadBe32(&reply[44]);
        if (seconds == 0 && fraction == 0)
            return std::nullopt;
        return FromNtp(seconds, fraction);
    }
}

}  // namespace Engine
