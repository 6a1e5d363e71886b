// Earned ice cream on its way to the counter, and the gift that crosses the
// play field during a game.
#include <vector>

#include "core/GameManager.h"
#include "field/FlyingGift.h"
#include "field/GetItem.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "ui/MainUI.h"

namespace Tavrino {
using ReadOnlys::Defines;

namespace {
constexpr int GIFT_ICON_VALUE = 10;
}  // namespace

void GameManager::CreateFlyingItems() {
    auto& world = Engine::World::Current();
    // The gift hides itself when it is created.
    if (Engine::Node* gift = world.Instantiate(Defines::OBJECT_FLYING_GIFT_PATH)) {
        gift->DontDestroyOnLoad();
        obj_FlyingGift = gift->GetComponent<FlyingGift>();
    }
    getIceCreams.clear();
    if (Engine::Node* pool = world.Instantiate(Defines::OBJECT_GETICECREAM_PATH)) {
        pool->DontDestroyOnLoad();
        for (int i = 0; i < pool->ChildCount(); ++i)
            if (auto* icon = pool->GetChild(i)->GetComponent<GetItem>()) getIceCreams.push_back(icon);
    }
}

void GameManager::GetItemAction(Engine::Vec2 _pos, Defines::GetItem _getItemType, int _count, bool isFlyingGift) {
    if (_getItemType == Defines::GetItem::Borad_IceCream && isPlayGame && !isFlyingGift) getIce_Count += _count;
    const bool batch = _count > 2;
    if (batch) getIcecream += _count;

    // What each icon carries: one per board ice cream; a gift batch in icons of ten.
    std::vector<int> values;
    if (_getItemType == Defines::GetItem::Borad_IceCream) {
        values.assign(size_t(_count > 0 ? _count : 0), 1);
    } else if (_count > 0) {
        values.assign(size_t(_count / GIFT_ICON_VALUE), GIFT_ICON_VALUE);
        if (values.empty()) values.push_back(0);
        values.back() += _count % GIFT_ICON_VALUE;
    }

    // Free icons fly, busy ones are passed over; ice cream that finds no free
    // icon is credited at once, so none is lost and the run's count stays exact.
    size_t next = 0;
    int atOnce = 0;
    for (int v : values) {
        while (next < getIceCreams.size() && getIceCreams[next]->Busy()) ++next;
        if (next < getIceCreams.size()) {
            getIceCreams[next++]->Init({_pos.x, _pos.y, 0}, _getItemType, v, batch);
            IceCreamLaunched(v);
        } else {
            atOnce += v;
        }
    }
    if (atOnce != 0) {
        AddIceCream(atOnce);
        if (batch) getIcecream -= atOnce;
    }
    if (batch && atOnce == _count) {
        // Nothing flies: the batch is complete now.
        if (getIcecream < 0) getIcecream = 0;
        if (getIcecream == 0) {
            if (main_UI) main_UI->SetEnableMainWnd(true, false, true);
            SaveWallet();
        }
    }
}

void GameManager::LandFlyingIcons() {
    for (GetItem* icon : getIceCreams) icon->LandNow();
}

Engine::Sequence GameManager::StartFlyingGift() {
    int wait = Engine::Random::Range(3, 6);
    if (!isPlayGame) co_return;
    float elapsed = 0;
    for (;;) {
        if (elapsed >= float(wait)) {
            if (!isTutorialGame && obj_FlyingGift) obj_FlyingGift->Init();
            wait = Engine::Random::Range(20, 30);
            if (!isPlayGame) co_return;
            elapsed = 0;
        }
        if (!isPlayGame) co_return;
        elapsed += Engine::Time::deltaTime;
        // A paused frame changes nothing here unless the gift is due or the game ended.
        co_await Engine::NextGameFrameOr([&] { return elapsed >= float(wait) || !isPlayGame; });
    }
}

void GameManager::BatchIconLanded(int _value) {
    getIcecream -= _value;
    if (getIcecream <= 0) {
        getIcecream = 0;
        if (main_UI) main_UI->SetEnableMainWnd(true, false, true);
        SaveWallet();
    }
}

}  // namespace Tavrino
