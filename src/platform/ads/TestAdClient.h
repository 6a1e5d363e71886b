#pragma once
// An ad client whose answers the test sets: whether loads fill, fail or stay
// pending, and how a shown ad ends. It records what the game asked of it.
#include <array>
#include <vector>

#include "platform/ads/AdClient.h"

namespace Engine {

class TestAdClient : public AdClient {
public:
    enum class Fill { Pending, Filled, Failed };
    // How the next load of each format answers (at once, inside Load).
    std::array<Fill, 2> fill{Fill::Pending, Fill::Pending};
    // False: Initialize waits until the test calls CompleteInitialize.
    bool initializeAtOnce = true;

    // What the game did.
    int initializeCalls = 0;
    std::array<int, 2> loads{0, 0};
    std::array<int, 2> shows{0, 0};
    std::vector<AdRequest> requests;
    std::vector<std::string> units;

    void Initialize(std::function<void()> _onComplete) override;
    AdPtr CreateAd(AdFormat _format, const std::string& _unitId) override;

    void CompleteInitialize();
    // An ad is up (shown and not yet closed).
    bool IsShowing() const;
    // Ends the shown ad: the reward first when earned, then the close.
    void CloseShown(bool _earnedReward);

private:
    class TestAd;
    std::function<void()> pendingInit;
    std::shared_ptr<TestAd> showing;
};

}  // namespace Engine
