/*
 * Serves ads from card lists in the game's resources. CreateAd makes an ad for a unit, Load picks
 * a card and checks its picture, and Show instantiates the template and hands the card to
 * HouseAdCard::Begin. Reward and close events come back through two lambdas to the ad's own
 * handlers. The place in each list belongs to the client, so a new ad of the same unit carries on
 * where the last load stopped. A load is good for one successful Show.
 */
#include "services/HouseAdClient.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/files/Resources.h"
#include "services/HouseAdCard.h"

namespace Tavrino {

// Must be owned by a shared_ptr, as CreateAd arranges, because Show calls shared_from_this. It
// keeps a plain reference to the client, so the client has to be alive whenever Load runs.
class HouseAdClient::HouseAd : public Engine::Ad, public std::enable_shared_from_this<HouseAd> {
public:
    HouseAd(HouseAdClient& _client, Engine::AdFormat _format, std::string _unit)
        : client(_client), format(_format), unit(std::move(_unit)) {}

    void Load(const Engine::AdRequest&) override {
        // The request's rating and child-directed tag hold for every card: they are the game's own.
        const auto cards = ReadCards(unit);
        auto* res = Engine::Services::Get().resources;
        if (cards.empty() || !res) {
            Fail("no cards in " + unit);
            return;
        }
        size_t& next = client.NextCardOf(unit);
        // The remainder keeps the index in range even if the list is now shorter than the stored
        // place. With 3 cards and next at 2, this takes the last card and next returns to 0.
        card = cards[next % cards.size()];
        // Moved on before the picture is checked, so a card whose picture does not load fails this
        // load but not the following one.
        next = (next + 1) % cards.size();
        if (!res->LoadSprite(card.picture)) {
            Fail("no picture " + card.picture);
            return;
        }
        loaded = true;
    }

    bool IsLoaded() const override { return loaded && !destroyed; }

    void Show() override {
        if (!IsLoaded()) return;
        Engine::Node* root = Engine::World::Current().Instantiate(TEMPLATE_PATH);
        HouseAdCard* view = root ? root->GetComponent<HouseAdCard>() : nullptr;
        if (!view) return;
        // Cleared only once the card view exists: a Show that finds no template leaves the ad
        // loaded.
        loaded = false;
        const bool kor = !GameManager::IsNull() && GameManager::Inst()->IsKorean();
        // The card can outlive the ad, so its callbacks hold a weak pointer and do nothing once
        // the ad is gone or destroyed.
        std::weak_ptr<HouseAd> self = shared_from_this();
        view->Begin(
            format, format == Engine::AdFormat::Rewarded ? REWARDED_SECONDS : INTERSTITIAL_CLOSE_SECONDS, card.picture,
            kor ? card.ko : card.en,
            [self] {
                if (auto ad = self.lock(); ad && !ad->destroyed && ad->OnUserEarnedReward) ad->OnUserEarnedReward();
            },
            [self] {
                if (auto ad = self.lock(); ad && !ad->destroyed && ad->OnAdClosed) ad->OnAdClosed();
            });
    }

    // Silences the ad for good, since IsLoaded stays false afterwards. A card already on screen is
    // not taken down; its callbacks just find nothing to call.
    void Destroy() override {
        destroyed = true;
        OnAdFailedToLoad = nullptr;
        OnAdClosed = nullptr;
        OnUserEarnedReward = nullptr;
    }

private:
    void Fail(const std::string& _why) {
        if (OnAdFailedToLoad) OnAdFailedToLoad(_why);
    }

    HouseAdClient& client;
    Engine::AdFormat format;
    std::string unit;
    HouseAdCardData card;
    bool loaded = false;
    bool destroyed = false;
};

void HouseAdClient::Initialize(std::function<void()> _onComplete) {
    if (_onComplete) _onComplete();
}

Engine::AdPtr HouseAdClient::CreateAd(Engine::AdFormat _format, const std::string& _unitId) {
    return std::make_shared<HouseAd>(*this, _format, _unitId);
}

size_t& HouseAdClient::NextCardOf(const std::string& _unitId) {
    for (auto& [unit, next] : nextCard)
        if (unit == _unitId) return next;
    // A unit seen for the first time starts at card 0. Adding an entry can move the others, so a
    // returned reference must not be kept across another call with a new unit.
    nextCard.emplace_back(_unitId, 0);
    return nextCard.back().second;
}

std::vector<HouseAdCardData> HouseAdClient::ReadCards(const std::string& _unitId) {
    std::vector<HouseAdCardData> cards;
    auto* res = Engine::Services::Get().resources;
    const auto text = res ? res->LoadText(_unitId) : std::nullopt;
    if (!text) return cards;
    // With exceptions off, bad JSON yields a discarded value, which is not an object and so ends
    // as an empty list.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("cards") || !doc["cards"].is_array()) return cards;
    auto field = [](const nlohmann::json& _card, const char* _key) {
        const auto it = _card.find(_key);
        return it != _card.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    for (const auto& c : doc["cards"]) {
        if (!c.is_object()) continue;
        HouseAdCardData card{field(c, "picture"), field(c, "ko"), field(c, "en")};
        // A card needs its picture and both languages. Incomplete ones are dropped here, so Load's
        // index counts usable cards only.
        if (!card.picture.empty() && !card.ko.empty() && !card.en.empty()) cards.push_back(card);
    }
    return cards;
}

}  // namespace Tavrino
