#pragma once
// The full-screen card of a house ad. It counts down in real time (a paused
// game does not stop it), shows its close button when it may be closed and
// reports the reward and the close to the ad that showed it. It holds the
// pop-up flag while it is up, so throws and other pop-ups wait.
//
// Children by position: 0 the card, whose children are 0 picture, 1
// message, 2 countdown line, 3 close button, 4 title.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/ads/AdClient.h"

namespace Engine {
class Node;
class Text;
}  // namespace Engine

namespace Tavrino {

class HouseAdCard : public Engine::Behaviour {
public:
    // The card up in the current world, or nullptr.
    static HouseAdCard* Current();

    // Fills the card and starts its countdown.
    void Begin(Engine::AdFormat _format, double _seconds, const std::string& _picture, const std::string& _message,
               std::function<void()> _onReward, std::function<void()> _onClosed);
    void Update() override;
    // The countdown's next whole second.
    double SecondsUntilChange() const override;

    bool CanClose() const;
    // The close button and the back key (ignored until the card may close).
    void Close();

    Engine::AdFormat Format() const { return format; }
    double SecondsLeft() const { return left; }
    bool Earned() const { return earned; }

private:
    void ShowCountdown();
    Engine::Node* CardPart(const char* _name) const;

    Engine::AdFormat format = Engine::AdFormat::Interstitial;
    double left = 0;
    bool earned = false;
    bool closed = false;
    bool wasPopUp = false;
    int shownSeconds = -1;
    std::function<void()> onReward;
    std::function<void()> onClosed;
};

}  // namespace Tavrino
