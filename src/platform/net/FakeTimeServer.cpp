#include "platform/net/FakeTimeServer.h"

namespace Engine {

namespace {

// The answer is what the server says when the query ends, not when it starts.
class FakeQuery : public TimeQuery {
public:
    FakeQuery(const FakeTimeServer& _server, int _polls) : server(_server), polls(_polls) { Poll(0); }
    bool Poll(int) override {
        if (!ended && polls-- <= 0) {
            ended = true;
            result = server.now;
        }
        return ended;
    }
    std::optional<UtcTime> Result() const override { return result; }

private:
    const FakeTimeServer& server;
    int polls;
    bool ended = false;
    std::optional<UtcTime> result;
};

}  // namespace

std::unique_ptr<TimeQuery> FakeTimeServer::Ask() {
    ++queries;
    return std::make_unique<FakeQuery>(*this, pollsToAnswer);
}

void FakeTimeServer::Advance(std::chrono::milliseconds _by) {
    if (now) *now += _by;
}

}  // namespace Engine
