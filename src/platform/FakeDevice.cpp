/*
 * Counts quit calls and drives a simulated clock.
 */
#include "platform/FakeDevice.h"

namespace Engine {

void FakeDevice::Quit() {
    ++quitCalls;
    quitRequested = true;
}

void FakeDevice::CancelQuit() {
    ++cancelQuitCalls;
    quitRequested = false;
}

void FakeDevice::AdvanceTicks(int64_t _ms) {
    // Unsigned sums wrap without overflow: 2147483647 plus 1 becomes -2147483648.
    const auto wrapped = static_cast<uint32_t>(static_cast<uint32_t>(tickCount) + static_cast<uint64_t>(_ms));
    tickCount = static_cast<int32_t>(wrapped);
}

}  // namespace Engine
