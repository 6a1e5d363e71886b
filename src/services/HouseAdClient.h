#pragma once
// The ad client the game ships: its own cards, drawn from assets, full
// screen over the game. Nothing is fetched, nothing is counted, nothing
// leaves the game. A unit name is the resource path of a card list
// ("Ads/Interstitial"): a JSON file of cards, each a picture and a message
// in Korean and English. Each load takes the next card of the list.
//
// An interstitial card can be closed once 5 seconds have passed; a rewarded
// card counts 10 seconds down, then pays (the reward event) and can be
// closed; closed earlier, it pays nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdClient.h"

namespace Tavrino {

struct HouseAdCardData {
    std::string picture;  // resource path of the picture
    std::string ko;
    std::string en;
};

class HouseAdClient : public Engine::AdClient {
public:
    static constexpr const char* TEMPLATE_PATH = "Object/UI_HouseAd";
    static constexpr double INTERSTITIAL_CLOSE_SECONDS = 5.0;
    static constexpr double REWARDED_SECONDS = 10.0;

    void Initialize(std::function<void()> _onComplete) override;
    Engine::AdPtr CreateAd(Engine::AdFormat _format, const std::string& _unitId) override;

    // The cards of a list, or none when it is missing or unreadable.
    static std::vector<HouseAdCardData> ReadCards(const std::string& _unitId);

private:
    class HouseAd;
    // Where each unit's next card comes from, so that loads go round the list.
    std::vector<std::pair<std::string, size_t>> nextCard;
    size_t& NextCardOf(const std::string& _unitId);
};

}  // namespace Tavrino
