// What every test starts from, whatever the test before it left: a fresh
// clock whose game time runs (a test that opened the pause window or the
// quit question stops it).
#include <gtest/gtest.h>

#include "platform/Time.h"

namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Engine::Time::Reset(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return true;
}();

}  // namespace
