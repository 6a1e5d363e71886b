#include "ui/Logo.h"

#include "core/Defines.h"
#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/files/Resources.h"
#include "platform/ui/Ui.h"

namespace Tavrino {
using ReadOnlys::Defines;

namespace {

// What the menu draws and plays first. In the browser these arrive while the
// logo shows (asked for here, at once); the menu waits for them. On the
// desktop they are always here.
bool MenuMediaOnHand() {
    Engine::Resources* res = Engine::Services::Get().resources;
    if (!res) return true;
    bool here = true;
    for (const char* folder : {"Image/UI", "Sound/BGM", "Sound/EffectSound"}) here = res->FolderOnHand(folder) && here;
    for (const char* picture :
         {"Image/Background/BackgroundImage", "Image/Background/Rainbow", "Image/Character/Tavrino_Idle"})
        if (auto file = res->Resolve(picture)) here = res->OnHand(*file) && here;
    return here;
}

}  // namespace

void Logo::Awake() {
    GameMgr = GameManager::Inst();
    LoadingUI = Engine::World::Current().Instantiate(UI_LOGO_PATH);
    MenuMediaOnHand();
    StartSequence(SceneLoad());
}

void Logo::SetAlpha(Engine::UiImage& _image, float _alpha) {
    _image.color.Change([&](Engine::Color& c) { c.a = _alpha; });
}

void Logo::ApplyAlpha(float _alpha) {
    if (!LoadingUI) return;
    for (const char* part : FADE_IMAGES)
        if (auto* image = LoadingUI->Part(part).GetComponent<Engine::UiImage>()) SetAlpha(*image, _alpha);
}

Engine::Sequence Logo::SceneLoad() {
    co_await Engine::WaitForSeconds(2.0);
    StartSequence(Faid());
}

Engine::Sequence Logo::Faid() {
    float elapsed = 0;
    while (elapsed < 1.0f) {
        // The alpha of a frame is taken before that frame's time is added.
        const float alpha = 1.0f - elapsed;
        elapsed += Engine::Time::deltaTime;
        ApplyAlpha(alpha);
        co_await Engine::NextFrame{};
    }
    for (;;) {
        if (GameMgr && GameMgr->IsLoading() && MenuMediaOnHand()) {
            Engine::World::Current().LoadSceneAsync(ReadOnlys::ToInt(Defines::Scene::Play));
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Tavrino
