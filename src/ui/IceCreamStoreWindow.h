#pragma once
// The ice-cream exchange: rubies for ice cream at four fixed rates. Every
// exchange asks first, waits a moment, then shows the gain and both balances.
//
// Children by position: 0 back, 1 to 4 the offers (50, 300, 600, 1200),
// 6 ruby count, 8 ice-cream count, 9 information line.
#include "core/Defines.h"
#include "platform/Component.h"

namespace Engine {
class Text;
}

namespace Tavrino {

class GameManager;
using ReadOnlys::Defines;

class IceCreamStoreWindow : public Engine::Behaviour {
public:
    static constexpr float BUY_WAIT = 0.8f;
    static constexpr int OFFER_COUNT = 4;
    static constexpr Defines::StoreIceCream OFFERS[OFFER_COUNT] = {
        Defines::StoreIceCream::x50, Defines::StoreIceCream::x300, Defines::StoreIceCream::x600,
        Defines::StoreIceCream::x1200};
    // The offer's button in the window's layout ("Offer50" ...).
    static constexpr const char* OFFER_NAMES[OFFER_COUNT] = {"Offer50", "Offer300", "Offer600", "Offer1200"};

    void Awake() override { Setup(); }
    // Creation: finds the texts and wires the buttons; runs once.
    void Setup();

    void IceCreamStoreInit();
    void BuyIceCreamButton(int _type);
    Engine::Sequence BuyIceCream(int _needRuby, int _getIceCream);
    void SetRubyText();
    void SetIceCreamText();
    void IceCreamStoreWndBackButton();

    // The rubies an offer costs; 0 for an amount that is not on offer.
    static int PriceOf(int _type);

    Engine::Text* RubyText = nullptr;
    Engine::Text* IcecreamText = nullptr;
    Engine::Text* InfoText = nullptr;
    bool isBuyIceCream = false;
    GameManager* GameMgr = nullptr;

private:
    bool ready = false;
};

}  // namespace Tavrino
