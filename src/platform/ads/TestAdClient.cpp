/*
 * Plays the ad network for tests, with the fill table deciding how loads end. Ads made by CreateAd
 * keep a reference to the client, so it must outlive them; their Load and Show write into its
 * records. Show parks the ad in showing, and CloseShown takes it out again and fires its closing
 * events.
 */
#include "platform/ads/TestAdClient.h"

namespace Engine {

class TestAdClient::TestAd : public Ad, public std::enable_shared_from_this<TestAd> {
public:
    TestAd(TestAdClient& _client, AdFormat _format) : client(_client), format(_format) {}

    void Load(const AdRequest& _request) override {
        const size_t f = size_t(format);
        ++client.loads[f];
        client.requests.push_back(_request);
        if (client.fill[f] == Fill::Filled) loaded = true;
        // Pending matches neither test, so such a load ends without any event.
        if (client.fill[f] == Fill::Failed && OnAdFailedToLoad) OnAdFailedToLoad("no fill");
    }
    bool IsLoaded() const override { return loaded && !destroyed; }
    void Show() override {
        if (!IsLoaded()) return;
        loaded = false;
        ++client.shows[size_t(format)];
        // The shared pointer keeps a shown ad alive even if the game drops its own.
        client.showing = shared_from_this();
    }
    void Destroy() override {
        destroyed = true;
        OnAdFailedToLoad = nullptr;
        OnAdClosed = nullptr;
        OnUserEarnedReward = nullptr;
    }

    TestAdClient& client;
    AdFormat format;
    bool loaded = false;
    bool destroyed = false;
};

void TestAdClient::Initialize(std::function<void()> _onComplete) {
    ++initializeCalls;
    pendingInit = std::move(_onComplete);
    if (initializeAtOnce) CompleteInitialize();
}

void TestAdClient::CompleteInitialize() {
    // Emptied before the call, so a second CompleteInitialize runs nothing and a callback may call
    // Initialize again.
    auto done = std::move(pendingInit);
    pendingInit = nullptr;
    if (done) done();
}

AdPtr TestAdClient::CreateAd(AdFormat _format, const std::string& _unitId) {
    units.push_back(_unitId);
    return std::make_shared<TestAd>(*this, _format);
}

bool TestAdClient::IsShowing() const { return showing != nullptr; }

void TestAdClient::CloseShown(bool _earnedReward) {
    // Taken out first, so handlers already see IsShowing() as false and may show another ad.
    auto ad = std::move(showing);
    showing.reset();
    if (!ad || ad->destroyed) return;
    if (_earnedReward && ad->OnUserEarnedReward) ad->OnUserEarnedReward();
    if (ad->OnAdClosed) ad->OnAdClosed();
}

}  // namespace Engine
