#include "platform/net/FakeTimeServer.h"

namespace Engine {

std::optional<UtcTime> FakeTimeServer::QueryTime()
{
    ++queries;
    return now;
}

void FakeTimeServer::Advance(std::chrono::milliseconds _by)
{
    if (now)
        *now += _by;
}

}  // namespace Engine
