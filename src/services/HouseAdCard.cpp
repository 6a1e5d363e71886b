/*
 * Runs one ad card from opening to closing. Begin fills the card's parts and keeps two callbacks,
 * Update drains the seconds left, and Close takes the card down. A rewarded card pays from Update
 * when the count reaches 0, while the closed callback comes at the very end of Close. The button's
 * listener calls Close, which asks CanClose first, so the rule on leaving early sits in one place.
 * Until Begin sets a time above 0, Update does nothing.
 */
#include "services/HouseAdCard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/files/Resources.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"

namespace Tavrino {

namespace {

bool Korean() { return !GameManager::IsNull() && GameManager::Inst()->IsKorean(); }
Engine::Text* TextOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::Text>() : nullptr; }

}  // namespace

HouseAdCard* HouseAdCard::Current() {
    // The first live root with a card wins. Destroyed roots are skipped, so a card already taken
    // down does not count as being up.
    for (const auto& root : Engine::World::Current().Roots())
        if (!root->IsDestroyed())
            if (auto* card = root->GetComponent<HouseAdCard>()) return card;
    return nullptr;
}

Engine::Node* HouseAdCard::CardPart(const char* _name) const { return &node().Part(std::string("Card/") + _name); }

void HouseAdCard::Begin(Engine::AdFormat _format, double _seconds, const std::string& _picture,
                        const std::string& _message, std::function<void()> _onReward, std::function<void()> _onClosed) {
    format = _format;
    left = _seconds;
    onReward = std::move(_onReward);
    onClosed = std::move(_onClosed);
    const bool kor = Korean();
    if (Engine::Node* picture = CardPart("Picture"))
        if (auto* image = picture->GetComponent<Engine::UiImage>())
            if (auto* res = Engine::Services::Get().resources) image->sprite = res->LoadSprite(_picture);
    if (Engine::Text* message = TextOf(CardPart("Message"))) message->text = _message;
    if (Engine::Text* title = TextOf(CardPart("Title")))
        title->text = format == Engine::AdFormat::Rewarded ? (kor ? "루비 선물" : "Ruby gift")
                                                           : (kor ? "타브리노 한마디" : "Tavrino says");
    if (Engine::Node* close = CardPart("Close")) {
        if (auto* b = close->GetComponent<Engine::Button>()) b->AddListener([this] { Close(); });
        // A rewarded card may be left early (without its reward); an interstitial waits.
        close->SetActive(format == Engine::AdFormat::Rewarded);
    }
    if (!GameManager::IsNull()) {
        // The overlay call's result is kept until Close, which hands it back to CloseOverlay.
        wasPopUp = GameManager::Inst()->OpenOverlay();
    }
    ShowCountdown();
}

// With 7 seconds left a rewarded card may close and an interstitial may not; at 0 both may, but
// only once.
bool HouseAdCard::CanClose() const { return !closed && (format == Engine::AdFormat::Rewarded || left <= 0); }

void HouseAdCard::Update() {
    if (closed || left <= 0) return;
    left -= Engine::Time::unscaledDeltaTime;
    if (left <= 0) {
        // Clamped so that the text ends on 0. The early return above then keeps this block, and so
        // the reward, from running twice.
        left = 0;
        if (format == Engine::AdFormat::Rewarded) {
            earned = true;
            if (onReward) onReward();
        }
        if (Engine::Node* close = CardPart("Close")) close->SetActive(true);
    }
    ShowCountdown();
}

double HouseAdCard::SecondsUntilChange() const {
    if (closed || left <= 0) return std::numeric_limits<double>::infinity();
    // Time until the rounded-up number drops: at 4.3 left the card shows 5, and 4.3 - (5 - 1)
    // gives 0.3; at exactly 5.0 it gives 1. Infinity means the countdown has no further change.
    return std::max(0.0, double(left) - (std::ceil(double(left)) - 1));
}

void HouseAdCard::ShowCountdown() {
    // Rounding up keeps 0 for the real end: 0.2 left still reads 1. shownSeconds starts at -1, so
    // the first call gets past the check below.
    const int seconds = int(std::ceil(left));
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    Engine::Text* line = TextOf(CardPart("Countdown"));
    if (!line) return;
    const bool kor = Korean();
    const std::string n = std::to_string(seconds);
    if (format == Engine::AdFormat::Rewarded)
        line->text = seconds > 0 ? (kor ? n + "초 뒤에 루비를 받아요!" : "Rubies in " + n + " seconds!")
                                 : (kor ? "루비를 받았어요! X를 눌러 닫아요" : "Rubies earned! Tap X to close");
    else
        line->text = seconds > 0 ? (kor ? n + "초 뒤에 닫을 수 있어요" : "You can close this in " + n)
                                 : (kor ? "X를 눌러 닫아요" : "Tap X to close");
}

void HouseAdCard::Close() {
    if (!CanClose()) return;
    closed = true;
    if (!GameManager::IsNull()) {
        GameManager* gm = GameManager::Inst();
        if (gm->GetSoundManager()) gm->GetSoundManager()->PlayClick();
        gm->CloseOverlay(wasPopUp);
    }
    node().Destroy();
    // The callback moves to a local and runs last, after the card's own state is settled. If it
    // calls Close again, the closed flag turns that call away.
    auto done = std::move(onClosed);
    onClosed = nullptr;
    onReward = nullptr;
    if (done) done();
}

}  // namespace Tavrino
