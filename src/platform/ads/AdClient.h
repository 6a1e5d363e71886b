#pragma once
// The ad client behind a small interface: initialise once, create an ad of a
// unit, load it with a request, ask whether it is loaded, show it. Its events
// (failed to load, closed, reward earned) arrive on the main thread. The game
// ships a house-ad client that draws its own cards; tests use TestAdClient.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Engine {

enum class AdFormat { Interstitial = 0, Rewarded = 1 };

struct AdRequest {
    // Extra keys of the request ("max_ad_content_rating" = "G").
    std::map<std::string, std::string> extras;
    // Tagged for child-directed treatment.
    bool childDirected = false;
};

// One ad of one unit. A new ad is made for every load.
class Ad {
public:
    virtual ~Ad() = default;
    virtual void Load(const AdRequest& _request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad over the game; does nothing when none is loaded.
    virtual void Show() = 0;
    // No event comes after this.
    virtual void Destroy() = 0;

    std::function<void(const std::string& _why)> OnAdFailedToLoad;
    std::function<void()> OnAdClosed;
    std::function<void()> OnUserEarnedReward;
};
using AdPtr = std::shared_ptr<Ad>;

class AdClient {
public:
    virtual ~AdClient() = default;
    // Runs _onComplete once the client can make ads.
    virtual void Initialize(std::function<void()> _onComplete) = 0;
    virtual AdPtr CreateAd(AdFormat _format, const std::string& _unitId) = 0;
};

}  // namespace Engine
